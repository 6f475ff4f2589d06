// The legend's column arithmetic, matching the renderer's legend: each column is twice half
// pixels wide, with every division truncating.
#include "shell/legend_hit.h"

#include "chart/window_plot.h"

#include <algorithm>

namespace kurvilo {

int legend_hit(const AppState& state, int w, int b, int x, int y, int lower_limit, bool pair_aware) {
    constexpr int row_pitch = 15;
    const int count = state.log.channel_count;
    const LegendGrid grid = window_legend_grid(state, w, b);
    if (grid.columns == 0) return count;
    if (grid.half == 0) return count;  // less than two pixels per column: nothing to hit
    const int d = y - b;
    const int rows_up = d >= lower_limit ? 0 : 1 + (lower_limit - d) / row_pitch;
    int row = std::max(grid.rows - 1 - rows_up, 0);
    if (pair_aware && state.view.pair_mode != 0) row -= row % 2;
    const int column = (x / grid.half) / 2;
    if (column >= grid.columns) return count;
    return column * grid.rows + row;
}

}  // namespace kurvilo
