// The time axis: tick ladder, hour divisor, first tick, first-date flag, labels and lines.
#include "chart/time_axis.h"
#include "chart_fixture.h"

#include <gtest/gtest.h>

namespace kurvilo::test {
namespace {

TEST(TickStep, LastMatchingRowOfTheLadderWins) {
    const std::pair<double, int> cases[] = {
        {0.03, 1},  {0.05, 1},  {0.0501, 2}, {0.1, 2},   {0.11, 5},  {0.5, 10},
        {0.6, 30},  {1, 30},    {1.5, 60},   {2.5, 120}, {3.5, 300}, {7, 600},
        {13, 1200}, {36, 1800}, {36.1, 3600}, {1e9, 3600},
    };
    for (const auto& [m, step] : cases) EXPECT_EQ(tick_step(m), step) << m;
}

// Below a second: 1, 2 and 5 times a power of ten, ticks at least 20 pixels apart at u = 10,
// down to the millisecond; labels carry the digits the step needs.
TEST(TickStep, BelowASecondOnTheOneTwoFiveGrid) {
    const struct {
        double m;
        std::int64_t step_us;
        int digits;
    } cases[] = {
        {0.001, 20000, 2},  {0.0011, 50000, 2}, {0.0025, 50000, 2}, {0.003, 100000, 1}, {0.005, 100000, 1},
        {0.006, 200000, 1}, {0.01, 200000, 1},  {0.02, 500000, 1},  {0.025, 500000, 1}, {0.026, 1000000, 0},
        {0.0003, 10000, 2}, {0.0002, 5000, 3},  {0.00006, 2000, 3}, {0.00001, 1000, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tick_step(c.m), Instant::from_microseconds(c.step_us)) << c.m;
        EXPECT_EQ(label_fraction_digits(tick_step(c.m)), c.digits) << c.m;
    }
}

TEST(HourDivisor, StrictThresholdsEndingAt572) {
    const std::pair<double, int> cases[] = {
        {72, 1}, {73, 2}, {144, 2}, {145, 4}, {288, 4}, {289, 6}, {572, 6}, {573, 12},
    };
    for (const auto& [m, divisor] : cases) EXPECT_EQ(hour_divisor(m), divisor) << m;
}

TEST(FirstTickOffset, ExactMultipleGetsItsFirstTickOneStepLater) {
    struct Case {
        Instant window_start;
        int step;
        Instant offset;
    };
    const Case cases[] = {
        {3600, 60, 60}, {3601, 60, 59}, {3659, 60, 1}, {0, 3600, 3600},
        {-1, 60, 1},    {-60, 60, 60},  // before 1970 ticks stay on multiples of the step
    };
    for (const Case& c : cases)
        EXPECT_EQ(first_tick_offset(c.window_start, c.step), c.offset) << c.window_start;
}

std::vector<RecordedText> rotated_texts(const RecordingSurface& surface) {
    std::vector<RecordedText> found;
    for (const RecordedText& text : surface.texts)
        if (text.font.escapement == 900) found.push_back(text);
    return found;
}

std::vector<RecordedText> texts_at_height(const RecordingSurface& surface, int y) {
    std::vector<RecordedText> found;
    for (const RecordedText& text : surface.texts)
        if (text.y == y) found.push_back(text);
    return found;
}

std::vector<int> day_line_columns(const RecordingSurface& surface) {
    std::vector<int> columns;
    for (const RecordedLine& line : surface.lines) {
        if (line.pen == day_pen) {
            EXPECT_EQ((std::array{line.x0, line.y0, line.x1, line.y1}),
                      (std::array{line.x0, 520, line.x0, 20}));
            columns.push_back(line.x0);
        }
    }
    return columns;
}

TEST(TimeAxis, HourlyTicksWithEvenHourLabelsAndTheFirstDate) {
    ChartBench bench({{"A", "V", 0x0000FF}});
    bench.app.view.seconds_per_pixel = 100;  // m = 100: hourly ticks, every second hour labelled
    bench.app.view.window_start = local_instant(2012, 2, 29, 23, 30);
    bench.render();

    // First tick at 01.03. 00:00, 18 px in; 36 px per hour; the tick at 19:00 (x 802) is the
    // first beyond the frame and the last one drawn.
    const std::vector<RecordedText> times = rotated_texts(bench.surface);
    ASSERT_EQ(times.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        char expected[16];
        std::snprintf(expected, sizeof expected, "%02d:00:00", 2 * i);
        EXPECT_EQ(times[i].text, expected);
        EXPECT_EQ(times[i].x, 118 + 72 * i - 6);
        EXPECT_EQ(times[i].y, 615);
        EXPECT_EQ(times[i].font.width, 10);
        EXPECT_EQ(times[i].background, 0xFFFFFFu);
    }
    std::vector<int> grid_columns;
    for (const RecordedLine& line : bench.surface.lines)
        if (line.pen == grid_pen && line.x0 == line.x1) grid_columns.push_back(line.x0);
    EXPECT_EQ(grid_columns.size(), 10u);
    EXPECT_EQ(grid_columns.front(), 118);

    // The first-date flag gives the first tick a date even though no day begins there; the
    // first of the month then gets no line.
    const std::vector<RecordedText> dates = texts_at_height(bench.surface, 620);
    ASSERT_EQ(dates.size(), 1u);
    EXPECT_EQ(dates[0].text, "01.03.2012");
    EXPECT_EQ(dates[0].x, 113);
    EXPECT_EQ(dates[0].font.escapement, 0);
    EXPECT_TRUE(day_line_columns(bench.surface).empty());
}

TEST(TimeAxis, MidnightCloseToTheStartClearsTheFlagAndShowsTheMonth) {
    ChartBench bench({{"A", "V", 0x0000FF}});
    bench.app.view.seconds_per_pixel = 1000;  // the next midnight is 90 px away
    bench.app.view.window_start = local_instant(2012, 2, 29, 23, 30);
    bench.render();

    const std::vector<RecordedText> dates = texts_at_height(bench.surface, 620);
    ASSERT_GE(dates.size(), 3u);
    EXPECT_EQ(dates[0].text, "03.2012");
    EXPECT_EQ(dates[0].x, 101 - 5);
    EXPECT_EQ(dates[1].text, "02.03.12");  // two-digit year from 800 s per pixel on
    EXPECT_EQ(dates[1].x, 188 - 5);
    EXPECT_EQ(dates[2].text, "03.03.12");
    const std::vector<int> lines = day_line_columns(bench.surface);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], 101);
    EXPECT_EQ(lines[1], 188);

