// Render benchmark: the chart of a large log drawn into an 800 x 600 image with one-day views at
// its start, middle and end and with the whole file in view, each timed as a ratio to the range
// scan's time in the same run. Usage: render_bench LOG
#include "chart/render_chart.h"
#include "logdata/log_open.h"
#include "logdata/range_scan.h"
#include "platform/console_host.h"
#include "platform/qt/painter_surface.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <functional>
#include <vector>

namespace kurvilo {
namespace {

constexpr int width = 800;
constexpr int height = 600;
constexpr int runs = 5;
constexpr Rect window_frame{0, 20, width - 10, height};

// Draws nothing: the render without painting shows what reading the rows costs.
class NullSurface : public Surface {
public:
    int device_width() const override { return width; }
    int device_height() const override { return height; }
    void set_pen(const Pen&) override {}
    void draw_line(int, int, int, int) override {}
    void fill_rect(const Rect&, Colour) override {}
    void set_text_colour(Colour) override {}
    void set_background_colour(Colour) override {}
    void draw_text(int, int, const std::string&, const Font&) override {}
    void set_clip(const Rect&) override {}
    void clear_clip() override {}
};

// The median of several runs, in seconds.
double median_seconds(const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[runs / 2];
}

struct View {
    const char* name;
    Instant window_start;
    double seconds_per_pixel;
};

int run(const char* log_path) {
    AppState app;
    ConsoleHost host(width, height);
    open_log(app, host, log_path, LogSeams{});
    if (!app.log.log_file) return 1;

    const double scan = median_seconds([&] { scan_range(app, host, true, LogSeams{}); });
    const ViewState whole = app.view;
    const Instant first = app.log.first_instant;
    const Instant last = app.log.last_instant;
    const double one_day = 86400.0 / (window_frame.right - 10 * 10);
    const View views[] = {
        {"one day at the start", first, one_day},
        {"one day in the middle", first + (last - first) / 2, one_day},
        {"one day at the end", last - 86400, one_day},
        {"whole file", whole.window_start, whole.seconds_per_pixel},
    };

    std::printf("log: %s, %d channels, %.1f days\n", log_path, app.log.channel_count,
                (last - first) / 86400.0);
    std::printf("range scan: %.3f s (median of %d)\n", scan, runs);
    std::printf("%-22s %10s %14s %18s\n", "800 x 600 view", "render", "ratio to scan",
                "without painting");
    QImage image(width, height, QImage::Format_RGB32);
    for (const View& view : views) {
        auto set_view = [&] {
            app.view = whole;
            app.view.window_start = view.window_start;
            app.view.seconds_per_pixel = view.seconds_per_pixel;
        };
        const double seconds = median_seconds([&] {
            set_view();
            image.fill(Qt::white);
            QPainter painter(&image);
            PainterSurface surface(painter, width, height);
            render_chart(app, host, surface, window_frame, 10);
        });
        const double reading = median_seconds([&] {
            set_view();
            NullSurface surface;
            render_chart(app, host, surface, window_frame, 10);
        });
        std::printf("%-22s %7.1f ms %13.2f %% %15.2f %%\n", view.name, seconds * 1000,
                    100 * seconds / scan, 100 * reading / scan);
    }
    return 0;
}

}  // namespace
}  // namespace kurvilo

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: render_bench LOG\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    return kurvilo::run(argv[1]);
}
