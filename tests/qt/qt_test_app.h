// The one QApplication of a Qt test program, created on first use and always offscreen so
// that the tests behave alike with or without a display.
#pragma once

#include <QApplication>

namespace kurvilo::test {

inline QApplication& qt_test_app() {
    static int argc = 1;
    static char name[] = "kurvilo_qt_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

}  // namespace kurvilo::test
