// The "Importfilter" dialog: the list of filters, four edit fields with their browse buttons,
// the test-mode box and the buttons, placed as the dialog was drawn in dialog units.
#include "platform/qt/filter_dialog.h"

#include "filters/filter_dialog.h"
#include "platform/qt/file_dialog.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <array>

namespace kurvilo {
namespace {

constexpr std::array<const char*, 4> column_titles = {"Erweiterung", "Name", "Konverter", "Konfig"};
// Widths in pixels, in the column order of column_titles and cells(). They are minimums:
// build_controls() widens a column whose title needs more room.
constexpr std::array<int, 4> column_widths = {40, 160, 160, 160};
// Room in pixels between a button's text and each of its edges.
constexpr int text_padding = 6;

QString qt(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
std::string utf8(const QString& text) { return text.toUtf8().toStdString(); }

// The order of these four texts decides which column shows what; it has to match column_titles.
std::array<std::string, 4> cells(const FilterEntry& e) { return {e.extension, e.name, e.converter, e.config}; }

}  // namespace

// The order matters: build_controls() creates the list that show_rows() fills, and
// connect_controls() comes last, so that filling the list and setting the test-mode box for the
// first time reach no handler. Every later change goes into dialog_ at once, and the view is then
// redrawn from it.
FilterDialogView::FilterDialogView(QWidget* owner, FilterDialog& dialog) : ModalDialog(owner), dialog_(dialog) {
    setObjectName(QStringLiteral("IDD_FILTER"));
    setWindowTitle(QStringLiteral("Importfilter"));
    build_controls();
    show_rows();
    connect_controls();
}

void FilterDialogView::build_controls() {
    // Converts position and size from dialog units to pixels separately, so the result can be
    // mixed with list_rect, which is already in pixels.
    const auto du_rect = [this](int left, int top, int width, int height) {
        const QSize at = dialog_units(left, top);
        return QRect(QPoint(at.width(), at.height()), dialog_units(width, height));
    };
    const QRect frame = du_rect(0, 0, 364, 153);
    // The list is given in pixels and is wider than the dialog's own drawing; the dialog
    // grows to hold it.
    const QRect list_rect(5, 5, 530, 150);
    // Moves everything below the list down just far enough to clear it. The list's bottom() is 5 +
    // 150 - 1 = 154, so the field row may start at 162 at the earliest. If 101 units came to 150
    // pixels, shift would be 12; if they came to 162 or more, it stays 0 and the drawn layout is
    // kept.
    const int shift = std::max(0, list_rect.bottom() + 8 - du_rect(0, 101, 0, 0).top());
    const auto place = [&](QWidget* w, const char* object_name, int left, int top, int width, int height) {
        if (object_name != nullptr) w->setObjectName(QString::fromLatin1(object_name));
        w->setGeometry(du_rect(left, top, width, height).translated(0, shift));
    };
    const auto label = [&](const char* text, int left, int top, int width, int height) {
        place(new QLabel(QString::fromUtf8(text), this), nullptr, left, top, width, height);
    };
    const auto button = [&](const char* text, const char* object_name, int left, int top, int width, int height) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then
        // press whichever one has the focus. With this off, Enter goes to "OK", the only default
        // button.
        b->setAutoDefault(false);
        place(b, object_name, left, top, width, height);
        // A text wider than the given width ("Abbrechen" at the default font) widens its
        // button to the right rather than touching its edges.
        const int needed = b->fontMetrics().horizontalAdvance(b->text()) + 2 * text_padding;
        if (needed > b->width()) b->resize(needed, b->height());
        return b;
    };

    list_ = new QTableWidget(0, 4, this);
    list_->setObjectName(QStringLiteral("IDC_LISTVIEW"));
    list_->setGeometry(list_rect);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setShowGrid(true);
    list_->verticalHeader()->hide();
    list_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (int c = 0; c < 4; ++c) {
        auto* title = new QTableWidgetItem(QString::fromLatin1(column_titles[c]));
        title->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        list_->setHorizontalHeaderItem(c, title);
        // A title wider than its pixel width at this font gets the room to be read whole.
        list_->setColumnWidth(c, std::max(column_widths[c], list_->horizontalHeader()->sectionSizeHint(c)));
    }

    label("Endung", 8, 103, 48, 8);
    // Qt's Tab order follows the order in which the widgets are created, so moving these blocks
    // also changes how the keyboard walks through the dialog.
    extension_ = new QLineEdit(this);
    place(extension_, "IDC_EXTENSION", 64, 101, 32, 12);
    label("Name", 104, 103, 24, 8);
    name_ = new QLineEdit(this);
    place(name_, "IDC_NAME", 128, 101, 80, 12);
    label("Konverter", 8, 121, 48, 8);
    converter_ = new QLineEdit(this);
    place(converter_, "IDC_KONVERTER", 64, 119, 120, 12);
    auto* browse_converter = button("...", "IDC_SELKONVERT", 192, 118, 16, 14);
    label("Konfig Datei", 8, 139, 48, 8);
    config_ = new QLineEdit(this);
    place(config_, "IDC_KONFIG", 64, 137, 120, 12);
    auto* browse_config = button("...", "IDC_SELKONFIG", 192, 136, 16, 14);
    auto* add = button("Zufügen", "IDC_ADD", 224, 117, 40, 14);
    auto* remove = button("Entfernen", "IDC_DEL", 224, 135, 40, 14);
    auto* modify = button("Ändern", "IDC_MODIFY", 272, 117, 40, 14);
    test_mode_ = new QCheckBox(QStringLiteral("Testmodus"), this);
    place(test_mode_, "IDC_TESTMODE", 232, 102, 64, 10);
    auto* cancel = button("Abbrechen", "IDCANCEL", 312, 117, 40, 14);
    auto* ok = button("OK", "IDOK", 312, 136, 40, 14);
    ok->setDefault(true);

