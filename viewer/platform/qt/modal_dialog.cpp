// Escape closes a dialog as its close box does: nothing is stored and the result is 0. QDialog
// would do so too, but only while a button has not taken the key for itself.
#include "platform/qt/modal_dialog.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QKeySequence>

namespace kurvilo {

ModalDialog::ModalDialog(QWidget* parent) : QDialog(parent) { setModal(true); }

void ModalDialog::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        done(0);
        return;
    }
    QDialog::keyPressEvent(event);
}

QSize ModalDialog::dialog_units(int width, int height) const {
    // The dialog base unit: the average width of the Latin letters and the font's height.
    const QFontMetrics metrics(font());
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const int base_x = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
    const int base_y = metrics.height();
    return {(width * base_x + 2) / 4, (height * base_y + 4) / 8};
}

}  // namespace kurvilo
