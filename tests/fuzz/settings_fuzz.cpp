// libFuzzer target for the settings file reader: the input is a settings file. It is read
// and taken into the records, the window rectangle it names is fitted to a desktop, and the
// settings written from those records must read back to the same text.
#include "fuzz_files.h"

#include "logdata/records.h"
#include "platform/console_host.h"
#include "platform/window_geometry.h"
#include "settings/settings_file.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = kurvilo::fuzz::write_input("kurvilo.ini", data, size);
    kurvilo::ConsoleHost host(800, 600);
    kurvilo::AppState app;
    if (!kurvilo::load_settings(app, host, path)) std::abort();  // a regular file always reads

    const kurvilo::Settings& s = app.settings;
    const kurvilo::WindowRect rect{s.window_left, s.window_top, s.window_right, s.window_bottom};
    const kurvilo::WindowGeometry g = kurvilo::fit_window_rect(rect, {0, 0, 1920, 1080}, {0, 0, 1920, 1080});
    const int grip = std::min(g.width, kurvilo::window_grip);
    if (g.width < kurvilo::window_size_min || g.width > kurvilo::window_size_max ||
        g.height < kurvilo::window_size_min || g.height > kurvilo::window_size_max ||
        g.x + g.width < grip || g.x > 1920 - grip || g.y < 0 || g.y > 1080 - kurvilo::window_grip) {
        std::abort();
    }

    // What is written from the records reads back into the same records.
    app.log.file_path = app.settings.recorded_file_path;
    const std::string written = kurvilo::format_settings(app, rect);
    kurvilo::AppState again;
    kurvilo::take_settings_lines(again, host, lines_of(written));
    again.log.file_path = again.settings.recorded_file_path;
    if (kurvilo::format_settings(again, rect) != written) std::abort();
    return 0;
}
