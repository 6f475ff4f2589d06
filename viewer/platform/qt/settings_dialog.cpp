// The settings dialog: twelve edit fields bound by name to the settings form, the font chooser
// behind "...", and "OK" storing them all at once.
#include "platform/qt/settings_dialog.h"

#include "platform/qt/dialog_views.h"

#include <QFontDialog>
#include <QFontInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kurvilo {
namespace {

// Ties one text member of the form to the edit that shows it. The constructor walks the same table
// to fill the edits as store_and_close walks to read them back, so a setting gets into both
// directions with one entry.
struct FieldBinding {
    std::string SettingsForm::*text;
    const char* object_name;
};

// Each name here must also be given to make_edit in the constructor, since the result of field()
// is used without a null check.
constexpr FieldBinding field_bindings[] = {
    {&SettingsForm::little_step, "IDC_LITTLESTEP"},
    {&SettingsForm::big_step, "IDC_BIGSTEP"},
    {&SettingsForm::hzoom, "IDC_HZOOM"},
    {&SettingsForm::vzoom, "IDC_VZOOM"},
    {&SettingsForm::offset, "IDC_OFFSET"},
    {&SettingsForm::font, "IDC_FONT"},
    {&SettingsForm::default_unit, "IDC_DEFUNIT"},
    {&SettingsForm::mouse_x_scroll, "IDC_MOUSEXSCROLL"},
    {&SettingsForm::mouse_y_scroll, "IDC_MOUSEYSCROLL"},
    {&SettingsForm::separator, "IDC_SEPARATOR"},
    {&SettingsForm::refresh_time, "IDC_REFRESHTIME"},
    {&SettingsForm::temp_age, "IDC_TEMPAGE"},
};

// Rows with one label and one field of the standard width, in the dialog's order.
struct LabelledField {
    // UTF-8 text, decoded by fromUtf8 when the label is made, which keeps the "ß" intact.
    const char* label;
    const char* object_name;
};

constexpr LabelledField scale_rows[] = {
    {"HZoom sec/Pixel", "IDC_HZOOM"},
    {"VZoom Messber", "IDC_VZOOM"},
    {"V Offset", "IDC_OFFSET"},
};
constexpr LabelledField step_rows[] = {
    {"kleiner Schritt sec", "IDC_LITTLESTEP"},
    {"großer Schritt sec", "IDC_BIGSTEP"},
};
constexpr LabelledField tail_rows[] = {
    {"Standardeinheit", "IDC_DEFUNIT"},
    {"Refreshzeit (sek)", "IDC_REFRESHTIME"},
    {"TempVerfall (sek)", "IDC_TEMPAGE"},
};

// Qt names a family that several foundries offer "Family [Foundry]"; the face name is the
// family alone.
QString face_name_of(const QFont& font) {
    QString family = font.family();
    // "Courier [Adobe]" gives 7 and is cut to "Courier". Without a bracket the result is -1 and
    // the name stays whole; a name that starts with " [" is kept too, as cutting it would leave
    // nothing.
    const qsizetype bracket = family.lastIndexOf(QLatin1String(" ["));
    if (bracket > 0 && family.endsWith(QLatin1Char(']'))) family.truncate(bracket);
    return family;
}

// The chooser opens on the face the field names, as the chart would draw it: a name the system
// lacks ("courier new") shows the face that stands in for it, upright and of normal weight.
QFont font_for_face(const QString& face, const QFont& base) {
    QFont wanted = base;
    wanted.setFamilies({face});
    // A style name left over from the base font would take precedence over the weight and slant
    // set below.
    wanted.setStyleName(QString());
    wanted.setWeight(QFont::Normal);
    wanted.setItalic(false);
    QFont shown = wanted;
    // QFontInfo reports the family the system really matched, so the chooser gets a name that
    // exists in its list.
    shown.setFamilies({QFontInfo(wanted).family()});
    return shown;
}

// Widths in dialog units, turned into pixels by dialog_units.
constexpr int field_units = 64;
constexpr int short_field_units = 20;
constexpr int font_field_units = 80;

}  // namespace

