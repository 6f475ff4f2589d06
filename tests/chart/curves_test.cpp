// The curves: anchor row, value rule with offsets, invalid cells, pair mode, the right edge,
// a growing log, the key abort and the row index's agreement with a read from the first line.
#include "chart/plot_curves.h"
#include "chart_fixture.h"
#include "far_out_cells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

namespace kurvilo::test {
namespace {

constexpr Colour red = 0x0000FF;
constexpr Colour blue = 0xFF0000;

using Segment = std::array<int, 4>;

std::vector<Segment> segments(const RecordingSurface& surface, Colour colour) {
    std::vector<Segment> found;
    for (const RecordedLine& line : surface.lines_in(colour))
        found.push_back({line.x0, line.y0, line.x1, line.y1});
    return found;
}

// A log opened on the window frame (plot_left 100, plot_bottom 520, H 500) with one pixel per
// second and a value range of 60, so that a value v lies at pixel row 520 - trunc(500 v / 60).
struct CurveBench {
    explicit CurveBench(const std::string& log, int separator = ';') {
        app.settings.separator = separator;
        open_fixture_log(app, host, log);
        EXPECT_TRUE(app.log.log_file) << "fixture log did not open";
        app.view.seconds_per_pixel = 1;
        app.view.value_range = 60;
        app.view.value_offset = 0;
        app.view.window_start = app.log.first_instant;
    }

    void render() {
        surface = RecordingSurface();
        render_chart(app, host, surface, window_frame, 10);
    }

