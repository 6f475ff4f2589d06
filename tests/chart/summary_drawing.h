// The curves drawn from the summaries beside the row index must cover exactly the pixels of the
// plain drawing row by row: a table of untidy logs, each drawn at many random views, every
// curve's recorded lines rasterised on an image of its own, and all of them together: where
// curves cross, the later one in the legend lies on top either way. The rasteriser is given:
// the tests' own (in every build) or the window's painter.
#pragma once

#include "chart_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace kurvilo::test::summary_drawing {


inline constexpr Colour colours[] = {0x0000FF, 0xFF0000, 0x00A000, 0xA000A0, 0x00A0A0};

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
    const char* line_end = "\n";
};

inline double wave(int row, int channel) { return 20 + 10 * channel + 8 * std::sin(row / (300.0 + 70 * channel)); }

inline std::string number(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", v);
    return text;
}

// Invalid and number-less cells now and then, a stretch of gaps, negative and huge values.
inline std::string untidy_cell(int row, int channel) {
    if ((row + 7 * channel) % 997 == 0) return "1.#IND00";
    if ((row + 3 * channel) % 1499 == 0) return "";
    if ((row + channel) % 2503 == 0) return "kein Wert";
    if (channel == 1 && row % 20000 > 19000) return "-1.#IND00";
    if (channel == 2 && row % 50000 == 777) return "1e300";
    if (channel == 2 && row % 50000 == 778) return "-4e38";
    return number(channel == 0 ? -wave(row, channel) : wave(row, channel));
}

inline std::string no_line(int) { return "-"; }
inline long long every_second(int row) { return row; }

// Blank lines, repeated headers, a row out of order, long pauses.
inline std::string untidy_line(int row) {
    if (row % 7001 == 5) return "";
    if (row % 11003 == 9) return "Datum;Zeit;A;B;C";
    return "-";
}
inline long long with_pauses(int row) {
    long long t = row;
    if (row > 30000) t += 86400 * 3;  // a pause of three days
    if (row > 60000) t += 3600 * 7;
    if (row % 9001 == 4) t -= 5000;   // out of order
    return t;
}

// Now and then two neighbouring rows swapped, so that a block's rows run back across a column edge.
inline long long swapped_neighbours(int row) {
    if (row % 37 == 5) return row + 1;
    if (row % 37 == 6) return row - 1;
    return row;
}

// Long enough for the coarser summaries to fit into a column: stray gaps now and then, and
// at every invalid cell a step, so that the rows on either side of a gap lie apart.
inline std::string sparse_gaps(int row, int channel) {
    if ((row + 5 * channel) % 3001 == 0) return "1.#IND00";
    if ((row + channel) % 7919 == 0) return "";
    return number(wave(row / 50, channel) + (row % 7) * 0.3 + 15 * ((row + 5 * channel) / 3001 % 2));
}

// Smooth waves of a block, of a few columns and of many in the coarse views: blocks across a
// column edge whose heights never turn, drawn over by both columns or by one only.
inline std::string waves_of_many_lengths(int row, int channel) {
    const double lengths[] = {60, 200, 700};
    return number(20 + 10 * channel + 8 * std::sin(row / lengths[channel]));
}

// Values with decimal commas, as a German instrument writes them beside ';'.
inline std::string comma_cell(int row, int channel) {
    std::string text = untidy_cell(row, channel);
    for (char& c : text)
        if (c == '.') c = ',';
    return text;
}

// Now and then a row longer than one read: its tail is read as a row of its own, without a date.
inline std::string with_long_tail(int row, int channel) {
    std::string text = number(wave(row, channel));
    if (channel == 1 && row % 3001 == 17) text += std::string(40000, ' ');
    return text;
}

inline const LogCase cases[] = {
    {"CRLF line ends", 3, untidy_cell, untidy_line, with_pauses, 80000, "", false, -1, -1, "\r\n"},
    {"carriage returns only", 3, waves_of_many_lengths, no_line, swapped_neighbours, 200000, "", false, -1, -1, "\r"},
    {"decimal commas", 3, comma_cell, no_line, every_second, 90000},
    {"over-long lines", 2, with_long_tail, no_line, every_second, 120000},
    {"long with stray gaps", 2, sparse_gaps, no_line, every_second, 600000},
    {"waves of many lengths", 3, waves_of_many_lengths, no_line, every_second, 400000},
    {"steady", 3, [](int r, int c) { return number(wave(r, c)); }, no_line, every_second, 140000},
    {"untidy cells", 3, untidy_cell, no_line, every_second, 90000},
    {"untidy lines and times", 3, untidy_cell, untidy_line, with_pauses, 80000},
    {"neighbours swapped", 2, [](int r, int c) { return number(wave(r, c)); }, no_line, swapped_neighbours, 90000},
    {"waves, one highlighted", 3, waves_of_many_lengths, no_line, every_second, 400000, "", false, -1, 1},
    {"noisy, one highlighted", 3, [](int r, int c) { return number(wave(r, c) + (r * 7919 % 13) * 0.4); }, no_line, every_second, 100000, "", false, -1, 0},
    {"hidden and highlighted", 4, untidy_cell, no_line, every_second, 70000, "", false, 1, 2},
    {"pairs of an odd count", 5, untidy_cell, no_line, every_second, 40000, "", true},
    {"every line style", 4, untidy_cell, no_line, every_second, 40000, "#1#V#", false, -1, 3},
};

