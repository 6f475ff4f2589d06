// The one offscreen Qt application of a test program that paints, made at the first call and
// kept to the end: Qt allows a single application object per process. It is never destroyed:
// as a static it would be destroyed after the font database, which Qt makes after it, and its
// destructor reads that database.
#pragma once

#include <QGuiApplication>

namespace kurvilo::test {

inline QGuiApplication& offscreen_application() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "chart_qt_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    return *application;
}

}  // namespace kurvilo::test