    AppState app;
    FakeHost host;
    RecordingSurface surface;
};

constexpr const char* two_channels = "Datum;Zeit;A#000000FF;B#00FF0000\n";

TEST(Curves, AnchorRowIsTheLastRowBeforeTheWindow) {
    CurveBench bench(std::string(two_channels) +
                     "20.10.2012;10:00:00;6;0\n"
                     "20.10.2012;10:01:00;12;0\n"
                     "20.10.2012;10:02:00;18;0\n"
                     "20.10.2012;12:00:00;24;0\n");
    bench.app.view.window_start = local_instant(2012, 10, 20, 10, 1);
    bench.render();
    // Rows at 10:00, 10:01 and 10:02 lie at x 40, 100 and 160; 12:00 far to the right.
    EXPECT_EQ(segments(bench.surface, red),
              (std::vector<Segment>{{40, 470, 100, 420}, {100, 420, 160, 370}, {160, 370, 7240, 320}}));
    EXPECT_EQ(bench.surface.lines_in(red).front().clip, (Rect{100, 20, 790, 522}));
    EXPECT_FALSE(bench.surface.clip) << "the clip is removed at the end";
    EXPECT_EQ(bench.host.status_texts.back(), "bereit");
    EXPECT_EQ(bench.host.status_texts[bench.host.status_texts.size() - 2],
              "Diagramm wird gezeichnet, bitte warten!");
}

TEST(Curves, WindowAtOrBeforeTheFirstRowStartsAtTheFirstRow) {
    for (const std::int64_t before : {0, 3600}) {
        CurveBench bench(std::string(two_channels) +
                         "20.10.2012;10:00:00;6;0\n"
                         "20.10.2012;10:01:00;12;0\n"
                         "20.10.2012;12:00:00;18;0\n");
        bench.app.log.first_instant -= before;  // a window before the recording stays there
        bench.app.view.window_start = local_instant(2012, 10, 20, 10) - before;
        bench.render();
        const std::vector<Segment> found = segments(bench.surface, red);
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(found[0], (Segment{100 + static_cast<int>(before), 470,
                                     160 + static_cast<int>(before), 420}));
    }
}

TEST(Curves, InvalidCellsCutBothSegmentsThatTouchThem) {
    struct Case {
        const char* name;
        std::vector<std::string> values;
        std::vector<int> segment_starts;  // x of the segments drawn, one row a minute
    };
    const Case cases[] = {
        {"1, invalid, 3", {"1", "1.#IND00", "3"}, {}},
        {"1, 2, invalid, 4, 5", {"1", "2", "-1.#IND00", "4", "5"}, {100, 280}},
        {"empty and text cells", {"1", "2", "", "4", "x", "6", "7"}, {100, 400}},
        {"nan is no value", {"1", "2", "nan", "4", "5"}, {100, 280}},
    };
    for (const Case& c : cases) {
        std::string log = "Datum;Zeit;A#000000FF\n";
        for (std::size_t i = 0; i < c.values.size(); ++i)
            log += "20.10.2012;10:0" + std::to_string(i) + ":00;" + c.values[i] + "\n";
        log += "20.10.2012;12:00:00;1.#IND00\n";
        CurveBench bench(log);
        bench.render();
        std::vector<int> starts;
        for (const Segment& segment : segments(bench.surface, red)) starts.push_back(segment[0]);
        EXPECT_EQ(starts, c.segment_starts) << c.name;
    }
}

TEST(Curves, ValueRuleAppliesTheViewOffsetAndTheChannelOffset) {
    // A has offset 3: (15 - 6 + 3) -> 100 px; B's cell has a decimal comma: 7,5 - 6 -> 12.5 px.
    CurveBench bench("Datum;Zeit;A#000000FF#1#V#0#3;B#00FF0000\n"
                     "20.10.2012;10:00:00;15;7,5\n"
                     "20.10.2012;10:01:00;15;7,5\n"
                     "20.10.2012;12:00:00;21;7,5\n");
    bench.app.view.value_offset = 6;
    bench.render();
    EXPECT_EQ(segments(bench.surface, red)[1], (Segment{160, 420, 7300, 370}));
    EXPECT_EQ(segments(bench.surface, blue)[1], (Segment{160, 508, 7300, 508}));
}

TEST(Curves, CommaSeparatorTranslatesNoCommas) {
    CurveBench bench("Datum,Zeit,A#000000FF\n"
                     "20.10.2012,10:00:00,6\n"
                     "20.10.2012,10:01:00,12.5\n"
                     "20.10.2012,12:00:00,18\n",
                     ',');
    bench.render();
    EXPECT_EQ(segments(bench.surface, red).front(), (Segment{100, 470, 160, 416}));
}

TEST(Curves, ZeroLengthSegmentsAreSkippedButTheSampleMovesOn) {
    // At 100 s per pixel rows a second apart share a column; the third row is 0.01 higher.
    CurveBench bench("Datum;Zeit;A#000000FF\n"
                     "20.10.2012;10:00:00;6\n"
                     "20.10.2012;10:00:01;6\n"
                     "20.10.2012;10:00:02;6.01\n"
                     "20.10.2012;10:00:03;12\n"
                     "21.10.2012;10:00:00;12\n");
    bench.app.view.seconds_per_pixel = 100;
    bench.render();
    EXPECT_EQ(segments(bench.surface, red),
              (std::vector<Segment>{{100, 470, 100, 420}, {100, 420, 964, 420}}));
}

TEST(Curves, FarOffScaleValuesAreCutBackAlongTheirSegments) {
    CurveBench bench("Datum;Zeit;A#000000FF\n"
                     "20.10.2012;10:00:00;6\n"
                     "20.10.2012;10:01:00;1e15\n"
                     "20.10.2012;10:02:00;6\n"
                     "20.10.2012;12:00:00;1e307\n");
    bench.render();
    // Up far beyond the device and down again, cut a little beyond the plot where the true
    // segments cross; the last row's height overflows to infinity, so it is no point at all.
    const std::vector<Segment> found = segments(bench.surface, red);
    ASSERT_EQ(found.size(), 2u);
    const int cut_top = 20 - (1 << 16);
    EXPECT_EQ(found[0], (Segment{100, 470, 100, cut_top}));
    EXPECT_EQ(found[1], (Segment{220, cut_top, 220, 470}));
}

// The part of a line inside the plot's clip (x 100..789, y 20..521): none when it misses it.
std::optional<std::array<double, 4>> inside_clip(const Segment& s) {
    double t0 = 0, t1 = 1;
    const double dx = s[2] - s[0], dy = s[3] - s[1];
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {s[0] - 100.0, 789.0 - s[0], s[1] - 20.0, 521.0 - s[1]};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0) return std::nullopt;
        } else if (p[k] < 0) {
            t0 = std::max(t0, q[k] / p[k]);
        } else {
            t1 = std::min(t1, q[k] / p[k]);
        }
    }
    if (t0 > t1) return std::nullopt;
    return std::array<double, 4>{s[0] + t0 * dx, s[1] + t0 * dy, s[0] + t1 * dx, s[1] + t1 * dy};
}

