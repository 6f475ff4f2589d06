// The commands of the "Kanal" menu: every channel shown, hidden or back to the visibility of
// the log's header, or one channel shown alone. They change only the channels' visibility.
#pragma once

#include "logdata/records.h"
#include "platform/host.h"

namespace kurvilo {

void show_all_channels(AppState& app, Host& host);
void hide_all_channels(AppState& app, Host& host);
void restore_default_visibility(AppState& app, Host& host);
// Only channel index stays visible; an index outside the table changes nothing. Both repaint.
void show_channel_alone(AppState& app, Host& host, int index);

}  // namespace kurvilo
