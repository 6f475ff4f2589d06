// Legend columns and cells, and the contrast colour of their texts.
#include "chart/legend.h"
#include "chart_fixture.h"

#include <gtest/gtest.h>

namespace kurvilo::test {
namespace {

constexpr Colour red = 0x0000FF;
constexpr Colour green = 0x00FF00;
constexpr Colour blue = 0xFF0000;
constexpr Colour yellow = 0x00FFFF;

TEST(ContrastTextColour, PicksBlackOrWhiteByWeightedBrightness) {
    const std::pair<Colour, Colour> cases[] = {
        {0xFFFFFF, 0x000000},  // white background
        {0x000000, 0xFFFFFF},  // black background
        {red, 0x000000},       // 306 > 256
        {blue, 0xFFFFFF},      // 255 <= 256
        {green, 0x000000},     // 357
        {0x0000D6, 0xFFFFFF},  // trunc(1.2 * 214) = 256: still white
        {0x0000D8, 0x000000},  // trunc(1.2 * 216) = 259
        {0xF80304, 0xFFFFFF},  // 4 + 4 + 248: each product is cut before the sum
    };
    for (const auto& [background, text] : cases)
        EXPECT_EQ(contrast_text_colour(background), text) << std::hex << background;
}

struct Cell {
    Rect rect;
    Colour fill;
    std::string text;
    Colour text_colour;
    int weight;
};

// The legend's fills and texts in drawing order, paired up cell by cell.
std::vector<Cell> legend_cells(const RecordingSurface& surface) {
    std::vector<Cell> cells;
    for (const RecordedFill& fill : surface.fills) {
        for (const RecordedText& text : surface.texts)
            if (text.order == fill.order + 1)
                cells.push_back({fill.rect, fill.colour, text.text, text.text_colour,
                                 text.font.weight});
    }
    return cells;
}

TEST(Legend, FourChannelsMakeTwoColumnsAcrossTheClientWidth) {
    ChartBench bench({{"A", "V", red}, {"B", "V", blue}, {"C", "V", green, 0}, {"D", "V", yellow}});
    bench.app.view.highlighted_channel = 3;
    bench.render();
    const std::vector<Cell> cells = legend_cells(bench.surface);
    ASSERT_EQ(cells.size(), 4u);
    // Half-column width (800 div 2) div 2 = 200; rows 635..649 and 650..665.
    EXPECT_EQ(cells[0].rect, (Rect{0, 635, 399, 649}));
    EXPECT_EQ(cells[1].rect, (Rect{0, 650, 399, 665}));
    EXPECT_EQ(cells[2].rect, (Rect{400, 635, 799, 649}));
    EXPECT_EQ(cells[3].rect, (Rect{400, 650, 799, 665}));

    EXPECT_EQ(cells[0].text, " A ");
    EXPECT_EQ(cells[0].fill, red);
    EXPECT_EQ(cells[0].text_colour, 0x000000u);
    EXPECT_EQ(cells[1].fill, blue);
    EXPECT_EQ(cells[1].text_colour, 0xFFFFFFu);
    // Hidden: black on white.
    EXPECT_EQ(cells[2].fill, 0xFFFFFFu);
    EXPECT_EQ(cells[2].text_colour, 0x000000u);
    EXPECT_EQ(cells[2].weight, 400);
    EXPECT_EQ(cells[3].weight, 900);

    const RecordedText* upper = bench.surface.text_at(400, 635);
    ASSERT_NE(upper, nullptr);
    EXPECT_EQ(upper->background, 0xFFFFFFu);
    EXPECT_EQ(upper->font.height, 14);
    EXPECT_EQ(upper->font.width, 10);
    EXPECT_EQ(upper->font.escapement, 0);
}

TEST(Legend, FiveChannelsLeaveTheLastLowerCellBlankAndWhite) {
    ChartBench bench({{"A"}, {"B"}, {"C"}, {"D"}, {"E"}});
    bench.render();
    const std::vector<Cell> cells = legend_cells(bench.surface);
    ASSERT_EQ(cells.size(), 6u);
    // 800 div 3 = 266, half 133.
    EXPECT_EQ(cells[2].rect, (Rect{266, 635, 531, 649}));
    EXPECT_EQ(cells[4].rect, (Rect{532, 635, 797, 649}));
    EXPECT_EQ(cells[4].text, " E ");
    EXPECT_EQ(cells[5].rect, (Rect{532, 650, 797, 665}));
    EXPECT_EQ(cells[5].text, "  ");
    EXPECT_EQ(cells[5].fill, 0xFFFFFFu);
    EXPECT_EQ(cells[5].text_colour, 0x000000u);
}

TEST(Legend, PairModeGivesTheLowerCellThePairsColours) {
    ChartBench bench({{"A", "V", red}, {"B", "V", blue}, {"C", "V", green, 0}, {"D", "V", yellow},
                      {"E", "V", blue}});
    bench.app.view.pair_mode = 1;
    bench.app.view.highlighted_channel = 2;
    bench.render();
    const std::vector<Cell> cells = legend_cells(bench.surface);
    ASSERT_EQ(cells.size(), 6u);
    EXPECT_EQ(cells[1].text, " B ");
    EXPECT_EQ(cells[1].fill, red);
    EXPECT_EQ(cells[1].text_colour, 0x000000u);
    // Channel C is hidden, so its partner D is drawn white too; both heavy for the pair.
    EXPECT_EQ(cells[3].text, " D ");
    EXPECT_EQ(cells[3].fill, 0xFFFFFFu);
    EXPECT_EQ(cells[2].weight, 900);
    EXPECT_EQ(cells[3].weight, 900);
    // The spare partner of E takes E's colours.
    EXPECT_EQ(cells[5].text, "  ");
    EXPECT_EQ(cells[5].fill, blue);
    EXPECT_EQ(cells[5].text_colour, 0xFFFFFFu);
}

TEST(Legend, NoChannelsDrawNoLegend) {
    ChartBench bench({});
    bench.render();
    EXPECT_TRUE(bench.surface.fills.empty());
    EXPECT_FALSE(bench.surface.texts.empty());  // grid and time labels still come
}

}  // namespace
}  // namespace kurvilo::test