bool within_a_pixel(const std::array<double, 4>& got, const std::array<int, 4>& want) {
    const auto near = [](double a, double b) { return std::abs(a - b) <= 1; };
    const auto same = [&](int a, int b, int c, int d) {
        return near(got[a], want[0]) && near(got[b], want[1]) && near(got[c], want[2]) && near(got[d], want[3]);
    };
    return same(0, 1, 2, 3) || same(2, 3, 0, 1);
}

// What the clip shows of every line is, to within one pixel, where the true segments run in it.
TEST(Curves, FarOutCellsAreCutWhereTheirSegmentsCrossThePlotsEdge) {
    for (const FarOutCase& c : far_out_cases()) {
        CurveBench bench(far_out_log(c));
        bench.render();
        std::vector<std::array<double, 4>> shown;
        for (const Segment& line : segments(bench.surface, red)) {
            for (const int v : line) EXPECT_LE(std::abs(v), 1 << 17) << c.cell << ": cut near the plot";
            if (const auto part = inside_clip(line)) shown.push_back(*part);
        }
        ASSERT_EQ(shown.size(), c.visible.size()) << c.cell;
        for (std::size_t k = 0; k < shown.size(); ++k)
            EXPECT_TRUE(within_a_pixel(shown[k], c.visible[k]))
                << c.cell << " line " << k << ": " << shown[k][0] << "," << shown[k][1] << " - " << shown[k][2] << ","
                << shown[k][3];
    }
}

TEST(Curves, PairModeDrawsTheSumOnTheDoubledAxis) {
    CurveBench bench("Datum;Zeit;A#000000FF;B#00FF0000;C#0000FF00;D#00FFFF00;E#00FF00FF\n"
                     "20.10.2012;10:00:00;10;20;1;2;5\n"
                     "20.10.2012;10:01:00;10;20;1;2;5\n"
                     "20.10.2012;12:00:00;10;20;1;2;5\n");
    bench.app.view.pair_mode = 1;
    bench.render();
    // (10 + 20) / 2 -> 125 px: the height labelled 30 on the doubled axis.
    EXPECT_EQ(segments(bench.surface, red).front(), (Segment{100, 395, 160, 395}));
    EXPECT_TRUE(segments(bench.surface, blue).empty()) << "the partner has no curve of its own";
    // C + D = 3 -> 12 px; E's partner is the spare record: 5 / 2 -> 20 px.
    EXPECT_EQ(segments(bench.surface, 0x00FF00).front(), (Segment{100, 508, 160, 508}));
    EXPECT_EQ(segments(bench.surface, 0xFF00FF).front(), (Segment{100, 500, 160, 500}));
}

TEST(Curves, PairWithAnInvalidPartnerIsAGap) {
    CurveBench bench("Datum;Zeit;A#000000FF;B\n"
                     "20.10.2012;10:00:00;10;20\n"
                     "20.10.2012;10:01:00;10;1.#IND00\n"
                     "20.10.2012;10:02:00;10;20\n"
                     "20.10.2012;10:03:00;10;20\n"
                     "20.10.2012;12:00:00;10;20\n");
    bench.app.view.pair_mode = 1;
    bench.render();
    EXPECT_EQ(segments(bench.surface, red).front(), (Segment{220, 395, 280, 395}));
}

