// libFuzzer target for the window procedure over hostile files: a log and the settings file
// named after it on the command line, then a script of keys, characters, pointer actions,
// context-menu choices, timer expiries, size changes and repaints, all on the fake host, and
// the window's destruction at the end (which writes the settings back).
// Input: byte 0 the number of script steps (each three bytes), the steps, then the settings
// file up to the first zero byte and the log after it (all log when there is no zero byte).
#include "fuzz_files.h"

#include "settings/settings_search.h"
#include "shell/shell.h"
#include "support/fake_host.h"
#include "support/recording_surface.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

using kurvilo::Command;

constexpr kurvilo::Key keys[] = {kurvilo::Key::left, kurvilo::Key::right, kurvilo::Key::up, kurvilo::Key::down,
                                 kurvilo::Key::home, kurvilo::Key::end,   kurvilo::Key::f1};
constexpr char32_t characters[] = {U'+', U'-', U'b', U's', U'h', U'n', U'x', U'\r'};
// The commands of the two context menus.
constexpr Command menu_commands[] = {
    Command::measure_values, Command::whole_file, Command::wider,      Command::narrower,   Command::higher,
    Command::lower,          Command::go_to_date, Command::centre,     Command::back,       Command::all_on,
    Command::all_off,        Command::default_visibility, Command::channel_properties, Command::exclusive, Command{0}};

struct Step {
    std::uint8_t kind, a, b;
};

void run_step(kurvilo::Shell& shell, kurvilo::test::FakeHost& host, kurvilo::AppState& app, const Step& s) {
    const int x = s.a * 4 - 20;
    const int y = s.b * 3 - 20;
    switch (s.kind % 12) {
        case 0:
            shell.on_key_down(keys[s.a % std::size(keys)], {(s.b & 1) != 0, (s.b & 2) != 0});
            break;
        case 1:
            shell.on_char(characters[s.a % std::size(characters)]);
            break;
        case 2:
            shell.on_pointer_move(x, y);
            break;
        case 3:
            shell.on_left_down(x, y);
            break;
        case 4:
            shell.on_left_up(x, y);
            break;
        case 5:
            shell.on_left_double_click(x, y);
            break;
        case 6:
            shell.on_wheel((s.a - 128) * 8);
            break;
        case 7:
            host.popup_choice = static_cast<int>(menu_commands[s.b % std::size(menu_commands)]);
            shell.on_context_menu(s.a % 2 == 0 ? -1 : x, s.a % 2 == 0 ? -1 : y);
            break;
        case 8:
            app.settings.refresh_s = s.b % 3;
            shell.on_timer(s.a % 2 == 0 ? kurvilo::hover_timer_id : kurvilo::refresh_timer_id);
            break;
        case 9:
            host.width = 1 + s.a * 8;
            host.height = 1 + s.b * 6;
            shell.on_size(host.width, host.height);
            break;
        case 10:
            shell.on_command(static_cast<unsigned long>(918 + s.a % 4));  // the arrow buttons
            break;
        default: {
            kurvilo::test::RecordingSurface surface(host.width, host.height);
            shell.on_paint(surface);
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const bool profile_set =
        ::setenv("USERPROFILE", kurvilo::fuzz::scratch_folder().c_str(), 1) == 0 && ::setenv("TZ", "Europe/Berlin", 1) == 0;
    if (!profile_set) std::abort();
    const std::size_t steps = std::min<std::size_t>(data[0] % 48, (size - 1) / 3);
    const std::uint8_t* rest = data + 1 + steps * 3;
    const std::string files(reinterpret_cast<const char*>(rest), size - 1 - steps * 3);
    const std::size_t zero = files.find('\0');
    const std::string settings_text = zero == std::string::npos ? std::string() : files.substr(0, zero);
    const std::string log_text = zero == std::string::npos ? files : files.substr(zero + 1);
    const std::string settings = kurvilo::fuzz::write_input(
        "log.ini", reinterpret_cast<const std::uint8_t*>(settings_text.data()), settings_text.size());
    const std::string log = kurvilo::fuzz::write_input(
        "log.csv", reinterpret_cast<const std::uint8_t*>(log_text.data()), log_text.size());

    kurvilo::AppState app;
    kurvilo::test::FakeHost host;
    kurvilo::ShellSeams seams;
    kurvilo::plug_settings_into(seams.log, settings);
    kurvilo::Shell shell(app, host, seams);
    kurvilo::StartupInput input;
    input.command_items = {kurvilo::fuzz::scratch_folder() + "/kurvilo", log, settings};
    input.full_command_line = input.command_items[0] + " " + log + " " + settings;
    input.working_directory = kurvilo::fuzz::scratch_folder();
    shell.start_up(input);
    host.window = kurvilo::WindowRect{0, 0, 800, 600};
    shell.on_create();
    shell.on_size(host.width, host.height);
    for (std::size_t i = 0; i < steps; ++i) {
        run_step(shell, host, app, {data[1 + i * 3], data[2 + i * 3], data[3 + i * 3]});
    }
    shell.on_destroy();
    shell.after_loop(0);
    return 0;
}
