// The Qt application: creates the main window and runs the event loop.
#include "platform/qt/qt_app.h"

#include "platform/qt/image_export.h"

#include <QApplication>
#include <QFileInfo>
#include <QMainWindow>
#include <QStatusBar>

#include <clocale>

namespace kurvilo {

int run_qt_app(int argc, char** argv) {
    // The image export draws without a window, so it runs before any exists.
    if (is_export_command(argc, argv)) return run_image_export(argc, argv);

    QApplication app(argc, argv);
    // Qt takes the locale from the environment; every file we read or write uses decimal points.
    std::setlocale(LC_NUMERIC, "C");

    QMainWindow window;
    window.resize(800, 600);
    const QStringList args = app.arguments();
    window.setWindowTitle(args.size() > 1 ? QFileInfo(args[1]).filePath() + " - Kurvilo"
                                          : QStringLiteral("keine Datei - Kurvilo"));
    window.statusBar()->showMessage(QStringLiteral("keine Datei geladen!"));
    window.show();
    return app.exec();
}

}  // namespace kurvilo
