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

TEST(ContrastTextColour, PicksWhiteBelowARelativeLuminanceOf0179) {
    const std::pair<Colour, Colour> cases[] = {
        {0xFFFFFF, 0x000000},  // white background
        {0x000000, 0xFFFFFF},  // black background
        {red, 0x000000},       // luminance 0.2126
        {blue, 0xFFFFFF},      // 0.0722
        {green, 0x000000},     // 0.7152
        {0x757575, 0xFFFFFF},  // grey 117: 0.1779, just below
        {0x767676, 0x000000},  // grey 118: 0.1812
        {0x800080, 0xFFFFFF},  // dark purple: 0.0615 (the weighted sum gave black)
        {0x0000D8, 0xFFFFFF},  // dark red: 0.146 (the weighted sum gave black)
        {0x808000, 0xFFFFFF},  // teal: 0.170 (the weighted sum gave black)
        {0x008080, 0x000000},  // olive: 0.200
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

// The cell of each channel, from the drawn text that names it.
std::size_t characters(const std::string& text) {
    std::size_t n = 0;
    for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

TEST(Legend, TwentyFourChannelsGetRowsEnoughForEveryNameWhole) {
    std::vector<ChannelSpec> specs;
    for (int i = 0; i < 24; ++i) specs.push_back({"Temperatur Kessel " + std::to_string(10 + i), "degC", 0x800080});
    ChartBench bench(specs);
    bench.render();
    const std::vector<Cell> cells = legend_cells(bench.surface);
    // 22 characters of 10 px need cells 220 px wide: three columns of 266 px, eight rows.
    ASSERT_EQ(cells.size(), 24u);
    for (int i = 0; i < 24; ++i) {
        const Cell& cell = cells[i];
        EXPECT_EQ(cell.text, " " + specs[i].name + " ");
        EXPECT_LE(static_cast<int>(characters(cell.text)) * 10, cell.rect.right - cell.rect.left + 1) << i;
        EXPECT_EQ(cell.text_colour, 0xFFFFFFu);  // white on dark purple
    }
    // Column-wise from the top; the last row is where the lower row always was.
    EXPECT_EQ(cells[0].rect, (Rect{0, 545, 265, 559}));
    EXPECT_EQ(cells[7].rect, (Rect{0, 650, 265, 665}));
    EXPECT_EQ(cells[8].rect.left, 266);
    // The six rows more raise the plot by 90 px: its bottom grid line lies at 690 - 170 - 90.
    bool bottom_line = false;
    for (const RecordedLine& line : bench.surface.lines)
        bottom_line = bottom_line || (line.y0 == 430 && line.y1 == 430 && line.x0 == 100);
    EXPECT_TRUE(bottom_line);
}

TEST(Legend, ANameOverFortyCharactersEndsInAnEllipsis) {
    EXPECT_EQ(legend_name(std::string(40, 'x')), std::string(40, 'x'));
    EXPECT_EQ(legend_name(std::string(41, 'x')), std::string(39, 'x') + "\u2026");
    EXPECT_EQ(legend_name("\u00e4" + std::string(45, 'x')), "\u00e4" + std::string(38, 'x') + "\u2026");
}

TEST(Legend, NoChannelsDrawNoLegend) {
    ChartBench bench({});
    bench.render();
    EXPECT_TRUE(bench.surface.fills.empty());
    EXPECT_FALSE(bench.surface.texts.empty());  // grid and time labels still come
}

}  // namespace
}  // namespace kurvilo::test
