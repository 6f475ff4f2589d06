// The go-to-date dialog: "OK" jumps and closes, or says that the instant lies outside the
// recording and stays open with the user's text.
#include "platform/qt/goto_dialog.h"

#include "platform/qt/dialog_views.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace kurvilo {

// Fills both fields from the current state through goto_form_for, then leaves every decision to
// go_or_complain, which hands the texts to go_to_date. The state and host are kept by reference,
// so both must outlive the dialog.
GotoDialog::GotoDialog(QWidget* parent, AppState& state, Host& host)
    : ModalDialog(parent), state_(state), host_(host) {
    setObjectName(QStringLiteral("IDD_GOTO"));
    setWindowTitle(QStringLiteral("Gehe zu Datum"));

    auto* grid = new QGridLayout(this);
    // The layout holds the dialog at its size hint, so the user cannot resize it.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->addWidget(new QLabel(QStringLiteral("Datum"), this), 0, 0);
    date_ = new QLineEdit(this);
    date_->setObjectName(QStringLiteral("IDC_DATE"));
    date_->setFixedWidth(dialog_units(80, 0).width());
    grid->addWidget(date_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Uhrzeit"), this), 1, 0);
    time_ = new QLineEdit(this);
    time_->setObjectName(QStringLiteral("IDC_TIME"));
    time_->setFixedWidth(dialog_units(80, 0).width());
    grid->addWidget(time_, 1, 1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("IDOK"));
    ok->setDefault(true);
    grid->addWidget(ok, 0, 2, Qt::AlignTop);

    // Bound to the check rather than to accept(), which would close the dialog even when the jump
    // fails.
    connect(ok, &QPushButton::clicked, this, &GotoDialog::go_or_complain);

    const GotoForm form = goto_form_for(state_);
    date_->setText(QString::fromStdString(form.date));
    time_->setText(QString::fromStdString(form.time));
    // With the focus here, Enter at once takes the prefilled instant.
    ok->setFocus();
}

void GotoDialog::go_or_complain() {
    // The texts go on unparsed; go_to_date alone judges them.
    const GotoForm form{date_->text().toStdString(), time_->text().toStdString()};
    if (go_to_date(form, state_, host_)) {
        accept();
        return;
    }
    // Neither accept() nor reject() follows, so exec() keeps running.
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(goto_outside_title), QString::fromUtf8(goto_outside_text),
                    QMessageBox::Ok, this);
    box.exec();
}

// Returns 1 after accept(), the value MainWindow::show_goto_dialog compares with.
int exec_goto_dialog(QWidget* parent, AppState& state, Host& host) {
    GotoDialog dialog(parent, state, host);
    return dialog.exec();
}

}  // namespace kurvilo
