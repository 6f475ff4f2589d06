// The licence dialog: one read-only text box that scrolls both ways instead of wrapping, and
// an "Ok" button.
#include "platform/qt/licence_dialog.h"

#include "dialogs/licence_text.h"
#include "platform/qt/dialog_views.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kurvilo {

// Builds the whole dialog in the constructor, from font to text box to button, and the function
// below runs it on the stack until it closes, passing in the running program's path so that the
// licence text can be found.
LicenceDialog::LicenceDialog(QWidget* parent, const std::string& executable_path) : ModalDialog(parent) {
    setObjectName(QStringLiteral("IDD_DIALOG2"));
    setWindowTitle(QStringLiteral("Lizenzinformationen"));
    QFont dialog_font(QStringLiteral("Courier New"), 8);
    // Where the named face is not installed, the hint steers Qt to another fixed-pitch one.
    dialog_font.setStyleHint(QFont::TypeWriter);
    setFont(dialog_font);

    auto* column = new QVBoxLayout(this);
    // Holds the dialog at its layout's size hint, so it can't be resized and follows the text
    // box's fixed size.
    column->setSizeConstraint(QLayout::SetFixedSize);
    auto* text = new QPlainTextEdit(this);
    text->setObjectName(QStringLiteral("IDC_DLG2_EDIT"));
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Measured in the dialog's font, so setFont must come first: with base units of 7 by 14 pixels
    // this gives 840 by 504.
    text->setFixedSize(dialog_units(480, 288));
    const std::string licence = licence_text(executable_path);
    text->setPlainText(QString::fromStdString(licence_display_text(licence)));
    column->addWidget(text);

    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("IDC_DLG2_OK"));
    ok->setDefault(true);
    column->addWidget(ok, 0, Qt::AlignHCenter);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Starts in the text rather than on the button, so that the arrow keys scroll at once.
    text->setFocus();
}

int exec_licence_dialog(QWidget* parent) {
    LicenceDialog dialog(parent, QCoreApplication::applicationFilePath().toStdString());
    return dialog.exec();
}

}  // namespace kurvilo
