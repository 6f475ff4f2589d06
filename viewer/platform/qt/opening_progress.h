// The progress of a long first scan in the status bar: a bar with the share read, the time
// left and "Abbrechen". While it lives it holds the user's input to the whole program, except
// a click on its button and the Escape key, which stop the opening; painting goes on.
#pragma once

#include <QObject>

#include <cstdint>

class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;

namespace kurvilo {

class OpeningProgress : public QObject {
public:
    explicit OpeningProgress(QStatusBar* status_bar);
    ~OpeningProgress() override;

    // Shows how far the scan got and hands the program its waiting events; false once the
    // opening was stopped.
    bool show_progress(std::uint64_t done, std::uint64_t total, std::int64_t elapsed_ms);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QStatusBar* status_bar_;
    QProgressBar* bar_;
    QLabel* time_left_;
    QPushButton* cancel_;
    bool cancelled_ = false;
};

}  // namespace kurvilo
