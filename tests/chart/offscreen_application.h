// The one offscreen Qt application of a test program that paints, made at the first call: Qt
// allows a single application object per process. It is deleted when the tests end, before
// static objects go: as a static itself it would be destroyed after the font database, which
// Qt makes after it, and its destructor reads that database.
#pragma once

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace kurvilo::test {

class OffscreenApplication : public ::testing::Environment {
public:
    QGuiApplication& application() { return *application_; }
    void TearDown() override {
        delete application_;
        application_ = nullptr;
    }

private:
    int argc_ = 1;
    char name_[16] = "chart_qt_tests";
    char* argv_[2] = {name_, nullptr};
    QGuiApplication* application_ = new QGuiApplication(argc_, argv_);
};

inline QGuiApplication& offscreen_application() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // GoogleTest owns the environment and tears it down after the last test.
    static OffscreenApplication* const kept =
        static_cast<OffscreenApplication*>(::testing::AddGlobalTestEnvironment(new OffscreenApplication));
    return kept->application();
}

}  // namespace kurvilo::test
