// The print job's page arithmetic and its one page: margins from the printer's resolution and
// width, the temporary time scale and its restore.
#include "shell/printing.h"

#include "chart/render_chart.h"

#include <cmath>

namespace kurvilo {

namespace {

// Both widths leave 60 pixels out of the scale, as the view's zoom arithmetic does.
constexpr int axis_margin_px = 60;
constexpr double smallest_print_scale = 0.00001;

}  // namespace

int pixels_per_cm(const PrinterPage& page) {
    // A printer that reports no width has no measurable centimetre; its page gets no margins.
    if (page.width_mm <= 0) return 0;
    return static_cast<int>(static_cast<long long>(page.width_px) * 10 / page.width_mm);
}

Rect print_frame(const PrinterPage& page) {
    const int m = pixels_per_cm(page);
    return {m, 2 * m, page.width_px - m, page.height_px - m};
}

double print_seconds_per_pixel(double window_seconds_per_pixel, int window_width, const Rect& frame) {
    const double scale = (window_width - axis_margin_px) * window_seconds_per_pixel /
                         ((frame.right - frame.left) - axis_margin_px);
    // A page too narrow for the axis gives no finite scale; it is drawn at one second a pixel.
    if (!std::isfinite(scale) || scale < smallest_print_scale) return 1.0;
    return scale;
}

void draw_print_page(AppState& app, Host& host, Surface& surface, const PrinterPage& page) {
    const Rect frame = print_frame(page);
    const double saved = app.view.seconds_per_pixel;
    app.view.seconds_per_pixel = print_seconds_per_pixel(saved, host.client_width(), frame);
    render_chart(app, host, surface, frame, print_text_unit);
    app.view.seconds_per_pixel = saved;
}

void print_chart(AppState& app, Host& host) {
    host.print_page("Diagramm", [&](Surface& surface, const PrinterPage& page) {
        draw_print_page(app, host, surface, page);
    });
}

}  // namespace kurvilo