    // Labelled hours: a divisor of 12 leaves midnight and noon.
    const std::vector<RecordedText> times = rotated_texts(bench.surface);
    ASSERT_GE(times.size(), 2u);
    EXPECT_EQ(times[0].text, "00:00:00");
    EXPECT_EQ(times[0].x, 95);
    EXPECT_EQ(times[1].text, "12:00:00");
}

TEST(TimeAxis, CoarseScalesKeepOnlyUpwardMonthLabels) {
    ChartBench bench({{"A", "V", 0x0000FF}});
    bench.app.view.seconds_per_pixel = 5000;
    bench.app.view.window_start = local_instant(2012, 2, 15);
    bench.render();

    const std::vector<RecordedText> dates = texts_at_height(bench.surface, 620);
    ASSERT_EQ(dates.size(), 1u);
    EXPECT_EQ(dates[0].text, "03.2012");
    EXPECT_EQ(dates[0].font.escapement, 900);
    const int x = 100 + static_cast<int>(seconds_of(local_instant(2012, 3, 1) -
                                                    bench.app.view.window_start) / 5000.0);
    EXPECT_EQ(day_line_columns(bench.surface), std::vector<int>{x});
    EXPECT_EQ(rotated_texts(bench.surface).size(), 1u);  // no time labels at all
}

// Month lines over years, as an hour-by-hour walk of the ticks places them: the first hourly
// tick of every month, up to the first tick at or beyond the right edge, which is still drawn
// when it opens a month. Months lie 12 to 15 pixels apart and an upward label is 14 wide, so
// labels go on every second month, January, March, ..., also where only the 28-day February
// is too short (at 183000 s per pixel), and none runs out of the frame.
TEST(TimeAxis, MonthLabelsOverYearsFallOnTheFirstTickOfEveryOtherMonth) {
    for (const double spp : {200000.0, 183000.0}) {
        AppState app;
        FakeHost host;
        open_fixture_log(app, host, "Datum;Zeit;A\n10.03.2001;05:00:00;1\n20.11.2009;00:00:00;2\n");
        const Instant start = app.log.first_instant;
        const auto column = [&](Instant tick) { return 100 + static_cast<int>(seconds_of(tick - start) / spp); };

        std::vector<std::string> expected_texts;
        std::vector<int> expected_columns;
        for (int months = 0; months < 12 * 5; ++months) {
            const int year = 2001 + (months + 3) / 12, month = (months + 3) % 12 + 1;
            const Instant tick = (local_instant(year, month, 1) + 3599) / 3600 * 3600;
            if (column(tick - 3600) >= window_frame.right) break;
            char text[16];
            std::snprintf(text, sizeof text, "%02d.%04d", month, year);
            if (month % 2 == 1 && column(tick) - 5 + 14 <= window_frame.right) expected_texts.push_back(text);
            expected_columns.push_back(column(tick));
        }
        ASSERT_GT(expected_texts.size(), 20u) << spp;

        app.view.window_start = start;
        app.view.seconds_per_pixel = spp;  // about 4 years on the 690-pixel plot
        RecordingSurface surface;
        render_chart(app, host, surface, window_frame, 10);

        std::vector<std::string> texts;
        for (const RecordedText& text : texts_at_height(surface, 620)) texts.push_back(text.text);
        EXPECT_EQ(texts, expected_texts) << spp;
        EXPECT_EQ(day_line_columns(surface), expected_columns) << spp;
    }
}

