// The small modal window shown while a converter runs longer than a second: the raw file's
// name, the time elapsed and "Abbrechen". It lives only while the converter runs; the
// waiting loop updates it and hands it the events it needs to repaint and to be clicked.
#pragma once

#include <QDialog>

#include <cstdint>

class QLabel;

namespace kurvilo {

class ConverterProgress : public QDialog {
    Q_OBJECT

public:
    ConverterProgress(QWidget* owner, const QString& raw_name);

    void show_elapsed(std::int64_t elapsed_ms, std::uint64_t written);
    // "Abbrechen" or the close box was used.
    bool cancelled() const { return cancelled_; }

protected:
    // The close box stops the converter as "Abbrechen" does.
    void reject() override;
    // Escape does nothing, as in the viewer's other dialogs.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* elapsed_;
    bool cancelled_ = false;
};

}  // namespace kurvilo
