// The "Importfilter" dialog in Qt: a view bound to the dialog's logic (filters/filter_dialog.h).
// The main window's Host::show_filter_dialog calls exec_filter_dialog.
#pragma once

#include "platform/qt/modal_dialog.h"

class QCheckBox;
class QLineEdit;
class QTableWidget;

namespace kurvilo {

class FilterDialog;

class FilterDialogView : public ModalDialog {
public:
    FilterDialogView(QWidget* owner, FilterDialog& dialog);

private:
    void build_controls();
    void connect_controls();
    void show_rows();
    void show_fields();
    void take_fields();
    void take_selection();
    void browse(QLineEdit* field, bool converter);

    FilterDialog& dialog_;
    QTableWidget* list_ = nullptr;
    QLineEdit* extension_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* converter_ = nullptr;
    QLineEdit* config_ = nullptr;
    QCheckBox* test_mode_ = nullptr;
    // Set while the dialog itself writes the list, whose notifications are then ignored.
    bool updating_ = false;
};

// Shows the dialog modally over owner; true when it was closed with "OK".
bool exec_filter_dialog(QWidget* owner, FilterDialog& dialog);

}  // namespace kurvilo
