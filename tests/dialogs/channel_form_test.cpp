/*
 * Follows a channel's settings from the state into the text fields of its form and back.
 * channel_form_from_state fills the form, the test edits fields as a user would, and
 * store_channel_form reads the texts and writes the channel and the view's pair mode. Most tests
 * start from the same three-channel state and change what their case needs. The remaining helpers,
 * for hiding the other channels, the colour chooser's start value and the index check, are tested
 * directly.
 */
#include "dialogs/channel_form.h"

#include <gtest/gtest.h>

namespace kurvilo {
namespace {

// Five records but a count of three: the two spare ones show whether code goes by the count or by
// the size of the vector. The colours are 0xFF0000, 0x00FF00 and 0x0000FF, the offsets 0, 1.5 and
// 3.
AppState three_channels() {
    AppState state;
    state.log.channel_count = 3;
    state.log.channels.resize(5);
    const char* names[] = {"Vorlauf", "Rücklauf", "Außen"};
    for (int i = 0; i < 3; ++i) {
        Channel& c = state.log.channels[i];
        c.name = names[i];
        c.unit = "°C";
        c.colour = 0x00FF0000u >> (8 * i);
        c.visible = 1;
        c.default_visible = 1;
        c.offset = 1.5 * i;
    }
    return state;
}

// Colours are written with eight hex digits and offsets with six decimals, whatever the value.
TEST(ChannelForm, OpensWithTheChannelsFieldsInTheirFormats) {
    AppState state = three_channels();
    state.view.pair_mode = 1;
    state.log.channels[2].colour = 0xFF;
    state.log.channels[2].offset = -2.5;
    state.log.channels[2].line_style = 3;
    const ChannelForm form = channel_form_from_state(state, 2);
    EXPECT_EQ(form.name, "Außen");
    EXPECT_EQ(form.unit, "°C");
    EXPECT_EQ(form.colour, "000000FF");
    EXPECT_EQ(form.offset, "-2.500000");
    EXPECT_EQ(form.line_style, 3);
    EXPECT_TRUE(form.visible);
    EXPECT_TRUE(form.pair_mode);
}

TEST(ChannelForm, OkStoresWhatTheFieldsRead) {
    AppState state = three_channels();
    ChannelForm form = channel_form_from_state(state, 1);
    // The stored name keeps the first 19 characters, not bytes: 19 bytes would already end after
    // "Wärmemengenzähler", whose two umlauts take two bytes each in UTF-8.
    form.name = "Wärmemengenzähler Süd";  // 21 characters
    form.unit = "";
    form.colour = "ff";
    form.offset = "2,5";
    form.line_style = 4;
    form.visible = false;
    form.pair_mode = true;
    store_channel_form(form, state, 1);
    const Channel& c = state.log.channels[1];
    EXPECT_EQ(c.name, "Wärmemengenzähler S");
    EXPECT_EQ(c.unit, "");
    EXPECT_EQ(c.colour, 0x000000FFu);
    EXPECT_EQ(channel_form_from_state(state, 1).colour, "000000FF");
    EXPECT_EQ(c.offset, 2.0);  // reading stops at the comma
    EXPECT_EQ(c.line_style, 4);
    EXPECT_EQ(c.visible, 0);
    EXPECT_EQ(state.view.pair_mode, 1);
    // The other channels are untouched.
    EXPECT_EQ(state.log.channels[0].name, "Vorlauf");
    EXPECT_EQ(state.log.channels[2].visible, 1);
}

// A text that gives no number leaves the old value, and one that gives a number replaces it, even
// when cut. In the last row the first 19 characters are all zeros or "0." with zeros, so the
// digits behind them are lost and 0 is stored.
TEST(ChannelForm, UnreadableOrCutNumbersKeepOrChangeAsTheyRead) {
    struct Case {
        const char* name;
        const char* colour;
        const char* offset;
        Colour expected_colour;
        double expected_offset;
    };
    // Both old values differ from every number the rows can give, so a kept value cannot be
    // mistaken for a stored one.
    constexpr Colour old_colour = 0x00123456;
    constexpr double old_offset = 7.25;
    const Case cases[] = {
        {"letters keep both", "zz", "abc", old_colour, old_offset},
        {"empty keeps both", "", "", old_colour, old_offset},
        {"leading blanks are skipped", "  1a2b3c", " -0.5", 0x1A2B3C, -0.5},
        {"trailing text is ignored", "FFx", "3.75 V", 0xFF, 3.75},
        {"only 19 characters are read", "0000000000000000000F", "0.0000000000000000015", 0, 0.0},
    };
    for (const Case& c : cases) {
        AppState state = three_channels();
        state.log.channels[0].colour = old_colour;
        state.log.channels[0].offset = old_offset;
        ChannelForm form = channel_form_from_state(state, 0);
        form.colour = c.colour;
        form.offset = c.offset;
        store_channel_form(form, state, 0);
        EXPECT_EQ(state.log.channels[0].colour, c.expected_colour) << c.name;
        EXPECT_EQ(state.log.channels[0].offset, c.expected_offset) << c.name;
    }
}

// Pressing OK without any edit is enough to replace the unknown style 7 by 0.
TEST(ChannelForm, AnUnknownStyleOpensSolidAndIsStoredAsSolid) {
    AppState state = three_channels();
    state.log.channels[0].line_style = 7;
    const ChannelForm form = channel_form_from_state(state, 0);
    EXPECT_EQ(form.line_style, 0);
    store_channel_form(form, state, 0);
    EXPECT_EQ(state.log.channels[0].line_style, 0);
}

// The switch lives in the view, not in a channel: set through channel 2 it shows in channel 0's
// form, and cleared there it is off for all.
TEST(ChannelForm, PairModeIsOneSwitchForAllChannels) {
    AppState state = three_channels();
    ChannelForm form = channel_form_from_state(state, 2);
    form.pair_mode = true;
    store_channel_form(form, state, 2);
    EXPECT_TRUE(channel_form_from_state(state, 0).pair_mode);
    form = channel_form_from_state(state, 0);
    form.pair_mode = false;
    store_channel_form(form, state, 0);
    EXPECT_EQ(state.view.pair_mode, 0);
}

TEST(ChannelForm, ExclusiveHidesEveryOtherChannelAndLeavesThisOne) {
    AppState state = three_channels();
    state.log.channels[1].visible = 0;
    hide_other_channels(state, 1);
    EXPECT_EQ(state.log.channels[0].visible, 0);
    EXPECT_EQ(state.log.channels[1].visible, 0);  // its check box is checked, the channel waits for "OK"
    EXPECT_EQ(state.log.channels[2].visible, 0);
    EXPECT_EQ(state.log.channels[3].name, "");  // the spare records stay zeroed
}

TEST(ChannelForm, ChooserStartsOnTheTypedColourOrBlack) {
    EXPECT_EQ(chooser_start_colour("0000FF00"), 0xFF00u);
    EXPECT_EQ(chooser_start_colour("ff"), 0xFFu);
    // Unlike the OK button, the chooser has no old colour to fall back on, so an unreadable text
    // gives 0.
    EXPECT_EQ(chooser_start_colour("zz"), 0u);
    // The chooser reads 18 characters: the last digit here is not among them.
    EXPECT_EQ(chooser_start_colour("00000000000000000F1"), 0xFu);
}

TEST(ChannelForm, OnlyChannelsOfTheTableAreIndices) {
    const AppState state = three_channels();
    EXPECT_TRUE(is_channel_index(state, 0));
    EXPECT_TRUE(is_channel_index(state, 2));
    // Index 3 has a spare record behind it and is still refused, because the count decides.
    EXPECT_FALSE(is_channel_index(state, 3));
    EXPECT_FALSE(is_channel_index(state, -1));
    EXPECT_FALSE(is_channel_index(AppState{}, 0));
}

// The log can go away while the form is open. The index has to be checked before anything is
// written: the channel record no longer exists, and the pair mode, which would still have a place,
// must stay as it was too.
TEST(ChannelForm, OkAfterTheLogWasClosedStoresNothing) {
    AppState state = three_channels();
    ChannelForm form = channel_form_from_state(state, 2);
    form.pair_mode = true;
    state.log.channel_count = 0;
    state.log.channels.clear();
    store_channel_form(form, state, 2);
    EXPECT_EQ(state.view.pair_mode, 0);
}

}  // namespace
}  // namespace kurvilo
