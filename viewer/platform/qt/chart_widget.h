// The main window's client area: it shows the chart image, carries the status bar docked over
// its bottom edge and the arrow buttons, and hands pointer, wheel, key and context-menu events
// to the shell in client coordinates.
#pragma once

#include <QImage>
#include <QWidget>

#include <map>

class QAbstractButton;
class QLabel;
class QStatusBar;

namespace kurvilo {

class Shell;

class ChartWidget : public QWidget {
    Q_OBJECT

public:
    ChartWidget(Shell& shell, QWidget* parent);

    // Shows the text and paints it at once, before the event loop runs again.
    void set_status_text(const QString& text);
    QString status_text() const;
    QStatusBar* status_bar() const { return status_bar_; }
    void move_arrow_button(int command, int x, int y);
    QAbstractButton* arrow_button(int command) const;

    // A finished drawing replaces the one shown (and with it any inverted band).
    void show_image(const QImage& image);
    // While a drawing runs, the window shows it as far as it has got; null when none runs.
    void show_drawing(const QImage* drawing);
    // Inverts a rectangle of the shown image in logical pixels.
    void invert_rect(const QRect& rect);
    // What the window shows now (for tests and screenshots).
    const QImage& shown_image() const { return shown_; }

signals:
    void resized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void dock_status_bar();
    // Inside the client area and not over the status bar or a button.
    bool on_own_area(const QPoint& at) const;

    Shell& shell_;
    QStatusBar* status_bar_;
    QLabel* status_label_;
    std::map<int, QAbstractButton*> arrow_buttons_;
    QImage shown_;
    const QImage* drawing_ = nullptr;
};

}  // namespace kurvilo
