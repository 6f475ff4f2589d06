// "Ansicht &exportieren …" and "&Daten exportieren …": what the window shows, as an image (PNG,
// PDF or SVG, drawn by the window as it draws itself) or as the rows of the plot's span of
// time in a log of the viewer's own format.
#pragma once

#include "logdata/records.h"
#include "platform/host.h"

namespace kurvilo {

void export_view_image(AppState& app, Host& host);
void export_view_data(AppState& app, Host& host);

}  // namespace kurvilo
