// The curves drawn from the summaries beside the row index must cover exactly the pixels of the
// plain drawing row by row: a table of untidy logs, each drawn at many random views, every
// curve's recorded lines rasterised on an image of its own, and all of them together: where
// curves cross, the later one in the legend lies on top either way. The rasteriser is given:
// the tests' own (in every build) or the window's painter.
#pragma once

#include "chart_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    const double lengths[] = {60, 200, 700, 130};
    return number(20 + 10 * channel + 8 * std::sin(row / lengths[channel % 4]));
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

// Pairs whose channels move against each other: each sum is a small quick wave, whose
// extremes the channels' own extremes bound only loosely.
inline std::string opposed_pairs(int row, int channel) {
    const double slow = 10 * std::sin(row / (900.0 + 400 * (channel / 2)));
    const double quick = 3 * std::sin(row / (40.0 + 30 * (channel / 2)));
    return number(channel % 2 == 0 ? 30 + slow : 10 - slow + quick);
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
    {"pairs of an even count, styled, one highlighted", 4, waves_of_many_lengths, no_line, every_second, 40000, "#1#V#", true, -1, 2},
    {"pairs moving against each other", 4, opposed_pairs, no_line, every_second, 60000, "", true},
    {"waves, dashed, dotted, dash-dot", 3, waves_of_many_lengths, no_line, swapped_neighbours, 300000, "#1#V#", false, -1, 1},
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
        const std::time_t t = static_cast<std::time_t>(whole_seconds(start) + c.second(r));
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

// The recorded lines with every pen solid.
inline RecordingSurface as_solid(const RecordingSurface& recorded) {
    RecordingSurface solid = recorded;
    for (RecordedLine& line : solid.lines) line.pen.style = PenStyle::solid;
    return solid;
}

// The recorded lines but those in the colours.
inline RecordingSurface without_colours(const RecordingSurface& recorded, const std::vector<Colour>& dropped) {
    RecordingSurface kept = recorded;
    std::erase_if(kept.lines, [&dropped](const RecordedLine& line) {
        return std::find(dropped.begin(), dropped.end(), line.pen.colour) != dropped.end();
    });
    return kept;
}

// Pixels of a that are not white and have no pixel of their colour in b within one pixel.
inline int pixels_not_near(const std::vector<Colour>& a, const std::vector<Colour>& b, int width, int height) {
    int count = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Colour colour = a[y * width + x];
            if (colour == 0xFFFFFF) continue;
            bool near = false;
            for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, height - 1) && !near; ++ny)
                for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, width - 1) && !near; ++nx)
                    near = b[ny * width + nx] == colour;
            count += !near;
        }
    }
    return count;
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
        const std::int64_t span = whole_seconds(app.log.last_instant - first);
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
            // Styled curves (dashed, dotted) are drawn from the summaries in a look of their
            // own: drawn solid, each covers the row-by-row curve's pixels within one pixel, and
            // the other way round. The solid curves' pixels are equal, one by one and together.
            std::vector<Colour> styled;
            for (const RecordedLine& line : by_rows.surface.lines)
                if (line.pen.style != PenStyle::solid &&
                    std::find(styled.begin(), styled.end(), line.pen.colour) == styled.end())
                    styled.push_back(line.pen.colour);
            const auto is_styled = [&styled](Colour colour) {
                return std::find(styled.begin(), styled.end(), colour) != styled.end();
            };
            const std::string where = std::string(c.name) + " view " + std::to_string(v) + " (" + std::to_string(width) +
                                      "x" + std::to_string(height) + ", " + std::to_string(view.seconds_per_pixel) +
                                      " s/px, start " + std::to_string(seconds_of(view.window_start - first)) + ")";
            for (int k = 0; k < c.channels; ++k) {
                if (!is_styled(colours[k])) continue;
                const std::vector<Colour> want = pixels(as_solid(by_rows.surface), &colours[k], width, height);
                const std::vector<Colour> got = pixels(as_solid(by_summaries.surface), &colours[k], width, height);
                EXPECT_EQ(pixels_not_near(got, want, width, height), 0) << where << ": styled channel " << k;
                EXPECT_EQ(pixels_not_near(want, got, width, height), 0) << where << ": styled channel " << k;
            }
            const RecordingSurface rows_solid = without_colours(by_rows.surface, styled);
            const RecordingSurface summaries_solid = without_colours(by_summaries.surface, styled);
            for (int k = -1; k < c.channels; ++k) {
                if (k >= 0 && is_styled(colours[k])) continue;
                const Colour* colour = k < 0 ? nullptr : &colours[k];
                const std::vector<Colour> want = pixels(rows_solid, colour, width, height);
                const std::vector<Colour> got = pixels(summaries_solid, colour, width, height);
                if (want == got) continue;
                int differences = 0;
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        if (want[y * width + x] != got[y * width + x] && differences++ < 3)
                            ADD_FAILURE() << where << ": channel " << k << " (-1: all solid ones)"
                                          << " differs at " << x << "," << y;
                EXPECT_EQ(differences, 0) << where << " channel " << k;
            }
            app.log.last_instant = first + span;
        }
    }
    // The summaries were taken, not only the raw rows.
    EXPECT_GE(views_with_fewer_bytes, views / 4);
}

}  // namespace kurvilo::test::summary_drawing