inline std::string log_text(const LogCase& c) {
    std::string text = "Datum;Zeit";
    for (int k = 0; k < c.channels; ++k) {
        char cell[96];
        std::snprintf(cell, sizeof cell, ";K%d#%08X", k, colours[k]);
        text += cell;
        // The style case gives every channel its own style: solid, dash, dot, dash-dot.
        if (*c.header_parts) text += std::string(c.header_parts) + std::to_string(k % 4 + 1 == 4 ? 0 : k % 4 + 1);
    }
    text += c.line_end;
    const Instant start = local_instant(2012, 10, 20);
    for (int r = 0; r < c.rows; ++r) {
        const std::string extra = c.extra_line(r);
        if (extra != "-") text += extra + c.line_end;
        const std::time_t t = static_cast<std::time_t>(start + c.second(r));
        std::tm local{};
        local_tm(t, local);
        char row[64];
        std::snprintf(row, sizeof row, "%d.%d.%d;%d:%02d:%02d", local.tm_mday, local.tm_mon + 1,
                      local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
        text += row;
        for (int k = 0; k < c.channels; ++k) text += ";" + c.cell(r, k);
        text += c.line_end;
    }
    return text;
}

// The pixels of one curve's recorded lines (of all curves' when colour is null), row by row.
using PixelsOf = std::function<std::vector<Colour>(const RecordingSurface& recorded, const Colour* colour, int width, int height)>;

struct Drawing {
    RecordingSurface surface;
    Instant last_instant = 0;
    std::uint64_t bytes = 0;
};

inline Drawing draw(AppState& app, FakeHost& host, const Rect& frame, bool summaries) {
    app.curve_reading.use_summaries = summaries;
    Drawing drawing;
    drawing.surface = RecordingSurface(frame.right + 10, frame.bottom);
    const std::uint64_t before = app.log.log_file->bytes_read();
    render_chart(app, host, drawing.surface, frame, 10);
    drawing.bytes = app.log.log_file->bytes_read() - before;
    drawing.last_instant = app.log.last_instant;
    return drawing;
}

// Every log case at views_per_case views, each drawn row by row and from the summaries.
inline void compare_paths(const PixelsOf& pixels, int views_per_case) {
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
        const Instant span = app.log.last_instant - first;
        const ViewState fitted = app.view;
        for (int v = 0; v < views_per_case; ++v) {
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
            app.view.window_start = v == 0 ? first : first - span / 20 + static_cast<Instant>(std::uniform_real_distribution<double>(0, 1)(random) * span);
            const float ranges[] = {fitted.value_range, 50.0f, 7.0f, -60.0f, 1e5f};
            app.view.value_range = ranges[v % 5];
            app.view.value_offset = v % 3 == 0 ? fitted.value_offset : static_cast<float>(v - 7);
            const ViewState view = app.view;

            const Drawing by_rows = draw(app, host, frame, false);
            app.view = view;
            app.log.last_instant = first + span;
            const Drawing by_summaries = draw(app, host, frame, true);
            ++views;
            if (by_summaries.bytes < by_rows.bytes * 4 / 5) ++views_with_fewer_bytes;
            EXPECT_EQ(by_summaries.last_instant, by_rows.last_instant) << c.name << " view " << v;
            for (int k = -1; k < c.channels; ++k) {
                const Colour* colour = k < 0 ? nullptr : &colours[k];
                const std::vector<Colour> want = pixels(by_rows.surface, colour, width, height);
                const std::vector<Colour> got = pixels(by_summaries.surface, colour, width, height);
                if (want == got) continue;
                int differences = 0;
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        if (want[y * width + x] != got[y * width + x] && differences++ < 3)
                            ADD_FAILURE() << c.name << " view " << v << " (" << width << "x" << height
                                          << ", " << view.seconds_per_pixel << " s/px, start "
                                          << view.window_start - first << "): channel " << k << " (-1: all)"
                                          << " differs at " << x << "," << y;
                EXPECT_EQ(differences, 0) << c.name << " view " << v << " channel " << k;
            }
            app.log.last_instant = first + span;
        }
    }
    // The summaries were taken, not only the raw rows.
    EXPECT_GE(views_with_fewer_bytes, views / 4);
}

}  // namespace kurvilo::test::summary_drawing
