// The curves drawn from the summaries beside the row index must cover exactly the pixels of the
// plain drawing row by row, curve by curve: a table of untidy logs, each drawn at many random
// views, every curve's recorded lines put through the painter on an image of its own. Where
// curves cross, which lies on top may differ (it follows the order in which blocks and rows
// reach the surface), so the curves are compared one by one.
#include "chart_fixture.h"
#include "offscreen_application.h"
#include "platform/qt/painter_surface.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>

namespace kurvilo::test {
namespace {

constexpr Colour colours[] = {0x0000FF, 0xFF0000, 0x00A000, 0xA000A0, 0x00A0A0};

struct LogCase {
    const char* name;
    int channels;
    std::function<std::string(int row, int channel)> cell;  // "" for an empty cell
    std::function<std::string(int row)> extra_line;         // a line before the row; "-" for none
    std::function<long long(int row)> second;               // the row's time in seconds
    int rows;
    const char* header_parts = "";   // appended to every channel's header cell (visible, unit, style)
    bool pairs = false;
    int hidden = -1;                 // a hidden channel
    int highlighted = -1;
};

double wave(int row, int channel) { return 20 + 10 * channel + 8 * std::sin(row / (300.0 + 70 * channel)); }

std::string number(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", v);
    return text;
}

// Invalid and number-less cells now and then, a stretch of gaps, negative and huge values.
std::string untidy_cell(int row, int channel) {
    if ((row + 7 * channel) % 997 == 0) return "1.#IND00";
    if ((row + 3 * channel) % 1499 == 0) return "";
    if ((row + channel) % 2503 == 0) return "kein Wert";
    if (channel == 1 && row % 20000 > 19000) return "-1.#IND00";
    if (channel == 2 && row % 50000 == 777) return "1e300";
    if (channel == 2 && row % 50000 == 778) return "-4e38";
    return number(channel == 0 ? -wave(row, channel) : wave(row, channel));
}

std::string no_line(int) { return "-"; }
long long every_second(int row) { return row; }

// Blank lines, repeated headers, a row out of order, long pauses.
std::string untidy_line(int row) {
    if (row % 7001 == 5) return "";
    if (row % 11003 == 9) return "Datum;Zeit;A;B;C";
    return "-";
}
long long with_pauses(int row) {
    long long t = row;
    if (row > 30000) t += 86400 * 3;  // a pause of three days
    if (row > 60000) t += 3600 * 7;
    if (row % 9001 == 4) t -= 5000;   // out of order
    return t;
}

// Now and then two neighbouring rows swapped, so that a block's rows run back across a column edge.
long long swapped_neighbours(int row) {
    if (row % 37 == 5) return row + 1;
    if (row % 37 == 6) return row - 1;
    return row;
}

// Long enough for the coarser summaries to fit into a column: stray gaps now and then, and
// at every invalid cell a step, so that the rows on either side of a gap lie apart.
std::string sparse_gaps(int row, int channel) {
    if ((row + 5 * channel) % 3001 == 0) return "1.#IND00";
    if ((row + channel) % 7919 == 0) return "";
    return number(wave(row / 50, channel) + (row % 7) * 0.3 + 15 * ((row + 5 * channel) / 3001 % 2));
}

// Smooth waves of a block, of a few columns and of many in the coarse views: blocks across a
// column edge whose heights never turn, drawn over by both columns or by one only.
std::string waves_of_many_lengths(int row, int channel) {
    const double lengths[] = {60, 200, 700};
    return number(20 + 10 * channel + 8 * std::sin(row / lengths[channel]));
}

const LogCase cases[] = {
    {"long with stray gaps", 2, sparse_gaps, no_line, every_second, 600000},
    {"waves of many lengths", 3, waves_of_many_lengths, no_line, every_second, 400000},
    {"steady", 3, [](int r, int c) { return number(wave(r, c)); }, no_line, every_second, 140000},
    {"untidy cells", 3, untidy_cell, no_line, every_second, 90000},
    {"untidy lines and times", 3, untidy_cell, untidy_line, with_pauses, 80000},
    {"neighbours swapped", 2, [](int r, int c) { return number(wave(r, c)); }, no_line, swapped_neighbours, 90000},
    {"hidden and highlighted", 4, untidy_cell, no_line, every_second, 70000, "", false, 1, 2},
    {"pairs of an odd count", 5, untidy_cell, no_line, every_second, 40000, "", true},
    {"every line style", 4, untidy_cell, no_line, every_second, 40000, "#1#V#", false, -1, 3},
};

std::string log_text(const LogCase& c) {
    std::string text = "Datum;Zeit";
    for (int k = 0; k < c.channels; ++k) {
        char cell[96];
        std::snprintf(cell, sizeof cell, ";K%d#%08X", k, colours[k]);
        text += cell;
        // The style case gives every channel its own style: solid, dash, dot, dash-dot.
        if (*c.header_parts) text += std::string(c.header_parts) + std::to_string(k % 4 + 1 == 4 ? 0 : k % 4 + 1);
    }
    text += "\n";
    const Instant start = local_instant(2012, 10, 20);
    for (int r = 0; r < c.rows; ++r) {
        const std::string extra = c.extra_line(r);
        if (extra != "-") text += extra + "\n";
        const std::time_t t = static_cast<std::time_t>(whole_seconds(start) + c.second(r));
        std::tm local{};
        local_tm(t, local);
        char row[64];
        std::snprintf(row, sizeof row, "%d.%d.%d;%d:%02d:%02d", local.tm_mday, local.tm_mon + 1,
                      local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
        text += row;
        for (int k = 0; k < c.channels; ++k) text += ";" + c.cell(r, k);
        text += "\n";
    }
    return text;
}

// The pixels of one curve's recorded lines, drawn as the window draws them.
QImage curve_pixels(const RecordingSurface& recorded, Colour colour, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        PainterSurface surface(painter, width, height);
        for (const RecordedLine& line : recorded.lines) {
            if (line.pen.colour != colour) continue;
            if (line.clip) surface.set_clip(*line.clip);
            surface.set_pen(line.pen);
            surface.draw_line(line.x0, line.y0, line.x1, line.y1);
        }
    }
    return image;
}

struct Drawing {
    RecordingSurface surface;
    Instant last_instant = 0;
    std::uint64_t bytes = 0;
};

Drawing draw(AppState& app, FakeHost& host, const Rect& frame, bool summaries) {
    app.curve_reading.use_summaries = summaries;
    Drawing drawing;
    drawing.surface = RecordingSurface(frame.right + 10, frame.bottom);
    const std::uint64_t before = app.log.log_file->bytes_read();
    render_chart(app, host, drawing.surface, frame, 10);
    drawing.bytes = app.log.log_file->bytes_read() - before;
    drawing.last_instant = app.log.last_instant;
    return drawing;
}

TEST(SummaryDrawing, EveryCurveCoversThePixelsOfTheDrawingRowByRow) {
    offscreen_application();

    std::mt19937 random(20121020);
    int views_with_fewer_bytes = 0;
    int views = 0;
    for (const LogCase& c : cases) {
        AppState app;
        FakeHost host;
        open_fixture_log(app, host, log_text(c), std::string(c.name) + ".csv");
        ASSERT_TRUE(app.log.log_file) << c.name;
        if (c.hidden >= 0) app.log.channels[c.hidden].visible = 0;
        app.log.channels[0].offset = 1.5;
        app.view.pair_mode = c.pairs ? 1 : 0;
        app.view.highlighted_channel = c.highlighted;
        const Instant first = app.log.first_instant;
        const std::int64_t span = whole_seconds(app.log.last_instant - first);
        const ViewState fitted = app.view;
        for (int v = 0; v < 14; ++v) {
            // Narrow plots put many rows into a column.
            const int width = std::uniform_int_distribution<int>(250, v % 2 == 0 ? 420 : 1700)(random);
            const int height = std::uniform_int_distribution<int>(300, 900)(random);
            const Rect frame{0, 20, width - 10, height};
            const double whole = static_cast<double>(span) / (width - 110);
            // From one second a pixel to the whole file, evenly in the logarithm; half of the
            // views coarse enough for many blocks to lie inside one column.
            const double low = v % 2 == 0 ? whole / 4 : 1;
            const double spp = v == 0 ? whole : std::exp(std::uniform_real_distribution<double>(std::log(low), std::log(whole * 1.3))(random));
            app.view = fitted;
            app.view.pair_mode = c.pairs ? 1 : 0;
            app.view.highlighted_channel = c.highlighted;
            app.view.seconds_per_pixel = std::max(1.0, std::round(spp));
            app.view.window_start = v == 0 ? first : first - span / 20 + static_cast<std::int64_t>(std::uniform_real_distribution<double>(0, 1)(random) * span);
            const double ranges[] = {fitted.value_range, 50.0, 7.0, -60.0, 1e5};
            app.view.value_range = ranges[v % 5];
            app.view.value_offset = v % 3 == 0 ? fitted.value_offset : static_cast<double>(v - 7);
            const ViewState view = app.view;

            const Drawing by_rows = draw(app, host, frame, false);
            app.view = view;
            app.log.last_instant = first + span;
            const Drawing by_summaries = draw(app, host, frame, true);
            ++views;
            if (by_summaries.bytes < by_rows.bytes * 4 / 5) ++views_with_fewer_bytes;
            EXPECT_EQ(by_summaries.last_instant, by_rows.last_instant) << c.name << " view " << v;
            for (int k = 0; k < c.channels; ++k) {
                const QImage want = curve_pixels(by_rows.surface, colours[k], width, height);
                const QImage got = curve_pixels(by_summaries.surface, colours[k], width, height);
                if (want == got) continue;
                int differences = 0;
                for (int y = 0; y < want.height(); ++y)
                    for (int x = 0; x < want.width(); ++x)
                        if (want.pixel(x, y) != got.pixel(x, y) && differences++ < 3)
                            ADD_FAILURE() << c.name << " view " << v << " (" << width << "x" << height
                                          << ", " << view.seconds_per_pixel << " s/px, start "
                                          << view.window_start - first << "): channel " << k
                                          << " differs at " << x << "," << y;
                EXPECT_EQ(differences, 0) << c.name << " view " << v << " channel " << k;
            }
            app.log.last_instant = first + span;
        }
    }
    // The summaries were taken, not only the raw rows.
    EXPECT_GE(views_with_fewer_bytes, views / 4);
}

}  // namespace
}  // namespace kurvilo::test

