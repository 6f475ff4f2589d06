// Pulls the view back inside the recording before a chart is drawn. The corrections are
// written into ViewState for good, so navigation that overshot stays corrected.
#pragma once

#include "logdata/records.h"

namespace kurvilo {

// plot_width is W of the layout; with W <= 0 the two corrections that divide or multiply by
// it are skipped.
void clamp_view(ViewState& view, const LogState& log, int plot_width);

}  // namespace kurvilo
