// A chart test bench: an application state with an open log, a fake host and a recording
// surface, plus local instants for the Europe/Berlin time zone the tests run in.
#pragma once

#include "chart/render_chart.h"
#include "logdata/log_file.h"
#include "logdata/records.h"
#include "support/fake_host.h"
#include "support/recording_surface.h"

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace kurvilo::test {

struct ChannelSpec {
    std::string name;
    std::string unit = "V";
    Colour colour = 0x0000FF;
    int visible = 1;
};

// Client 800 x 600 as the window hands it over: top +20, right -10; plot 500 high.
inline constexpr Rect window_frame{0, 20, 790, 690};

inline Instant local_instant(int year, int month, int day, int hour = 0, int minute = 0,
                             int second = 0) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

struct ChartBench {
    explicit ChartBench(const std::vector<ChannelSpec>& specs) {
        app.log.log_file = std::make_unique<LogFile>(std::tmpfile());
        app.log.channel_count = static_cast<int>(specs.size());
        app.log.channels.resize(specs.size() + 2);
        for (std::size_t i = 0; i < specs.size(); ++i) {
            Channel& channel = app.log.channels[i];
            channel.name = specs[i].name;
            channel.unit = specs[i].unit;
            channel.colour = specs[i].colour;
            channel.visible = channel.default_visible = specs[i].visible;
        }
        // A year of recording, so that no view of the tests is pulled back by the clamp.
        app.log.first_instant = local_instant(2012, 1, 1);
        app.log.last_instant = local_instant(2013, 1, 1);
        app.view.window_start = app.log.first_instant;
    }

    void render(const Rect& frame = window_frame, int text_unit = 10) {
        surface = RecordingSurface();
        render_chart(app, host, surface, frame, text_unit);
    }

    std::vector<RecordedText> texts_with_font_width(int width) const {
        std::vector<RecordedText> found;
        for (const RecordedText& text : surface.texts)
            if (text.font.width == width) found.push_back(text);
        return found;
    }

    AppState app;
    FakeHost host;
    RecordingSurface surface;
};

}  // namespace kurvilo::test
