// While the chart is drawn, the main window's key presses reach the shell at once and all other
// user input waits: pump() hands the key presses over; pointer, wheel, touch and close requests,
// and keys for other windows that existed when the drawing began (an open menu), are held and
// delivered after it, in their order.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

#include <functional>
#include <memory>
#include <vector>

class QEvent;
class QKeyEvent;

namespace kurvilo {

class DrawingInputGate : public QObject {
public:
    explicit DrawingInputGate(std::function<void(const QKeyEvent&)> on_key_press);

    // Starts holding input; a box opened during the drawing (the key help) still gets its own.
    void begin(QWindow* main_window);
    // Stops holding and posts the held events again.
    void end();
    bool active() const { return active_; }
    // Dispatches waiting events now; true when a key press was among them.
    bool pump();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool held_window(const QObject* watched) const;

    std::function<void(const QKeyEvent&)> on_key_press_;
    bool active_ = false;
    bool key_pressed_ = false;
    QPointer<QWindow> main_window_;
    std::vector<QPointer<QWindow>> windows_;
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> held_;
};

}  // namespace kurvilo
