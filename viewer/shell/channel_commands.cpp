// Visibility changes over the channel table; the spare records after the last channel stay
// untouched.
#include "shell/channel_commands.h"

#include <algorithm>
#include <span>

namespace kurvilo {

namespace {

// The span points into app.log's own table, so the loops below change the records in place.
std::span<Channel> channels_of(AppState& app) {
    // A negative count becomes 0 before the cast, which would otherwise turn -1 into a huge size.
    const auto count = static_cast<std::size_t>(std::max(app.log.channel_count, 0));
    // first() must not be asked for more than the table holds, hence the smaller of the two.
    return std::span<Channel>(app.log.channels).first(std::min(count, app.log.channels.size()));
}

}  // namespace

void show_all_channels(AppState& app, Host& host) {
    for (Channel& channel : channels_of(app)) channel.visible = 1;
    host.invalidate();
}

void hide_all_channels(AppState& app, Host& host) {
    for (Channel& channel : channels_of(app)) channel.visible = 0;
    host.invalidate();
}

void restore_default_visibility(AppState& app, Host& host) {
    for (Channel& channel : channels_of(app)) channel.visible = channel.default_visible;
    host.invalidate();
}

void show_channel_alone(AppState& app, Host& host, int index) {
    const std::span<Channel> channels = channels_of(app);
    // Tested before anything is hidden, so a rejected index can't blank the chart: with 3
    // channels, 0 to 2 pass.
    if (index >= 0 && static_cast<std::size_t>(index) < channels.size()) {
        for (Channel& channel : channels) channel.visible = 0;
        channels[static_cast<std::size_t>(index)].visible = 1;
    }
    host.invalidate();
}

}  // namespace kurvilo
