// A chart test bench: an application state with an open log, a fake host, a recording surface,
// and channel specs for writing the logs it charts.
#pragma once

#include "chart/render_chart.h"
#include "log_fixture.h"
#include "logdata/log_file.h"
#include "logdata/records.h"
#include "support/fake_host.h"
#include "support/portable.h"
#include "support/recording_surface.h"

#include <cstdio>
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

// The header cell of a channel: name, colour, visibility and unit.
inline std::string header_cell(const ChannelSpec& spec) {
    char cell[400];
    std::snprintf(cell, sizeof cell, "%s#%08X#%d#%s", spec.name.c_str(), spec.colour, spec.visible,
                  spec.unit.c_str());
    return cell;
}

struct ChartBench {
    // Opens a log of the channels whose rows span 2012 (so that no view of the tests is pulled
    // back by the clamp) and starts from the default view at its first row.
    explicit ChartBench(const std::vector<ChannelSpec>& specs) {
        std::string header = "Datum;Zeit";
        std::string values;
        for (const ChannelSpec& spec : specs) {
            header += ";" + header_cell(spec);
            values += ";0";
        }
        open_fixture_log(app, host, header + "\n01.01.2012;00:00:00" + values +
                                        "\n01.01.2013;00:00:00" + values + "\n");
        app.view = ViewState();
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
