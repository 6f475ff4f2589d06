// The value rule of the curves and the drawing of one segment.
#include "chart/curve_points.h"

#include "logdata/row_parse.h"

#include <algorithm>
#include <cmath>

namespace kurvilo {

namespace {

// Inside this range pixel positions are drawn as they are; the devices are far smaller.
constexpr double coordinate_limit = 1 << 24;

bool inside_limit(double x, double y) {
    return std::abs(x) <= coordinate_limit && std::abs(y) <= coordinate_limit;
}

// Moves the ends of the segment onto the square of coordinate_limit (Liang-Barsky); false when
// the segment lies wholly outside it.
bool cut_to_limit(double& x0, double& y0, double& x1, double& y1) {
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    double enter = 0;
    double leave = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 + coordinate_limit, coordinate_limit - x0, y0 + coordinate_limit,
                         coordinate_limit - y0};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0) return false;
            continue;
        }
        const double r = q[k] / p[k];
        if (p[k] < 0) enter = std::max(enter, r);
        else leave = std::min(leave, r);
    }
    if (enter > leave) return false;
    const double sx = x0;
    const double sy = y0;
    x0 = std::trunc(sx + enter * dx);
    y0 = std::trunc(sy + enter * dy);
    x1 = std::trunc(sx + leave * dx);
    y1 = std::trunc(sy + leave * dy);
    return true;
}

}  // namespace

CurvePoint single_point(std::string_view cell, bool may_be_marked, double channel_offset,
                        const CurveScale& scale) {
    // An invalid cell such as 1.#IND00 still reads as the number it starts with.
    double a = 0;
    const bool has_number = cell_number(cell, scale.commas_as_points, a);
    const bool invalid = !has_number || (may_be_marked && cell_is_invalid(cell));
    return point_for_value(a - scale.value_offset, invalid, channel_offset, scale);
}

CurvePoint pair_point(std::string_view cell, std::string_view partner_cell, bool partner_exists,
                      bool may_be_marked, double channel_offset, const CurveScale& scale) {
    double a = 0;
    double b = 0;
    bool invalid = !cell_number(cell, scale.commas_as_points, a) ||
                   (may_be_marked && cell_is_invalid(cell));
    if (partner_exists)
        invalid = invalid || !cell_number(partner_cell, scale.commas_as_points, b) ||
                  (may_be_marked && cell_is_invalid(partner_cell));
    return point_for_value((a + b) / 2 - scale.value_offset / 2, invalid, channel_offset, scale);
}

std::optional<PixelLine> device_line(double x0, double y0, double x1, double y1) {
    // A vertical segment is cut exactly: the cut along a segment loses its precision when the
    // ends lie very far out, and a column's vertical runs must come out the same however they
    // are joined.
    if (x0 == x1 && std::abs(x0) <= coordinate_limit) {
        if ((y0 > coordinate_limit && y1 > coordinate_limit) || (y0 < -coordinate_limit && y1 < -coordinate_limit))
            return std::nullopt;
        y0 = std::clamp(y0, -coordinate_limit, coordinate_limit);
        y1 = std::clamp(y1, -coordinate_limit, coordinate_limit);
        return PixelLine{{static_cast<int>(x0), static_cast<int>(y0)}, {static_cast<int>(x1), static_cast<int>(y1)}};
    }
    if (!inside_limit(x0, y0) || !inside_limit(x1, y1)) {
        if (!cut_to_limit(x0, y0, x1, y1)) return std::nullopt;
    }
    return PixelLine{{static_cast<int>(x0), static_cast<int>(y0)},
                     {static_cast<int>(x1), static_cast<int>(y1)}};
}

}  // namespace kurvilo
