// The Qt application: start-up in the order the window procedure expects, the event loop,
// and the cleanup after it.
#include "platform/qt/qt_app.h"

#include "platform/qt/image_export.h"
#include "platform/qt/main_window.h"

#include <QApplication>

#include <clocale>
#include <filesystem>
#include <string>
#include <system_error>

namespace kurvilo {

namespace {

// POSIX hands over the words as the shell split them; "/TOTAL" is looked for in all of them.
StartupInput startup_input(int argc, char** argv) {
    StartupInput input;
    input.command_items.push_back(QCoreApplication::applicationFilePath().toStdString());
    input.full_command_line = input.command_items.front();
    for (int i = 1; i < argc; ++i) {
        input.command_items.emplace_back(argv[i]);
        input.full_command_line += ' ';
        input.full_command_line += argv[i];
    }
    std::error_code error;
    input.working_directory = std::filesystem::current_path(error).string();
    return input;
}

}  // namespace

int run_qt_app(int argc, char** argv) {
    // The image export draws without a window, so it runs before any exists.
    if (is_export_command(argc, argv)) return run_image_export(argc, argv);

    QApplication app(argc, argv);  // takes Qt's own options out of argv
    // Qt takes the locale from the environment; every file we read or write uses decimal points.
    std::setlocale(LC_NUMERIC, "C");

    AppState state;
    MainWindow window(state, ShellSeams{});
    window.shell().start_up(startup_input(argc, argv));
    window.create();
    window.show();
    const int quit_code = QApplication::exec();
    return window.shell().after_loop(quit_code);
}

}  // namespace kurvilo
