// Sized to its text, within four fifths of the screen's free area: a converter's lines may be
// long (each is cut, but still wide), and OK must stay within reach. A line wider than that
// wraps, so that a warning reads whole without scrolling sideways.
#include "platform/qt/converter_output_box.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextOption>
#include <QVBoxLayout>

#include <algorithm>

namespace kurvilo {

void exec_converter_output_box(QWidget* owner, const QString& title, const QString& excerpt) {
    QDialog box(owner);
    box.setObjectName(QStringLiteral("converter_output"));
    box.setWindowTitle(title);
    auto* text = new QPlainTextEdit(excerpt, &box);
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(text);
    layout->addWidget(buttons);

    QScreen* screen = owner != nullptr && owner->screen() != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen->availableGeometry();
    const QFontMetrics metrics(text->font());
    int widest = 0;
    for (const QString& line : excerpt.split(QLatin1Char('\n'))) widest = std::max(widest, metrics.horizontalAdvance(line));
    const int lines = static_cast<int>(excerpt.count(QLatin1Char('\n'))) + 1;
    const QSize wanted(widest + 60, lines * metrics.lineSpacing() + buttons->sizeHint().height() + 60);
    box.resize(wanted.boundedTo(room.size() * 4 / 5).expandedTo(QSize(320, 160)));
    box.setMaximumSize(room.size());
    box.move(room.center() - QPoint(box.width() / 2, box.height() / 2));
    box.exec();
}

}  // namespace kurvilo