namespace kurvilo::test {
namespace {

// A test rig's log: 1 kHz for 10 s, a sine of 4 Hz. At a millisecond a pixel and at ten, the
// curve covers the pixels of the plain drawing row by row, each row one pixel (or a tenth of
// one) right of the row before; the axis labels the ticks' milliseconds.
TEST(MillisecondViews, AOneKilohertzSineDrawsAsItsRowsAndTheAxisReadsMilliseconds) {
    offscreen_application();
    std::string text = "Datum;Zeit;Sinus#" + std::string("000000FF") + "\n";
    for (int i = 0; i < 10000; ++i) {
        char row[80];
        std::snprintf(row, sizeof row, "20.10.2012;12:00:%02d.%03d;%.4f\n", i / 1000, i % 1000,
                      10 * std::sin(2 * 3.14159265358979 * i / 250));
        text += row;
    }
    AppState app;
    FakeHost host;
    open_fixture_log(app, host, text, "sine.csv");
    ASSERT_TRUE(app.log.log_file);
    const Instant first = app.log.first_instant;
    EXPECT_EQ(app.log.last_instant - first, Instant::from_microseconds(9999000));
    // The whole file fills the plot: 9.999 s over 690 pixels in microseconds, + 1.
    EXPECT_EQ(app.view.seconds_per_pixel, (9999000 / 690 + 1) / 1e6);

    const Rect frame{0, 20, 790, 430};
    const struct {
        double seconds_per_pixel;
        std::vector<std::string> first_labels;
    } views[] = {
        {0.001, {"00:02.52", "00:02.54", "00:02.56"}},
        {0.01, {"00:02.6", "00:02.8", "00:03.0"}},
    };
    for (const auto& v : views) {
        app.view.window_start = first + Instant::from_microseconds(2500000);
        app.view.seconds_per_pixel = v.seconds_per_pixel;
        const ViewState view = app.view;
        const Drawing by_rows = draw(app, host, frame, false);
        app.view = view;
        const Drawing by_summaries = draw(app, host, frame, true);
        EXPECT_EQ(app.view.window_start, view.window_start) << v.seconds_per_pixel;
        EXPECT_EQ(curve_pixels(by_summaries.surface, 0x000000FF, 800, 430),
                  curve_pixels(by_rows.surface, 0x000000FF, 800, 430))
            << v.seconds_per_pixel;
        const std::vector<RecordedLine> lines = by_rows.surface.lines_in(0x000000FF);
        ASSERT_FALSE(lines.empty());
        // The rows 1 ms apart: from the window's start on, each row's column is its
        // milliseconds into the window divided by the scale.
        if (v.seconds_per_pixel == 0.001) {
            for (std::size_t k = 1; k < 50 && k < lines.size(); ++k) EXPECT_EQ(lines[k].x1 - lines[k].x0, 1);
        }
        std::vector<std::string> labels;
        for (const RecordedText& t : by_rows.surface.texts)
            if (t.font.escapement == 900 && t.text.starts_with("00:0")) labels.push_back(t.text);
        ASSERT_GE(labels.size(), 3u) << v.seconds_per_pixel;
        EXPECT_EQ(std::vector<std::string>(labels.begin(), labels.begin() + 3), v.first_labels);
    }
}

}  // namespace
}  // namespace kurvilo::test