TEST(Curves, HiddenPairIsPassedOverAndLaterPairsStayAligned) {
    CurveBench bench("Datum;Zeit;A#000000FF#0;B;C#00FF0000;D\n"
                     "20.10.2012;10:00:00;1;2;10;20\n"
                     "20.10.2012;10:01:00;1;2;10;20\n"
                     "20.10.2012;12:00:00;1;2;10;20\n");
    bench.app.view.pair_mode = 1;
    bench.render();
    EXPECT_TRUE(segments(bench.surface, red).empty());
    EXPECT_EQ(segments(bench.surface, blue).front(), (Segment{100, 395, 160, 395}));
}

TEST(Curves, HighlightedChannelIsDrawnThreeWideInItsStyle) {
    CurveBench bench("Datum;Zeit;A#000000FF#1#V#2;B#00FF0000#1#V#3\n"
                     "20.10.2012;10:00:00;1;2\n"
                     "20.10.2012;12:00:00;1;2\n");
    bench.app.view.highlighted_channel = 1;
    bench.render();
    EXPECT_EQ(bench.surface.lines_in(red).front().pen, (Pen{PenStyle::dot, 1, red}));
    EXPECT_EQ(bench.surface.lines_in(blue).front().pen, (Pen{PenStyle::dash_dot, 3, blue}));
}

// Rows every 100 s from 10:00: x = 100, 200, ... on the window frame, whose right edge is 790.
std::string rows_every_100_seconds(int count, Colour colour = red) {
    char header[64];
    std::snprintf(header, sizeof header, "Datum;Zeit;A#%08X\n", colour);
    std::string log = header;
    for (int i = 0; i < count; ++i) {
        const int seconds = 36000 + 100 * i;
        char row[64];
        std::snprintf(row, sizeof row, "20.10.2012;%02d:%02d:%02d;%d\n", seconds / 3600,
                      seconds / 60 % 60, seconds % 60, i % 2 == 0 ? 6 : 12);
        log += row;
    }
    return log;
}

TEST(Curves, StopsAfterTheFirstSegmentThatStartsAtTheRightEdge) {
    CurveBench bench(rows_every_100_seconds(12));
    bench.render();
    const std::vector<Segment> found = segments(bench.surface, red);
    ASSERT_EQ(found.size(), 8u);  // 100->200 ... 700->800, then 800->900 starts beyond 790
    EXPECT_EQ(found.back()[0], 800);
    EXPECT_EQ(found.back()[2], 900);
}

TEST(Curves, NoVisibleChannelReadsToTheEndAndRaisesLastInstant) {
    CurveBench bench("Datum;Zeit;A#000000FF#0\n"
                     "20.10.2012;10:00:00;1\n"
                     "20.10.2012;12:00:00;2\n");
    const auto path = temp_log_path("log.csv");
    write_text(path, "20.10.2012;14:00:00;3\n20.10.2012;15:00:00;4", std::ios::app);
    bench.render();
    EXPECT_TRUE(bench.surface.lines_in(red).empty());
    // The last line has no line feed: it is not a row.
    EXPECT_EQ(bench.app.log.last_instant, local_instant(2012, 10, 20, 14));
}

TEST(Curves, GrownLogIsDrawnIntoItsNewRows) {
    CurveBench bench(rows_every_100_seconds(8));
    const Instant end = bench.app.log.last_instant;
    write_text(temp_log_path("log.csv"), "20.10.2012;10:13:20;30\n20.10.2012;10:15:00;36\n",
               std::ios::app);
    bench.app.view.window_start = end;
    bench.render();
    // The clamp puts the old end on the plot's last pixel column (the first row 11 pixels left
    // of the plot); the segment from it into the first new row is the last one that starts
    // inside the plot, and the one after it, clipped away, ends the drawing. Both new rows
    // raise last_instant.
    const std::vector<Segment> found = segments(bench.surface, red);
    ASSERT_EQ(found.size(), 9u);
    EXPECT_EQ(found.front()[0], 89);
    EXPECT_EQ(found[7], (Segment{789, 420, 889, 270}));
    EXPECT_EQ(found[8][0], 889);
    EXPECT_EQ(bench.app.log.last_instant, end + 200);
}

