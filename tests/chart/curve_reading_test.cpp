// The curves of a long, untidy log drawn through the row index on several threads must cover
// exactly the pixels that a plain reading from the first line gives, row by row, segment by
// segment, as the drawing rules state them.
#include "chart_fixture.h"
#include "offscreen_application.h"

#include <QImage>
#include <QPainter>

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
constexpr Colour colours[channels] = {0x0000FF, 0xFF0000, 0x00A000};

// Rows a second apart with noisy values, decimal commas, invalid and empty cells, blank lines,
// a line without a date, rows out of order and one stray row far in the future.
std::string untidy_log() {
    std::mt19937 random(11);
    std::string log = "Datum;Zeit;A#000000FF;B#00FF0000;C#0000A000\n";
    for (int i = 0; i < 30000; ++i) {
        int second = i;
        if (i % 7919 == 0) second = i - 500;           // out of order
        if (i == 20011) second = 200000;               // stray
        if (i % 5003 == 0) log += "\n";                // blank line
        if (i % 6007 == 0) log += "kaputt;x;1;2;3\n";  // no date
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
                for (char* p = row; *p; ++p) if (*p == '.' && c == 1) *p = ',';
                log += row;
            }
        }
        log += "\n";
    }
    return log;
}

struct Segment {
    int x0, y0, x1, y1;
    Colour colour;
};

// The drawing rules read from the first line: anchor row, value rule, gaps, the right edge.
std::vector<Segment> plain_reading(const std::string& log, const ViewState& view) {
    const int plot_left = 100, plot_bottom = 520, height = 500, right = 790;
    std::istringstream in(log);
    std::string line;
    std::getline(in, line);  // header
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
    while (std::getline(in, line)) {
        const Row row = read_row(line);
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
        if (!std::getline(in, line)) return false;
        row = read_row(line);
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

// The pixels of one curve (curves may cross, and which lies on top is not the question here).
QImage rasterised(const std::vector<Segment>& segments, Colour colour) {
    QImage image(800, 690, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setClipRect(QRect(100, 20, 690, 502));
    for (const Segment& s : segments) {
        if (s.colour != colour) continue;
        painter.setPen(QPen(QColor(s.colour & 0xFF, (s.colour >> 8) & 0xFF, s.colour >> 16), 1,
                            Qt::SolidLine, Qt::SquareCap));
        painter.drawLine(std::clamp(s.x0, -5000, 5000), s.y0, std::clamp(s.x1, -5000, 5000), s.y1);
    }
    return image;
}

TEST(CurveReading, ThreadsAndRowIndexGiveThePixelsOfAPlainReading) {
    offscreen_application();

    const std::string log = untidy_log();
    for (const auto& [start, seconds_per_pixel] :
         {std::pair{3000, 20.0}, std::pair{15500, 3.0}, std::pair{0, 40.0}, std::pair{4000, 0.25},
          std::pair{29000, 1.0}}) {
        AppState app;
        FakeHost host;
        open_fixture_log(app, host, log);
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
            const QImage got = rasterised(drawn, colour);
            const QImage want = rasterised(expected, colour);
            int differences = 0;
            for (int y = 0; y < got.height(); ++y)
                for (int x = 0; x < got.width(); ++x)
                    if (got.pixel(x, y) != want.pixel(x, y) && differences++ < 3)
                        ADD_FAILURE() << "view from second " << start << ": pixel " << x << ","
                                      << y << " of colour " << std::hex << colour << std::dec;
            EXPECT_EQ(differences, 0) << "view from second " << start << ", " << drawn.size()
                                      << " lines drawn, " << expected.size() << " segments";
        }
    }
}

}  // namespace
}  // namespace kurvilo::test