SettingsDialog::SettingsDialog(QWidget* parent, AppState& state, Host& host)
    : ModalDialog(parent), state_(state), host_(host) {
    setObjectName(QStringLiteral("IDD_DIALOG3"));
    setWindowTitle(QStringLiteral("Einstellungen"));

    auto* grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    // The object name set here is the key by which field() finds the edit again.
    const auto make_edit = [this](const char* object_name, int width_units) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(object_name));
        edit->setFixedWidth(dialog_units(width_units, 0).width());
        return edit;
    };
    const auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
    int row = 0;
    // Shares the running row counter with the code below: the scale rows take 0 to 2, the gap 3,
    // the step rows 4 and 5, the three spanning rows 6 to 8, the tail rows 9 to 11, and OK lands
    // in 12.
    const auto add_rows = [&](const auto& rows) {
        for (const LabelledField& r : rows) {
            grid->addWidget(label(r.label), row, 0);
            // The counter moves on only here, after the label has used the same row.
            grid->addWidget(make_edit(r.object_name, field_units), row++, 1, Qt::AlignRight);
        }
    };

    add_rows(scale_rows);
    // An empty row, 8 dialog units high, separates the two groups.
    grid->setRowMinimumHeight(row++, dialog_units(0, 8).height());
    add_rows(step_rows);

    // The rows with more than one field or a label of their own width span both columns.
    auto* scroll_row = new QHBoxLayout;
    scroll_row->addWidget(label("Rollknöpfe X"));
    scroll_row->addWidget(make_edit("IDC_MOUSEXSCROLL", short_field_units));
    scroll_row->addStretch();
    scroll_row->addWidget(label("Y"));
    scroll_row->addWidget(make_edit("IDC_MOUSEYSCROLL", short_field_units));
    scroll_row->addWidget(label("%"));
    grid->addLayout(scroll_row, row++, 0, 1, 2);

    auto* separator_row = new QHBoxLayout;
    separator_row->addWidget(label("Separatorzeichen (ASCII dez)"));
    separator_row->addStretch();
    separator_row->addWidget(make_edit("IDC_SEPARATOR", short_field_units));
    grid->addLayout(separator_row, row++, 0, 1, 2);

    auto* font_row = new QHBoxLayout;
    font_row->addWidget(label("Schrift"));
    font_row->addStretch();
    font_row->addWidget(make_edit("IDC_FONT", font_field_units));
    auto* choose = new QPushButton(QStringLiteral("..."), this);
    choose->setObjectName(QStringLiteral("IDC_SELFONT"));
    choose->setFixedWidth(dialog_units(16, 0).width() + fontMetrics().horizontalAdvance(QStringLiteral("...")));
    font_row->addWidget(choose);
    grid->addLayout(font_row, row++, 0, 1, 2);

    add_rows(tail_rows);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("IDOK"));
    ok->setDefault(true);
    grid->addWidget(ok, row, 1, Qt::AlignRight);

    connect(choose, &QPushButton::clicked, this, &SettingsDialog::choose_font);
    connect(ok, &QPushButton::clicked, this, &SettingsDialog::store_and_close);

    // Filling has to wait until all edits exist, because field() searches the dialog's children.
    const SettingsForm form = settings_form_from_state(state_);
    for (const FieldBinding& binding : field_bindings) {
        field(binding.object_name)->setText(QString::fromStdString(form.*binding.text));
    }
    ok->setFocus();
}

// The search is recursive and yields null for a name no edit carries.
QLineEdit* SettingsDialog::field(const char* object_name) const {
    return findChild<QLineEdit*>(QLatin1String(object_name));
}

// Changes only the text of the font field; the state stays as it was until OK. Of the chosen font
// just the family is kept, so size and style picked in the chooser are dropped.
void SettingsDialog::choose_font() {
    QFontDialog chooser(this);
    chooser.setOption(QFontDialog::ScalableFonts);
    chooser.setCurrentFont(font_for_face(field("IDC_FONT")->text(), font()));
    if (chooser.exec() == QDialog::Accepted) field("IDC_FONT")->setText(face_name_of(chooser.selectedFont()));
}

// Collects the texts unparsed into a fresh form and hands them over in a single call before the
// dialog closes.
void SettingsDialog::store_and_close() {
    SettingsForm form;
    for (const FieldBinding& binding : field_bindings) {
        form.*binding.text = field(binding.object_name)->text().toStdString();
    }
    store_settings_form(form, state_, host_);
    accept();
}

// The dialog keeps references to state and host, so both must outlive this call, which blocks
// until the dialog is closed.
int exec_settings_dialog(QWidget* parent, AppState& state, Host& host) {
    SettingsDialog dialog(parent, state, host);
    return dialog.exec();
}

}  // namespace kurvilo