// Across the scales where dates are horizontal, at the change from four-digit to two-digit
// years and where they turn upward: no date or month label overlaps the one before it, none
// runs out of the frame, and every day still gets its line. Where labels fit (479 s per pixel,
// the example's whole-file view) every day keeps its date.
TEST(TimeAxis, DateLabelsNeverOverlapAndStayInsideTheFrame) {
    struct Case {
        double seconds_per_pixel;
        Instant window_start;
        bool every_day_labelled;
    };
    const Case cases[] = {
        {479, local_instant(2026, 1, 12), true},
        {700, local_instant(2026, 1, 12, 20), true},
        {799, local_instant(2026, 1, 13, 2), false},  // a date and the next midnight's date
        {800, local_instant(2026, 1, 13, 2), true},
        {1080, local_instant(2020, 2, 27), false},
        {1200, local_instant(2020, 2, 27), false},
        {1499, local_instant(2020, 2, 27), false},
        {1500, local_instant(2020, 2, 27), true},
        {3999, local_instant(2020, 2, 27), true},
    };
    for (const Case& c : cases) {
        ChartBench bench({{"A", "V", 0x0000FF}});
        bench.app.log.first_instant = c.window_start;
        bench.app.log.last_instant = c.window_start + 100 * 86400;
        bench.app.view.seconds_per_pixel = c.seconds_per_pixel;
        bench.app.view.window_start = c.window_start;
        bench.render();
        const std::vector<RecordedText> dates = texts_at_height(bench.surface, 620);
        ASSERT_FALSE(dates.empty()) << c.seconds_per_pixel;
        int end = 0;
        for (const RecordedText& date : dates) {
            const int width = date.font.escapement == 900 ? date.font.height
                                                          : static_cast<int>(date.text.size()) * date.font.width;
            EXPECT_GE(date.x, end) << c.seconds_per_pixel << " s/px: " << date.text;
            EXPECT_LE(date.x + width, window_frame.right) << c.seconds_per_pixel << " s/px: " << date.text;
            end = date.x + width;
        }
        const std::size_t lines = day_line_columns(bench.surface).size();
        if (c.every_day_labelled)
            EXPECT_GE(dates.size() + 1, lines) << c.seconds_per_pixel;
        else
            EXPECT_LT(dates.size(), lines) << c.seconds_per_pixel;
    }
}

TEST(TimeAxis, DatesReadUpwardFrom1500SecondsPerPixel) {
    ChartBench bench({{"A", "V", 0x0000FF}});
    bench.app.view.seconds_per_pixel = 1500;
    bench.app.view.window_start = local_instant(2012, 5, 10, 12);
    bench.render();
    const std::vector<RecordedText> dates = texts_at_height(bench.surface, 620);
    ASSERT_FALSE(dates.empty());
    for (const RecordedText& date : dates) EXPECT_EQ(date.font.escapement, 900) << date.text;
    EXPECT_EQ(dates[0].text, "11.05.12");  // the next midnight is only 31 px away
    for (const RecordedText& text : rotated_texts(bench.surface))
        EXPECT_NE(text.y, 615) << "no time labels from 1500 s per pixel on";
}

}  // namespace
}  // namespace kurvilo::test

