// The value rule of the curves and the drawing of one segment.
#include "chart/curve_points.h"

#include "logdata/row_parse.h"

#include <algorithm>
#include <cmath>

namespace kurvilo {

namespace {

// Cuts the segment's ends to the band low <= u <= high of one coordinate u (v the other): an end
// beyond it moves to where the segment crosses the band's edge, u there exactly and v at the
// same share of the way, a share taken from u's difference to the edge, so that an end at 1e300
// costs v no precision. False when the segment misses the band.
bool cut_to_band(double& u0, double& v0, double& u1, double& v1, double low, double high) {
    if (std::max(u0, u1) < low || std::min(u0, u1) > high) return false;
    const double su = u0;
    const double sv = v0;
    const double eu = u1;
    const double ev = v1;
    // Halved, so that the differences of ends at the largest finite heights stay finite.
    const auto at_edge = [&](double& u, double& v, double edge) {
        v = sv + (ev - sv) * ((0.5 * edge - 0.5 * su) / (0.5 * eu - 0.5 * su));
        u = edge;
    };
    // Cut from the same start for both ends, so that the first cut does not move the second.
    if (u0 < low) at_edge(u0, v0, low);
    else if (u0 > high) at_edge(u0, v0, high);
    if (u1 < low) at_edge(u1, v1, low);
    else if (u1 > high) at_edge(u1, v1, high);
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

std::optional<PixelLine> device_line(double x0, double y0, double x1, double y1, const CutBox& box) {
    // Heights first: a far-out cell lies far out in y, and once its end is in the band of the
    // box's rows, both coordinates are of a plain size and the cut at the columns is exact as
    // well. A vertical line is cut exactly, so that a column's vertical runs come out the same
    // however they are joined.
    if (!cut_to_band(y0, x0, y1, x1, box.top, box.bottom) || !cut_to_band(x0, y0, x1, y1, box.left, box.right))
        return std::nullopt;
    const auto point = [&box](double x, double y) {
        return PixelPoint{static_cast<int>(std::clamp(std::round(x), box.left, box.right)),
                          static_cast<int>(std::clamp(std::round(y), box.top, box.bottom))};
    };
    return PixelLine{point(x0, y0), point(x1, y1)};
}

}  // namespace kurvilo
