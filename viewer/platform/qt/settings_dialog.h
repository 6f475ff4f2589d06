// "Einstellungen": the user settings and the view scales as editable text.
#pragma once

#include "dialogs/settings_form.h"
#include "platform/qt/modal_dialog.h"

class QLineEdit;

namespace kurvilo {

class SettingsDialog : public ModalDialog {
    Q_OBJECT
public:
    SettingsDialog(QWidget* parent, AppState& state, Host& host);

private:
    QLineEdit* field(const char* object_name) const;
    void choose_font();
    void store_and_close();

    AppState& state_;
    Host& host_;
};

}  // namespace kurvilo
