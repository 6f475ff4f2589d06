// Where a log row puts each curve: the value rule that turns a channel's cell (or a pair's two
// cells) into a height above the plot's bottom, and the segment between two such points.
#pragma once

#include "platform/line_batch.h"

#include <cmath>
#include <optional>
#include <string_view>

namespace kurvilo {

// A curve's point in one row: height y in pixels above plot_bottom, before truncation.
struct CurvePoint {
    double y = 0;
    bool invalid = false;  // no segment into or out of this point
};

struct CurveScale {
    int plot_height = 0;
    int base = 0;  // height of the scale's bottom above plot_bottom (a strip above the lowest)
    double value_range = 1;
    double value_offset = 0;
    bool commas_as_points = true;
};

// The point of a channel's cell. A cell marked "#IN", one that holds no number, or a value
// that gives no finite height is invalid. may_be_marked false: the row holds no "#" at all.
CurvePoint single_point(std::string_view cell, bool may_be_marked, double channel_offset,
                        const CurveScale& scale);

// The point of value v + channel_offset on the scale; invalid when marked so or when that gives
// no finite height. Inline: the curves take it for every cell they draw.
inline CurvePoint point_for_value(double v, bool invalid, double channel_offset, const CurveScale& scale) {
    CurvePoint point;
    point.y = scale.base + scale.plot_height * (v + channel_offset) / scale.value_range;
    if (!std::isfinite(point.y)) {
        point.y = 0;
        invalid = true;
    }
    point.invalid = invalid;
    return point;
}

// The point of a channel's valid value a (read from its cell): a - value_offset + offset on the
// scale; invalid only when that gives no finite height.
inline CurvePoint value_point(double a, double channel_offset, const CurveScale& scale) {
    return point_for_value(a - scale.value_offset, false, channel_offset, scale);
}

// The point of a pair whose cells' mean is m, as pair_point gives it.
inline CurvePoint pair_value_point(double m, double channel_offset, const CurveScale& scale) {
    return point_for_value(m - scale.value_offset / 2, false, channel_offset, scale);
}

// The point of a pair: the mean of both cells, drawn on the doubled axis as their sum. Either
// cell invalid or without a number makes the point invalid; partner_exists false is the odd
// last channel, whose partner is the zeroed spare record (value 0).
CurvePoint pair_point(std::string_view cell, std::string_view partner_cell, bool partner_exists,
                      bool may_be_marked, double channel_offset, const CurveScale& scale);

// The device area lines are cut to, its edges included: the plot's clip and a margin wider
// than any pen, so that inside the clip a cut line draws the whole segment's pixels, to within
// one.
struct CutBox {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// The device line between two pixel positions (whole numbers, possibly very far out, as a
// far-out cell gives them), cut to box where the true segment crosses its edge, to within half a
// pixel. None when the segment misses box.
std::optional<PixelLine> device_line(double x0, double y0, double x1, double y1, const CutBox& box);

}  // namespace kurvilo
