// The legend's column arithmetic, matching the renderer's legend: each column is twice half
// pixels wide, with every division truncating.
#include "shell/legend_hit.h"

namespace kurvilo {

int legend_hit(const AppState& state, int w, int b, int x, int y, int lower_limit, bool pair_aware) {
    const int count = state.log.channel_count;
    const int cells = (count + 1) / 2;
    if (cells == 0) return count;
    const int half = (w / cells) / 2;
    if (half == 0) return count;  // less than two pixels per column: nothing to hit
    int index = ((x / half) / 2) * 2;
    if (y - b >= lower_limit && (!pair_aware || state.view.pair_mode == 0)) ++index;
    return index;
}

}  // namespace kurvilo
