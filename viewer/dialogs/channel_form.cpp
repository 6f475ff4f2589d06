// Filling and storing the channel properties dialog. Names and units are cut to 19
// characters and number fields read at most 19 characters, as the dialog always did.
#include "dialogs/channel_form.h"

#include "platform/number_text.h"
#include "platform/text_encoding.h"

#include <algorithm>

namespace kurvilo {
namespace {

constexpr std::size_t stored_chars = 19;
constexpr std::size_t chooser_chars = 18;
constexpr std::int32_t style_count = 5;

}  // namespace

bool is_channel_index(const AppState& state, int channel) {
    return channel >= 0 && channel < state.log.channel_count &&
           static_cast<std::size_t>(channel) < state.log.channels.size();
}

ChannelForm channel_form_from_state(const AppState& state, int channel) {
    ChannelForm form;
    if (!is_channel_index(state, channel)) return form;
    const Channel& c = state.log.channels[channel];
    form.name = c.name;
    form.unit = c.unit;
    form.colour = hex8_text(c.colour);
    form.offset = fixed6_text(c.offset);
    // A style the pens do not know opens as solid.
    form.line_style = c.line_style >= 0 && c.line_style < style_count ? c.line_style : 0;
    form.visible = c.visible != 0;
    form.pair_mode = state.view.pair_mode != 0;
    return form;
}

void store_channel_form(const ChannelForm& form, AppState& state, int channel) {
    if (!is_channel_index(state, channel)) return;  // the log was closed meanwhile
    Channel& c = state.log.channels[channel];
    c.name = cut_to_chars(form.name, stored_chars);
    c.unit = cut_to_chars(form.unit, stored_chars);
    c.visible = form.visible ? 1 : 0;
    state.view.pair_mode = form.pair_mode ? 1 : 0;
    if (const auto colour = scan_hex(cut_to_chars(form.colour, stored_chars))) c.colour = *colour;
    if (const auto offset = scan_double(cut_to_chars(form.offset, stored_chars))) c.offset = *offset;
    c.line_style = form.line_style >= 0 && form.line_style < style_count ? form.line_style : 0;
}

void hide_other_channels(AppState& state, int channel) {
    const std::size_t count = std::min<std::size_t>(state.log.channel_count, state.log.channels.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (static_cast<int>(i) != channel) state.log.channels[i].visible = 0;
    }
}

Colour chooser_start_colour(std::string_view colour_text) {
    return scan_hex(cut_to_chars(colour_text, chooser_chars)).value_or(0);
}

}  // namespace kurvilo
