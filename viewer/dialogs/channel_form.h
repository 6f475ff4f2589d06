// The channel properties dialog without its window: the texts and checks its controls show
// when it opens, and what "OK" and "Exklusiv" store into the channel table and the view.
#pragma once

#include "logdata/records.h"

#include <string>
#include <string_view>

namespace kurvilo {

// The controls of the dialog; line_style is the checked style button, 0 to 4.
struct ChannelForm {
    std::string name;     // IDC_EDIT1
    std::string unit;     // IDC_UNIT
    std::string colour;   // IDC_COLOR, "%08X"
    std::string offset;   // IDC_OFFSET, "%lf"
    std::int32_t line_style = 0;
    bool visible = false;     // IDC_VISIBLE
    bool pair_mode = false;   // IDC_PAIRMODE
};

// Whether channel names a channel of the open log's table.
bool is_channel_index(const AppState& state, int channel);

// For an index outside the table: an empty form, and storing it does nothing.
ChannelForm channel_form_from_state(const AppState& state, int channel);

// "OK": stores the form into the channel and pair_mode; numbers that do not read keep their values.
void store_channel_form(const ChannelForm& form, AppState& state, int channel);

// "Exklusiv": hides every other channel at once, whatever becomes of the dialog.
void hide_other_channels(AppState& state, int channel);

// The colour the colour chooser starts on: the colour text read as hexadecimal, else black.
Colour chooser_start_colour(std::string_view colour_text);

}  // namespace kurvilo
