// The value grid: division ladder, label formats, the common unit and the drawn grid.
#include "chart/value_grid.h"
#include "platform/text_encoding.h"
#include "chart_fixture.h"

#include <gtest/gtest.h>

namespace kurvilo::test {
namespace {

// Checks the value grid at two levels. Tables of cases pin down the pure helpers for the number of
// divisions, the label text and the unit the channels share, and then whole charts are rendered on
// a ChartBench and the recorded texts and lines are compared with the same rules. The rendered
// tests set the view before render() and read the surface after it, with labels and lines expected
// in order from the bottom of the plot to the top.
TEST(GridDivisions, LadderOfTenFiveAndTwo) {
    struct Case {
        float range;
        int unit;
        int height;
        long long divisions;
    };
    const Case cases[] = {
        {60, 10, 500, 12},    // 6000, 600, 60, 6; not times 5 (600 >= 500), doubled (240 < 500)
        {1, 10, 500, 20},
        {2, 10, 500, 20},
        {7, 10, 500, 14},
        {60, 40, 2000, 12},   // printer unit
        {1e6f, 40, 2000, 20}, // 2u * n needs more than 32 bits at the start
        {0.005f, 10, 500, 1}, // below 0.01: bottom and top line only
        {60, 10, 30, 1},      // a plot too low for two lines 2u apart
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid_divisions(c.range, c.unit, c.height), c.divisions)
            << c.range << " " << c.unit << " " << c.height;
}

TEST(ValueLabel, DecimalsChangeStrictlyAboveTheThresholds) {
    struct Case {
        float value, range;
        const char* text;
    };
    // A range exactly on 60, 10 or 1 keeps the finer format. Whole numbers are padded to seven
    // characters, the rest to six; 12.5 prints as 12 because the tie rounds to even.
    const Case cases[] = {
        {12.5f, 60.5f, "     12 V"}, {12.5f, 60.0f, "  12.5 V"}, {12.5f, 10.5f, "  12.5 V"},
        {12.5f, 10.0f, " 12.50 V"},  {0.25f, 1.5f, "  0.25 V"},  {0.25f, 1.0f, " 0.250 V"},
        {-3.0f, 0.5f, "-3.000 V"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(value_label(c.value, c.range, "V"), c.text) << c.range;
}

TEST(CommonUnit, SharedByAllVisibleChannelsOrEmpty) {
    struct Case {
        const char* name;
        std::vector<ChannelSpec> channels;
        const char* unit;
    };
    const Case cases[] = {
        {"V and V", {{"A", "V"}, {"B", "V"}}, "V"},
        {"V and A", {{"A", "V"}, {"B", "A"}}, ""},
        {"hidden A ignored", {{"A", "V"}, {"B", "A", 0, 0}, {"C", "V"}}, "V"},
        {"V, A, V stays empty", {{"A", "V"}, {"B", "A"}, {"C", "V"}}, ""},
        {"none visible", {{"A", "V", 0, 0}}, ""},
        {"case counts", {{"A", "v"}, {"B", "V"}}, ""},
    };
    for (const Case& c : cases) {
        ChartBench bench(c.channels);
        EXPECT_EQ(common_unit(bench.app.log), c.unit) << c.name;
    }
}

// Value labels are the texts drawn with the narrower font, trunc(0.9u).
std::vector<RecordedText> value_labels(const ChartBench& bench) {
    return bench.texts_with_font_width(9);
}

TEST(ValueGrid, Range60OnA500PixelPlotHasTwelveDivisions) {
    ChartBench bench({{"A", "V"}, {"B", "V"}});
    bench.app.view.value_offset = 20;
    bench.render();
    const std::vector<RecordedText> labels = value_labels(bench);
    ASSERT_EQ(labels.size(), 13u);
    std::vector<RecordedLine> grid;
    // Vertical grid lines use the same pen, so only lines of constant height are kept.
    for (const RecordedLine& line : bench.surface.lines)
        if (line.pen == grid_pen && line.y0 == line.y1) grid.push_back(line);
    ASSERT_EQ(grid.size(), 13u);
    for (int i = 0; i <= 12; ++i) {
        // Integer division truncates: for i = 1, d is 41, so the line lies at y 479 and its label,
        // reading 25.0, starts at 473.
        const int d = 500 * i / 12;
        char expected[32];
        std::snprintf(expected, sizeof expected, "%6.1f V", 20.0 + 5 * i);
        EXPECT_EQ(labels[i].text, expected) << i;
        EXPECT_EQ(labels[i].x, 0);
        EXPECT_EQ(labels[i].y, 520 - 6 - d) << i;
        EXPECT_EQ(labels[i].background, 0xFFFFFFu);
        EXPECT_EQ(labels[i].text_colour, 0x000000u);
        EXPECT_EQ((std::array{grid[i].x0, grid[i].y0, grid[i].x1}),
                  (std::array{100, 520 - d, 790})) << i;
    }
}

TEST(ValueGrid, PairModeLabelsTheDoubledValues) {
    ChartBench bench({{"A", "V"}, {"B", "A"}});
    bench.app.view.pair_mode = 1;
    bench.render();
    const std::vector<RecordedText> labels = value_labels(bench);
    ASSERT_EQ(labels.size(), 13u);
    // The step of 5 is doubled to 10, yet the decimal stays, since the format follows the
    // undoubled range of 60. The units differ, so nothing follows the space.
    EXPECT_EQ(labels[1].text, "  10.0 ");
    EXPECT_EQ(labels[12].text, " 120.0 ");
}

// A long unit: the labels give up as many leading blanks as the widest needs to end at the
// plot's left edge (100 px, 9 px a character), all the same number, so that the numbers stay
// right-aligned; a unit that fits keeps the labels as they are.
TEST(ValueGrid, LabelsWithALongUnitEndAtThePlotsLeftEdge) {
    struct Case {
        const char* unit;
        double offset, range;
        const char* bottom;
        const char* top;
    };
    const Case cases[] = {
        {"1e8m3", 300, 900, "  300 1e8m3", " 1200 1e8m3"},  // a river's volume: two blanks go
        {"m\u00B3/h", 0, 3000, "     0 m\u00B3/h", "  3000 m\u00B3/h"},  // one; the ³ is one character
        {"Erl", 0, 20000, "      0 Erl", "  20000 Erl"},  // 11 characters fit as they are
    };
    for (const Case& c : cases) {
        ChartBench bench({ChannelSpec{"A", c.unit}});
        bench.app.view.value_offset = c.offset;
        bench.app.view.value_range = c.range;
        bench.render();
        const std::vector<RecordedText> labels = value_labels(bench);
        ASSERT_GE(labels.size(), 2u) << c.unit;
        EXPECT_EQ(labels.front().text, c.bottom) << c.unit;
        EXPECT_EQ(labels.back().text, c.top) << c.unit;
        for (const RecordedText& label : labels) {
            EXPECT_LE(label.x + static_cast<int>(character_count(label.text)) * 9, 100) << label.text;
            EXPECT_EQ(character_count(label.text), character_count(labels.back().text)) << label.text;
        }
    }
}

TEST(ValueGrid, TinyRangeDrawsBottomAndTopOnly) {
    ChartBench bench({ChannelSpec{"A", "V"}});
    bench.app.view.value_range = 0.004f;
    bench.app.view.value_offset = 500;
    bench.render();
    const std::vector<RecordedText> labels = value_labels(bench);
    ASSERT_EQ(labels.size(), 2u);
    // Seven characters outgrow the six-wide field, which widens instead of cutting the number.
    EXPECT_EQ(labels[0].text, "500.000 V");
    EXPECT_EQ(labels[1].text, "500.004 V");
    EXPECT_EQ(labels[1].y, 20 - 6);
}

}  // namespace
}  // namespace kurvilo::test
