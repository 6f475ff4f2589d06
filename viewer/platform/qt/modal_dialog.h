// The frame all dialogs of the viewer share: modal over the main window, "OK" ends them with
// result 1, the close box and the Escape key with 0.
#pragma once

#include <QDialog>

class QKeyEvent;

namespace kurvilo {

class ModalDialog : public QDialog {
    Q_OBJECT
public:
    explicit ModalDialog(QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Pixels of width × height dialog units of the dialog's font, so that fields keep the
    // proportions the dialogs were drawn in.
    QSize dialog_units(int width, int height) const;
};

}  // namespace kurvilo
