// The curves of a long, untidy log drawn through the row index on several threads must cover
// exactly the pixels that a plain reading from the first line gives, row by row, segment by
// segment, as the drawing rules state them, however the log writes its lines. The tests' own
// rasteriser compares the pixels, so that this runs in every build.
#include "chart_fixture.h"
#include "support/test_raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <random>
#include <sstream>

namespace kurvilo::test {
namespace {

constexpr int channels = 3;
// The lowest byte is red, so 0x0000FF is the red curve that the header cell A#000000FF asks for.
constexpr Colour colours[channels] = {0x0000FF, 0xFF0000, 0x00A000};

// How a log's lines are written.
struct LineForm {
    const char* name;
    const char* line_end;
    bool commas_everywhere;  // else in channel B only
    bool long_rows;          // now and then a row longer than one read
};

const LineForm line_forms[] = {
    {"line feeds", "\n", false, false},
    {"CRLF", "\r\n", false, false},
    {"carriage returns only", "\r", false, false},
    {"decimal commas everywhere", "\n", true, false},
    {"over-long rows", "\n", false, true},
};

// Rows a second apart with noisy values, decimal commas, invalid and empty cells, blank lines,
// a line without a date, rows out of order and one stray row far in the future.
std::string untidy_log(const LineForm& form) {
    std::mt19937 random(11);
    const std::string end = form.line_end;
    std::string log = "Datum;Zeit;A#000000FF;B#00FF0000;C#0000A000" + end;
    for (int i = 0; i < 30000; ++i) {
        int second = i;
        if (i % 7919 == 0) second = i - 500;           // out of order
        if (i == 20011) second = 200000;               // stray
        if (i % 5003 == 0) log += end;                      // blank line
        if (i % 6007 == 0) log += "kaputt;x;1;2;3" + end;  // no date
        char row[160];
        std::snprintf(row, sizeof row, "%02d.10.2012;%02d:%02d:%02d", 20 + second / 86400,
                      second / 3600 % 24, second / 60 % 60, second % 60);
        log += row;
        for (int c = 0; c < channels; ++c) {
            const double value = 20 + 10 * c + 8 * std::sin(i / (300.0 + 50 * c)) +
                                 static_cast<double>(random() % 1000) / 500.0;
            if ((i + c) % 997 == 0) {
                log += ";1.#IND00";
            } else if ((i + 3 * c) % 1499 == 0) {
                log += ";";
            } else {
                std::snprintf(row, sizeof row, ";%.3f", value);
                for (char* p = row; *p; ++p) if (*p == '.' && (c == 1 || form.commas_everywhere)) *p = ',';
                log += row;
            }
        }
        if (form.long_rows && i % 4001 == 7) log += std::string(40000, ' ');
        log += end;
    }
    return log;
}

struct Segment {
    int x0, y0, x1, y1;
    Colour colour;
};

// The rows as fgets(buffer, 32766, stream) of a text stream reads them: at most 32765 characters
// a read, a carriage return before a line feed dropped, carriage returns alone as line ends in a
// file without a line feed; a last line without its end is no row.
std::vector<std::string> plain_lines(const std::string& log) {
    constexpr std::size_t most = 32765;
    const char end = log.find('\n') == std::string::npos && log.find('\r') != std::string::npos ? '\r' : '\n';
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < log.size()) {
        const std::size_t found = log.find(end, at);
        if (found != std::string::npos) {
            const std::size_t length = found - at - (end == '\n' && found > at && log[found - 1] == '\r' ? 1 : 0);
            if (length < most) {
                lines.push_back(log.substr(at, length));
                at = found + 1;
                continue;
            }
        }
        if (log.size() - at < most) break;
        lines.push_back(log.substr(at, most));
        at += most;
    }
    return lines;
}

// The drawing rules read from the first line: anchor row, value rule, gaps, the right edge.
std::vector<Segment> plain_reading(const std::string& log, const ViewState& view) {
    const int plot_left = 100, plot_bottom = 520, height = 500, right = 790;
    const std::vector<std::string> lines = plain_lines(log);
    std::size_t next_line = 1;  // after the header
    struct Row {
        long long instant;
        double y[channels];
        bool invalid[channels];
    };
    auto read_row = [&](const std::string& text) {
        Row row{};
        int d = 0, mo = 0, yr = 0, h = 0, mi = 0, s = 0;
        std::sscanf(text.c_str(), "%d.%d.%d;%d:%d:%d", &d, &mo, &yr, &h, &mi, &s);
        std::tm tm{};
        tm.tm_mday = d, tm.tm_mon = mo - 1, tm.tm_year = yr - 1900;
        tm.tm_hour = h, tm.tm_min = mi, tm.tm_sec = s, tm.tm_isdst = -1;
        row.instant = d == 0 ? -1 : static_cast<long long>(std::mktime(&tm));
        std::string translated = text;
        for (char& c : translated) if (c == ',') c = '.';
        std::vector<std::string> cells;
        std::stringstream split(translated);
        for (std::string cell; std::getline(split, cell, ';');) cells.push_back(cell);
        for (int c = 0; c < channels; ++c) {
            const std::string cell = c + 2 < static_cast<int>(cells.size()) ? cells[c + 2] : "";
            char* end = nullptr;
            const double a = std::strtod(cell.c_str(), &end);
            row.invalid[c] = end == cell.c_str() || cell.find("#IN") != std::string::npos ||
                             row.instant == -1;
            row.y[c] = height * (a - view.value_offset) / view.value_range;
        }
        return row;
    };
    auto column = [&](long long instant) {
        return static_cast<int>(std::trunc(seconds_of(Instant(instant) - view.window_start) / view.seconds_per_pixel +
                                           plot_left));
    };

    Row anchor{};
    bool have_anchor = false;
    std::vector<Row> drawn;
    while (next_line < lines.size()) {
        const Row row = read_row(lines[next_line++]);
        if (Instant(row.instant) < view.window_start) {
            anchor = row;
            have_anchor = true;
            continue;
        }
        if (!have_anchor) anchor = row;
        else drawn.push_back(row);
        break;
    }
    std::vector<Segment> segments;
    Row previous = anchor;
    auto next_row = [&](Row& row) {
        if (!drawn.empty()) {
            row = drawn.back();
            drawn.clear();
            return true;
        }
        if (next_line == lines.size()) return false;
        row = read_row(lines[next_line++]);
        return true;
    };
    for (Row row; next_row(row);) {
        const int x0 = column(previous.instant), x1 = column(row.instant);
        for (int c = 0; c < channels; ++c) {
            const int y0 = plot_bottom - static_cast<int>(std::trunc(previous.y[c]));
            const int y1 = plot_bottom - static_cast<int>(std::trunc(row.y[c]));
            if ((x0 != x1 || y0 != y1) && !previous.invalid[c] && !row.invalid[c])
                segments.push_back({x0, y0, x1, y1, colours[c]});
        }
        previous = row;
        if (x0 >= right) break;
    }
    return segments;
}

// The pixels of one curve inside the plot's clip, by the tests' own rasteriser.
TestRaster rasterised(const std::vector<Segment>& segments, Colour colour) {
    TestRaster raster(800, 690);
    for (const Segment& s : segments)
        if (s.colour == colour)
            raster.draw({s.x0, s.y0, s.x1, s.y1, Pen{PenStyle::solid, 1, colour}, Rect{100, 20, 790, 522}, 0});
    return raster;
}

TEST(CurveReading, ThreadsAndRowIndexGiveThePixelsOfAPlainReading) {

    for (const LineForm& form : line_forms) {
        const std::string log = untidy_log(form);
        for (const auto& [start, seconds_per_pixel] :
             {std::pair{3000, 20.0}, std::pair{15500, 3.0}, std::pair{0, 40.0}, std::pair{4000, 0.25},
              std::pair{29000, 1.0}}) {
            AppState app;
            FakeHost host;
            open_fixture_log(app, host, log, std::string(form.name) + ".csv");
            ASSERT_TRUE(app.log.log_file);
            app.view.value_range = 60;
            app.view.value_offset = 5;
            app.view.seconds_per_pixel = seconds_per_pixel;
            app.view.window_start = local_instant(2012, 10, 20) + start;
            RecordingSurface surface;
            render_chart(app, host, surface, window_frame, 10);

            std::vector<Segment> drawn;
            for (const RecordedLine& line : surface.lines)
                for (const Colour colour : colours)
                    if (line.pen.colour == colour) drawn.push_back({line.x0, line.y0, line.x1, line.y1, colour});
            const std::vector<Segment> expected = plain_reading(log, app.view);
            for (const Colour colour : colours) {
                const TestRaster got = rasterised(drawn, colour);
                const TestRaster want = rasterised(expected, colour);
                int differences = 0;
                for (int y = 0; y < got.height(); ++y)
                    for (int x = 0; x < got.width(); ++x)
                        if (got.at(x, y) != want.at(x, y) && differences++ < 3)
                            ADD_FAILURE() << form.name << ", view from second " << start << ": pixel " << x << ","
                                          << y << " of colour " << std::hex << colour << std::dec;
                EXPECT_EQ(differences, 0) << form.name << ", view from second " << start << ", " << drawn.size()
                                          << " lines drawn, " << expected.size() << " segments";
            }
        }
    }
}

}  // namespace
}  // namespace kurvilo::test
