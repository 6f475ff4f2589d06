// The status bar's progress of a long opening, and the input it holds meanwhile.
#include "platform/qt/opening_progress.h"

#include "platform/qt/held_input.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

namespace kurvilo {

namespace {

// Every input of the user: what a busy window holds, keys and drops.
bool is_user_input(QEvent::Type type) {
    return is_held_input(type) || type == QEvent::KeyPress || type == QEvent::KeyRelease ||
           type == QEvent::ShortcutOverride || type == QEvent::Drop;
}

}  // namespace

OpeningProgress::OpeningProgress(QStatusBar* status_bar)
    : status_bar_(status_bar), bar_(new QProgressBar(status_bar)), time_left_(new QLabel(status_bar)),
      cancel_(new QPushButton(QStringLiteral("Abbrechen"), status_bar)) {
    bar_->setRange(0, 1000);
    bar_->setObjectName(QStringLiteral("opening_progress"));
    cancel_->setObjectName(QStringLiteral("opening_cancel"));
    status_bar_->addPermanentWidget(time_left_);
    status_bar_->addPermanentWidget(bar_);
    status_bar_->addPermanentWidget(cancel_);
    QObject::connect(cancel_, &QPushButton::clicked, [this] { cancelled_ = true; });
    qApp->installEventFilter(this);
}

OpeningProgress::~OpeningProgress() {
    qApp->removeEventFilter(this);
    for (QWidget* widget : {static_cast<QWidget*>(time_left_), static_cast<QWidget*>(bar_), static_cast<QWidget*>(cancel_)}) {
        status_bar_->removeWidget(widget);
        delete widget;
    }
}

bool OpeningProgress::show_progress(std::uint64_t done, std::uint64_t total, std::int64_t elapsed_ms) {
    const double share = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 0.0;
    bar_->setValue(static_cast<int>(share * 1000));
    bar_->setFormat(QStringLiteral("%1 %").arg(static_cast<int>(share * 100)));
    if (share > 0.01) {
        const auto left_s = static_cast<long long>(static_cast<double>(elapsed_ms) * (1 - share) / share / 1000 + 0.5);
        time_left_->setText(QStringLiteral("noch %1 s").arg(left_s));
    }
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    return !cancelled_;
}

bool OpeningProgress::eventFilter(QObject* watched, QEvent* event) {
    // Judged where Qt hands the input to a widget: a window passes it on to the widget under the
    // pointer or with the focus, which may be the button.
    if (!watched->isWidgetType() || !is_user_input(event->type())) return false;
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        cancelled_ = true;
        return true;
    }
    // Only the button gets its clicks; everything else waits for nothing and is dropped.
    if (watched == cancel_ && event->type() != QEvent::Close && event->type() != QEvent::Drop) return false;
    return true;
}

}  // namespace kurvilo
