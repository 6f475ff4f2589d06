// While the chart is drawn, the main window's key presses reach the shell at once and all other
// user input waits: pump() hands the key presses over; pointer, wheel, touch, context-menu and
// close requests, shortcuts, and keys for other windows that existed when the drawing began (an
// open menu), are held and delivered after it, in their order. A file dropped meanwhile is
// taken at once (Qt's drop data is gone once the drop returns) and opened after the drawing.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWindow>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QEvent;
class QKeyEvent;
class QMimeData;

namespace kurvilo {

// The first local file among dropped URLs; empty when there is none (a link from a browser).
QString dropped_file(const QMimeData* data);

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
    // The file last dropped during the drawing, once; empty when none was.
    QString take_dropped_file() { return std::exchange(dropped_, QString()); }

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
    QString dropped_;
};

}  // namespace kurvilo
