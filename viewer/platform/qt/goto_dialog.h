// "Gehe zu Datum": a date and a time of day at which the chart is to begin.
#pragma once

#include "dialogs/goto_form.h"
#include "platform/qt/modal_dialog.h"

class QLineEdit;

namespace kurvilo {

class GotoDialog : public ModalDialog {
    Q_OBJECT
public:
    GotoDialog(QWidget* parent, AppState& state, Host& host);

private:
    void go_or_complain();

    AppState& state_;
    Host& host_;
    QLineEdit* date_ = nullptr;
    QLineEdit* time_ = nullptr;
};

}  // namespace kurvilo