    // Has to come after the last control is placed, because childrenRect() measures what exists by
    // now, including buttons widened for their text. The list alone asks for 534 + 6 = 540 pixels.
    // The height grows by the same shift that moved the controls down.
    setFixedSize(std::max({frame.width(), list_rect.right() + 6, childrenRect().right() + 6}),
                 frame.height() + shift);
    // Set before connect_controls() attaches the toggled handler, so the initial state isn't sent
    // back to dialog_ as a user's change.
    test_mode_->setChecked(dialog_.test_mode());
    ok->setFocus();

    connect(browse_converter, &QPushButton::clicked, this, [this] { browse(converter_, true); });
    connect(browse_config, &QPushButton::clicked, this, [this] { browse(config_, false); });
    connect(add, &QPushButton::clicked, this, [this] {
        dialog_.add();
        show_rows();
        show_fields();
    });
    // Only the rows are redrawn here; the edit fields keep the text they show, unlike after adding
    // or removing.
    connect(modify, &QPushButton::clicked, this, [this] {
        dialog_.modify();
        show_rows();
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        dialog_.remove();
        show_rows();
        show_fields();
    });
    // Both buttons merely close the dialog. The edits are already in dialog_ by then, so it is up
    // to the caller to act on the result.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void FilterDialogView::connect_controls() {
    for (QLineEdit* field : {extension_, name_, converter_, config_}) {
        // textEdited fires for typing but not for setText(), so show_fields() can write the fields
        // without being called back through take_fields().
        connect(field, &QLineEdit::textEdited, this, [this] { take_fields(); });
    }
    connect(test_mode_, &QCheckBox::toggled, this, [this](bool on) { dialog_.set_test_mode(on); });
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { take_selection(); });
}

// Rebuilds all rows from dialog_ and restores its selection. While updating_ is set,
// take_selection() ignores the signals this causes; otherwise clearSelection() would be taken for
// the user's own deselection and dialog_ would lose its selected row before it is read below.
void FilterDialogView::show_rows() {
    updating_ = true;
    const auto& rows = dialog_.rows();
    list_->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < list_->rowCount(); ++r) {
        const auto texts = cells(rows[static_cast<std::size_t>(r)]);
        // The table owns its items and deletes the one that setItem() replaces, so repeated
        // rebuilding doesn't leak.
        for (int c = 0; c < 4; ++c) list_->setItem(r, c, new QTableWidgetItem(qt(texts[static_cast<std::size_t>(c)])));
    }
    list_->clearSelection();
    if (const auto selected = dialog_.selected_row()) list_->selectRow(static_cast<int>(*selected));
    updating_ = false;
}

void FilterDialogView::show_fields() {
    const FilterEntry& f = dialog_.fields();
    extension_->setText(qt(f.extension));
    name_->setText(qt(f.name));
    converter_->setText(qt(f.converter));
    config_->setText(qt(f.config));
}

void FilterDialogView::take_fields() {
    // All four texts are handed over whichever field changed, in the member order of FilterEntry.
    dialog_.edit_fields({utf8(extension_->text()), utf8(name_->text()), utf8(converter_->text()), utf8(config_->text())});
}

// Passes a user's selection change to dialog_, then shows the fields dialog_ holds after it.
void FilterDialogView::take_selection() {
    if (updating_) return;
    const QModelIndexList rows = list_->selectionModel()->selectedRows();
    if (!rows.isEmpty()) {
        dialog_.select_row(static_cast<std::size_t>(rows.first().row()));
    } else if (const auto was = dialog_.selected_row()) {
        // Nothing is selected any more, so the row to release is the one dialog_ still remembers;
        // if it remembers none, only the fields are refreshed.
        dialog_.deselect_row(*was);
    }
    show_fields();
}

void FilterDialogView::browse(QLineEdit* field, bool converter) {
    const auto types = converter ? FilterDialog::converter_file_types() : FilterDialog::config_file_types();
    const QString title = converter ? QStringLiteral("Konverter Programm wählen!") : QStringLiteral("Konfig Datei wählen!");
    QString selected_type;
#ifndef _WIN32
    // Programs here have no ".exe": start with every file in view.
    if (converter) selected_type = qt_name_filter(types.back());
#endif
    // The dialog starts from at most the first 289 characters of the field. Qt expects the filters
    // in one string separated by ";;", and selected_type, when not empty, must equal one of them
    // to be preselected.
    const QString path = QFileDialog::getOpenFileName(this, title, field->text().left(289), qt_name_filters(types).join(QStringLiteral(";;")),
                                                      &selected_type);
    // An empty path means the user cancelled; fields and dialog_ stay as they were.
    if (path.isEmpty()) return;
    // Brings dialog_ up to date with the visible texts before the choice is applied, so that
    // show_fields() below doesn't put older text back into the other fields.
    take_fields();
    if (converter) {
        dialog_.choose_converter(utf8(path));
    } else {
        dialog_.choose_config(utf8(path));
    }
    show_fields();
}

bool exec_filter_dialog(QWidget* owner, FilterDialog& dialog) {
    FilterDialogView view(owner, dialog);
    // False covers "Abbrechen" and any other way of rejecting the dialog; changes made in dialog
    // until then are not undone here.
    return view.exec() == QDialog::Accepted;
}

}  // namespace kurvilo
