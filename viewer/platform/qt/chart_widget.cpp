// Event translation of the client area. Qt grabs the pointer while a button is held and hands
// events that the status bar or a button ignore on to their parent; the chart sees neither:
// pointer events outside its own uncovered area are not passed on, so a drag released outside
// continues until a release inside. Wheel turns and context-menu requests reach the chart from
// anywhere in the window.
#include "platform/qt/chart_widget.h"

#include "platform/qt/arrow_buttons.h"
#include "platform/qt/key_translation.h"
#include "shell/shell.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QWheelEvent>

namespace kurvilo {

ChartWidget::ChartWidget(Shell& shell, QWidget* parent)
    : QWidget(parent), shell_(shell), status_bar_(new QStatusBar(this)), status_label_(new QLabel(status_bar_)) {
    setObjectName(QStringLiteral("client_area"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    status_bar_->setObjectName(QStringLiteral("status_bar"));
    status_bar_->setSizeGripEnabled(true);
    status_bar_->setAutoFillBackground(true);
    status_bar_->addWidget(status_label_, 1);
    arrow_buttons_ = create_arrow_buttons(this, [this](int command) { shell_.on_command(static_cast<unsigned long>(command)); });
}

// Painted at once: the texts that ask the user to wait are set just before long work that
// keeps the event loop from painting them.
void ChartWidget::set_status_text(const QString& text) {
    status_label_->setText(text);
    if (status_label_->isVisible()) status_label_->repaint();
}

QString ChartWidget::status_text() const { return status_label_->text(); }

void ChartWidget::move_arrow_button(int command, int x, int y) {
    if (QAbstractButton* button = arrow_button(command)) {
        button->move(x, y);
        button->update();
    }
}

QAbstractButton* ChartWidget::arrow_button(int command) const {
    const auto found = arrow_buttons_.find(command);
    return found == arrow_buttons_.end() ? nullptr : found->second;
}

void ChartWidget::show_image(const QImage& image) {
    shown_ = image;
    update();
}

void ChartWidget::show_drawing(const QImage* drawing) {
    drawing_ = drawing;
    update();
}

void ChartWidget::invert_rect(const QRect& rect) {
    if (shown_.isNull() || rect.isEmpty()) return;
    QPainter painter(&shown_);
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.fillRect(rect, Qt::white);
    painter.end();
    update(rect);
}

void ChartWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QColor background = palette().color(QPalette::Base);
    painter.fillRect(event->rect(), background);
    painter.drawImage(QPoint(0, 0), drawing_ != nullptr ? *drawing_ : shown_);
}

void ChartWidget::dock_status_bar() {
    const int height = status_bar_->sizeHint().height();
    status_bar_->setGeometry(0, this->height() - height, width(), height);
}

void ChartWidget::resizeEvent(QResizeEvent* /*event*/) {
    dock_status_bar();
    shell_.on_size(width(), height());
    emit resized();
}

bool ChartWidget::on_own_area(const QPoint& at) const { return rect().contains(at) && childAt(at) == nullptr; }

void ChartWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (on_own_area(at)) shell_.on_pointer_move(at.x(), at.y());
}

void ChartWidget::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton && on_own_area(at)) shell_.on_left_down(at.x(), at.y());
}

void ChartWidget::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    KeyModifiers modifiers;
    modifiers.shift = event->modifiers().testFlag(Qt::ShiftModifier);
    modifiers.ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    if (event->button() == Qt::LeftButton && on_own_area(at)) shell_.on_left_up(at.x(), at.y(), modifiers);
}

void ChartWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton && on_own_area(at)) shell_.on_left_double_click(at.x(), at.y());
}

void ChartWidget::wheelEvent(QWheelEvent* event) {
    // Vertical turns only, 120 per notch and positive away from the user, as Windows sends them.
    // With Ctrl held the turn zooms the values around the pointer.
    const int delta = event->angleDelta().y();
    if (delta != 0)
        shell_.on_wheel(delta, event->modifiers().testFlag(Qt::ControlModifier), event->position().toPoint().y());
}

void ChartWidget::contextMenuEvent(QContextMenuEvent* event) {
    // The menu key carries no position; the window it imitates then reports -1, -1.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        shell_.on_context_menu(-1, -1);
    } else {
        shell_.on_context_menu(event->globalPos().x(), event->globalPos().y());
    }
}

void ChartWidget::keyPressEvent(QKeyEvent* event) {
    if (!deliver_key_press(shell_, *event)) event->ignore();
}

}  // namespace kurvilo
