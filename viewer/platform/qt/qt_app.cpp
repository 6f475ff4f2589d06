// The Qt application: start-up in the order the window procedure expects, the event loop,
// and the cleanup after it.
#include "platform/qt/qt_app.h"

#include "platform/qt/image_export.h"
#include "platform/qt/main_window.h"
#include "shell/command_line.h"
#include "shell/export_request.h"
#include "shell/program_options.h"
#include "shell/program_start.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace kurvilo {

namespace {

#ifdef _WIN32
// The command-line text after the program's name, as WinMain receives it: the name ends at
// its closing quote or at the first blank, and the blanks after it are skipped.
std::wstring text_after_program_name(const std::wstring& line) {
    std::size_t at = 0;
    if (!line.empty() && line[0] == L'"') {
        const std::size_t close = line.find(L'"', 1);
        at = close == std::wstring::npos ? line.size() : close + 1;
    } else {
        at = line.find_first_of(L" \t");
        if (at == std::wstring::npos) at = line.size();
    }
    while (at < line.size() && (line[at] == L' ' || line[at] == L'\t')) ++at;
    return line.substr(at);
}

// Windows hands over one text, split into items the viewer's own way.
StartupInput startup_input(int /*argc*/, char** /*argv*/) {
    StartupInput input;
    const std::string program = QDir::toNativeSeparators(QCoreApplication::applicationFilePath()).toStdString();
    const std::wstring line = GetCommandLineW();
    input.command_items = without_toolkit_options(
        split_command_line(program, QString::fromStdWString(text_after_program_name(line)).toStdString()));
    input.full_command_line = QString::fromStdWString(line).toStdString();
    input.working_directory = working_directory();
    return input;
}
#else
// POSIX hands over the words as the shell split them; "/TOTAL" is looked for in all of them.
StartupInput startup_input(int argc, char** argv) {
    StartupInput input;
    std::vector<std::string> items{QCoreApplication::applicationFilePath().toStdString()};
    input.full_command_line = items.front();
    for (int i = 1; i < argc; ++i) {
        items.emplace_back(argv[i]);
        input.full_command_line += ' ';
        input.full_command_line += argv[i];
    }
    input.command_items = without_toolkit_options(items);
    input.working_directory = working_directory();
    return input;
}
#endif

// The viewer speaks German whatever the desktop's language, so Qt's own dialogs (colour, font,
// file and print choosers) get their German texts too when the translations are installed.
// The Windows build carries them in its resources: its Qt has no installed folder.
void install_german_qt_texts(QApplication& app, QTranslator& translator) {
    if (translator.load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        translator.load(QStringLiteral("qtbase_de"), QStringLiteral(":/translations")))
        app.installTranslator(&translator);
}

}  // namespace

int run_qt_app(int argc, char** argv) {
    // Qt's own options are Qt's, on every platform: the viewer reads the other words.
    std::vector<std::string> words = without_toolkit_options(std::vector<std::string>(argv, argv + argc));
    if (!words.empty()) words.erase(words.begin());
    switch (info_option(words)) {
    case InfoOption::version: std::fputs(version_text().c_str(), stdout); return 0;
    case InfoOption::help: std::fputs(help_text().c_str(), stdout); return 0;
    case InfoOption::none: break;
    }
    // The image export draws without a window, so it runs before any exists.
    if (asks_for_export(words)) return run_image_export(words, argc, argv);

    QApplication app(argc, argv);  // takes Qt's own options out of argv
    // Qt takes the locale from the environment; every file we read or write uses decimal points.
    std::setlocale(LC_NUMERIC, "C");
    QTranslator qt_texts;
    install_german_qt_texts(app, qt_texts);

    const StartupInput input = startup_input(argc, argv);
    AppState state;
    MainWindow window(state, program_seams(input));
    window.shell().start_up(input);
    window.create();
    const int quit_code = QApplication::exec();
    return window.shell().after_loop(quit_code);
}

}  // namespace kurvilo