namespace kurvilo::test {
namespace {

// A log of one row a day (or a month) from one year to another, with one channel.
std::string calendar_log(int from_year, int to_year, bool monthly) {
    std::string text = "Datum;Zeit;A\n";
    char row[64];
    for (int year = from_year; year < to_year; ++year)
        for (int month = 1; month <= 12; ++month)
            for (int day = 1; day <= (monthly ? 1 : 28); day += monthly ? 1 : 9) {
                std::snprintf(row, sizeof row, "%02d.%02d.%04d;00:00:00;%d\n", day, month, year, (year * 12 + month) % 50);
                text += row;
            }
    std::snprintf(row, sizeof row, "01.01.%04d;00:00:00;1\n", to_year);
    return text + row;
}

// The time axis's vertical lines (day, month and year lines and the grey grid) lie at least
// 8 px apart, and no two of its labels overlap.
void expect_readable_time_axis(const RecordingSurface& surface, const std::string& what) {
    std::vector<int> columns;
    for (const RecordedLine& line : surface.lines)
        if ((line.pen == day_pen || line.pen == grid_pen) && line.x0 == line.x1) columns.push_back(line.x0);
    std::sort(columns.begin(), columns.end());
    for (std::size_t i = 1; i < columns.size(); ++i)
        EXPECT_GE(columns[i] - columns[i - 1], 8) << what << ": lines at " << columns[i - 1] << " and " << columns[i];
    // Labels below the plot: their spans along the axis.
    std::vector<std::pair<int, int>> spans;
    for (const RecordedText& text : surface.texts) {
        if (text.y < 520) continue;  // the value labels and the legend lie elsewhere
        if (text.y > 630) continue;
        const int width = text.font.escapement == 900 ? text.font.height
                                                      : static_cast<int>(text.text.size()) * text.font.width;
        spans.push_back({text.x, text.x + width});
    }
    std::sort(spans.begin(), spans.end());
    for (std::size_t i = 1; i < spans.size(); ++i)
        EXPECT_GE(spans[i].first, spans[i - 1].second) << what << ": labels at " << spans[i - 1].first << " and "
                                                       << spans[i].first;
}

TEST(TimeAxis, CenturiesAndDecadesStayReadableAtEveryZoom) {
    struct Case {
        const char* name;
        int from_year, to_year;
        bool monthly;
    };
    for (const Case& c : {Case{"1970-2070 daily", 1970, 2070, false}, Case{"32 years monthly", 1990, 2022, true}}) {
        AppState app;
        FakeHost host;
        host.width = 800;
        host.height = 690;
        open_fixture_log(app, host, calendar_log(c.from_year, c.to_year, c.monthly));
        ASSERT_TRUE(app.log.log_file) << c.name;
        const Instant first = app.log.first_instant;
        // The whole file, then about ten years, one year, one month and two weeks.
        const Instant later = first + static_cast<std::int64_t>(5 * 365.25 * 86400);
        const std::pair<double, Instant> views[] = {{app.view.seconds_per_pixel, first},
                                                    {10 * 365.25 * 86400 / 690, later},
                                                    {365.25 * 86400 / 690, later},
                                                    {31.0 * 86400 / 690, later},
                                                    {14.0 * 86400 / 690, later}};
        for (const auto& [spp, start] : views) {
            app.view.seconds_per_pixel = spp;
            app.view.window_start = start;
            RecordingSurface surface;
            render_chart(app, host, surface, window_frame, 10);
            const std::string what = std::string(c.name) + " at " + std::to_string(static_cast<long long>(spp)) + " s/px";
            expect_readable_time_axis(surface, what);
            std::size_t axis_lines = 0;
            for (const RecordedLine& line : surface.lines) axis_lines += line.pen == day_pen;
            EXPECT_GE(axis_lines, 2u) << what;
        }
    }
}

// A yearly record of 1900-1970 (a river gauge) opened at its whole-file view. Where a year is
// narrower than a label (10 to 13 px), labels go every second year, on even years; from 14 px
// on every year. One step throughout, never a pair of neighbours where a leap day made room.
TEST(TimeAxis, YearLabelsKeepOneStepWhereLeapYearsWouldMakeRoom) {
    const std::pair<int, int> widths_and_steps[] = {{800, 2}, {1024, 2}, {1100, 1}};
    for (const auto& [width, step] : widths_and_steps) {
        AppState app;
        FakeHost host;
        host.width = width;
        host.height = 768;
        open_fixture_log(app, host, calendar_log(1900, 1970, true));
        ASSERT_TRUE(app.log.log_file);
        RecordingSurface surface;
        render_chart(app, host, surface, Rect{0, 0, width, 768}, 10);
        std::vector<int> years;
        for (const RecordedText& text : surface.texts)
            if (text.text.size() == 4 && text.text.find_first_not_of("0123456789") == std::string::npos)
                years.push_back(std::stoi(text.text));
        ASSERT_GE(years.size(), 10u) << width;
        for (std::size_t i = 0; i < years.size(); ++i) {
            EXPECT_EQ(years[i] % step, 0) << width << " px: " << years[i];
            if (i > 0) {
                EXPECT_EQ(years[i] - years[i - 1], step) << width << " px: after " << years[i - 1];
            }
        }
    }
}

TEST(TickYears, YearLinesWhereMonthLinesWouldLieCloserThanEightPixels) {
    EXPECT_EQ(tick_years(4000), 0);
    EXPECT_EQ(tick_years(302400), 0);  // 28 days are exactly 8 px
    EXPECT_EQ(tick_years(302401), 1);
    EXPECT_EQ(tick_years(3942001), 10);
    EXPECT_EQ(tick_years(39420001), 100);
    EXPECT_EQ(tick_step(302401), 3600);
}

}  // namespace
}  // namespace kurvilo::test
