// The converter's progress window: three lines of text and one button.
#include "platform/qt/converter_progress.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kurvilo {

// Reports progress and turns both "Abbrechen" and the close box into one flag, cancelled_, which
// the code running the converter has to poll. Neither closes the window, and the flag is never
// cleared.
ConverterProgress::ConverterProgress(QWidget* owner, const QString& raw_name)
    : QDialog(owner), elapsed_(new QLabel(this)) {
    setObjectName(QStringLiteral("converter_progress"));
    setWindowTitle(QStringLiteral("Konverter läuft …"));
    setModal(true);
    setMinimumWidth(320);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Konverter läuft …"), this));
    auto* name = new QLabel(raw_name, this);
    // Keeps a file name that looks like markup from being rendered as rich text.
    name->setTextFormat(Qt::PlainText);
    layout->addWidget(name);
    layout->addWidget(elapsed_);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    layout->addWidget(cancel, 0, Qt::AlignRight);
    connect(cancel, &QPushButton::clicked, this, [this] { cancelled_ = true; });
    show_elapsed(0, 0);
}

void ConverterProgress::show_elapsed(std::int64_t elapsed_ms, std::uint64_t written) {
    // Both units round down: 1048575 bytes show as 1023 kB, 1572864 as 1 MB.
    const QString bytes = written < (1u << 20) ? QStringLiteral("%1 kB").arg(written / 1024)
                                               : QStringLiteral("%1 MB").arg(written >> 20);
    elapsed_->setText(QStringLiteral("seit %1 s, %2 geschrieben").arg(elapsed_ms / 1000).arg(bytes));
}

// QDialog::reject() is deliberately not called, as it would hide the window.
void ConverterProgress::reject() { cancelled_ = true; }

void ConverterProgress::keyPressEvent(QKeyEvent* event) {
    // QDialog would answer Escape with reject() and so cancel the converter.
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

}  // namespace kurvilo