TEST(Curves, KeyDownEndsTheDrawingAndBereitIsShown) {
    std::string log = "Datum;Zeit;A#000000FF\n";
    for (int i = 0; i < 3 * rows_per_keyboard_pump; ++i) {
        // One row every second from midnight; the value alternates so every segment is drawn.
        char row[64];
        std::snprintf(row, sizeof row, "20.10.2012;%02d:%02d:%02d;%d\n", i / 3600, i / 60 % 60,
                      i % 60, i % 2 == 0 ? 6 : 12);
        log += row;
    }
    CurveBench bench(log);
    bench.app.view.seconds_per_pixel = 17.17;  // nearly the whole log fits
    auto rightmost = [&] {
        int x = 0;
        for (const RecordedLine& line : bench.surface.lines_in(red)) x = std::max({x, line.x0, line.x1});
        return x;
    };
    bench.host.key_down_at_pump = 1;
    bench.render();
    EXPECT_EQ(bench.host.keyboard_pumps, 1);
    // The first pump comes after a few thousand rows, at most two blocks of the row index, or
    // earlier while the drawing waits for a worker (a busy machine): the curve ends well before
    // the right edge.
    EXPECT_LE(rightmost(), 100 + static_cast<int>(2 * rows_per_keyboard_pump / bench.app.view.seconds_per_pixel));
    EXPECT_EQ(bench.host.status(), "bereit");
    EXPECT_FALSE(bench.surface.clip);

    bench.host.key_down_at_pump = 0;
    bench.host.keyboard_pumps = 0;
    bench.render();
    EXPECT_GE(bench.host.keyboard_pumps, 1);
    EXPECT_GE(rightmost(), 789);  // the last row lies on the plot's last pixel column
}

// A log of many index blocks, one row a second, with one stray row early on that lies after
// the window's start: read from the first line, that stray row ends the anchor search, so the
// curve runs from the row before it into it and back to the row after it.
TEST(Curves, RowIndexFindsTheSameAnchorAsAReadFromTheFirstLine) {
    constexpr int rows = 40000;
    constexpr int stray_position = 4000;
    auto row_at = [](int second, int value) {
        char row[64];
        std::snprintf(row, sizeof row, "20.10.2012;%02d:%02d:%02d;%d\n", second / 3600,
                      second / 60 % 60, second % 60, value);
        return std::string(row);
    };
    std::string sorted = "Datum;Zeit;A#000000FF\n";
    std::string stray = sorted;
    for (int i = 0; i < rows; ++i) {
        if (i == stray_position) stray += row_at(rows + 5000, 24);
        sorted += row_at(i, i % 2 == 0 ? 6 : 12);
        stray += row_at(i, i % 2 == 0 ? 6 : 12);
    }
    const int start = rows - 1000;  // the window's start, in seconds from midnight

    CurveBench in_order(sorted);
    in_order.app.view.window_start = local_instant(2012, 10, 20) + start;
    in_order.render();
    const std::vector<Segment> found = segments(in_order.surface, red);
    ASSERT_EQ(found.size(), 692u);  // segments starting at x 99 to 790
    EXPECT_EQ(found.front(), (Segment{99, 420, 100, 470}));
    EXPECT_EQ(found.back()[0], 790);

    CurveBench unsorted(stray);
    unsorted.app.view.window_start = local_instant(2012, 10, 20) + start;
    unsorted.render();
    const int anchor_x = 100 + (stray_position - 1) - start;
    EXPECT_EQ(segments(unsorted.surface, red),
              (std::vector<Segment>{{anchor_x, 420, 6100, 320}, {6100, 320, anchor_x + 1, 470}}));
}

}  // namespace
}  // namespace kurvilo::test
