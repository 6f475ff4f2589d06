// The channel properties dialog: binds the controls to the channel form, opens the colour
// chooser, and applies "Exklusiv" at once.
#include "platform/qt/channel_dialog.h"

#include "platform/number_text.h"
#include "platform/qt/colour_swatch.h"
#include "platform/qt/dialog_views.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace kurvilo {
namespace {

// Edits one channel through a ChannelForm of mostly text values. The constructor builds and
// connects the controls, then fills them from the state; "OK" reads them back into a new form,
// stores it and only then accepts. Closing the box stores nothing, but what "Exklusiv" has done to
// the state stays. The colour field's text is the one source for the colour: the chooser starts
// from it and writes to it, and each change of it redraws the swatch.
struct StyleButton {
    const char* object_name;
    const char* text;
};

// Indexed by line_style.
constexpr std::array<StyleButton, 5> style_buttons = {{
    {"IDC_SOLID", "durchgehend"},
    {"IDC_DASH", "gestrichelt"},
    {"IDC_DOT", "gepunktet"},
    {"IDC_DASHDOT", "strichpunkt"},
    {"IDC_DASHDOTDOT", "strichpunktpunkt"},
}};

// Red sits in the lowest byte: 0xFF8000 gives red 0, green 128, blue 255. Bits above the lower 24
// are ignored.
QColor qcolor_from(Colour colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// The inverse of qcolor_from: red 255, green 128, blue 0 gives 0x0080FF. Alpha is dropped. Each
// part is cast before its shift, so the shift works on a Colour and not on an int.
Colour colour_from(const QColor& colour) {
    return static_cast<Colour>(colour.red()) | static_cast<Colour>(colour.green()) << 8 |
           static_cast<Colour>(colour.blue()) << 16;
}

// The chooser's custom colours live in Qt for the whole run; every opening starts them white
// again, so nothing picked in one opening shows up in the next.
void reset_custom_colours() {
    for (int i = 0; i < QColorDialog::customCount(); ++i) QColorDialog::setCustomColor(i, Qt::white);
}

// Both directions use UTF-8, so umlauts in names and units survive the round trip.
QString qtext(const std::string& text) { return QString::fromStdString(text); }
std::string text_of(const QLineEdit* edit) { return edit->text().toStdString(); }

}  // namespace

// Keeps a reference to state, which must outlive the dialog. exec_channel_dialog checks the
// channel index before it gets here.
ChannelDialog::ChannelDialog(QWidget* parent, AppState& state, int channel)
    : ModalDialog(parent), state_(state), channel_(channel) {
    setObjectName(QStringLiteral("IDD_DIALOG1"));
    // Replaces the whole set of flags, so Qt::Dialog has to be named again for the dialog to stay
    // a window of its own.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    QFont dialog_font(QStringLiteral("Courier New"), 8);
    // Where Courier New is not installed, the hint makes Qt look for another typewriter face.
    dialog_font.setStyleHint(QFont::TypeWriter);
    setFont(dialog_font);

    auto* grid = new QGridLayout(this);
    const auto make_edit = [this](const char* object_name, int width_units) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(object_name));
        edit->setMinimumWidth(dialog_units(width_units, 0).width());
        return edit;
    };

    grid->addWidget(new QLabel(QStringLiteral("Name"), this), 0, 0);
    name_ = make_edit("IDC_EDIT1", 84);
    grid->addWidget(name_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Einh"), this), 0, 2);
    unit_ = make_edit("IDC_UNIT", 28);
    grid->addWidget(unit_, 0, 3);

    grid->addWidget(new QLabel(QStringLiteral("Farbe"), this), 1, 0);
    colour_ = make_edit("IDC_COLOR", 84);
    // A swatch beside the number shows the colour it stands for, as it is typed or chosen.
    colour_preview_ = new QLabel(this);
    colour_preview_->setObjectName(QStringLiteral("colour_preview"));
    auto* colour_row = new QHBoxLayout;
    colour_row->setContentsMargins(0, 0, 0, 0);
    colour_row->addWidget(colour_, 1);
    colour_row->addWidget(colour_preview_);
    grid->addLayout(colour_row, 1, 1);
    auto* colour_button = new QPushButton(this);
    colour_button->setObjectName(QStringLiteral("IDC_COLORSEL"));
    // The button carries only an icon, so screen readers need a name from here.
    colour_button->setAccessibleName(QStringLiteral("Farbe"));
    colour_button->setToolTip(QStringLiteral("Farbe"));
    const QPixmap swatch = colour_swatch_pixmap();
    colour_button->setIcon(QIcon(swatch));
    // Without this the 80 x 16 picture would be scaled down to the style's usual icon size.
    colour_button->setIconSize(swatch.size());
    grid->addWidget(colour_button, 1, 2, 1, 2);

    grid->addWidget(new QLabel(QStringLiteral("Offs"), this), 2, 0);
    offset_ = make_edit("IDC_OFFSET", 84);
    grid->addWidget(offset_, 2, 1);

    auto* style_box = new QGroupBox(QStringLiteral("Stil"), this);
    auto* style_column = new QVBoxLayout(style_box);
    styles_ = new QButtonGroup(this);
    for (std::size_t style = 0; style < style_buttons.size(); ++style) {
        auto* button = new QRadioButton(QString::fromUtf8(style_buttons[style].text), style_box);
        button->setObjectName(QLatin1String(style_buttons[style].object_name));
        // The id is the index in style_buttons and so the line_style itself: "gepunktet" gets 2.
        // show_form and form_from_controls both rely on it.
        styles_->addButton(button, static_cast<int>(style));
        style_column->addWidget(button);
    }
    grid->addWidget(style_box, 3, 0, 1, 2);

    visible_ = new QCheckBox(QStringLiteral("sichtbar"), this);
    visible_->setObjectName(QStringLiteral("IDC_VISIBLE"));
    grid->addWidget(visible_, 4, 0, 1, 2);
    auto* others_off = new QPushButton(QStringLiteral("Exklusiv"), this);
    others_off->setObjectName(QStringLiteral("IDC_OTHERSOFF"));
    grid->addWidget(others_off, 4, 2, 1, 2);

    pair_mode_ = new QCheckBox(QStringLiteral("paarweise (alle)"), this);
    pair_mode_->setObjectName(QStringLiteral("IDC_PAIRMODE"));
    grid->addWidget(pair_mode_, 5, 0, 1, 2);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("IDC_OK"));
    ok->setDefault(true);
    grid->addWidget(ok, 5, 2, 1, 2);

    connect(colour_button, &QPushButton::clicked, this, &ChannelDialog::choose_colour);
    // Connected before show_form fills the field, so the first text set there already draws the
    // swatch.
    connect(colour_, &QLineEdit::textChanged, this, &ChannelDialog::show_colour_preview);
    connect(others_off, &QPushButton::clicked, this, &ChannelDialog::hide_other_channels_now);
    connect(ok, &QPushButton::clicked, this, &ChannelDialog::store_and_close);

    const ChannelForm form = channel_form_from_state(state_, channel_);
    setWindowTitle(qtext(form.name));
    show_form(form);
    name_->setFocus();
}

// line_style must be 0 to 4, since button() returns null for an id that no radio button has.
void ChannelDialog::show_form(const ChannelForm& form) {
    name_->setText(qtext(form.name));
    unit_->setText(qtext(form.unit));
    colour_->setText(qtext(form.colour));
    offset_->setText(qtext(form.offset));
    styles_->button(form.line_style)->setChecked(true);
    visible_->setChecked(form.visible);
    pair_mode_->setChecked(form.pair_mode);
}

ChannelForm ChannelDialog::form_from_controls() const {
    ChannelForm form;
    form.name = text_of(name_);
    form.unit = text_of(unit_);
    form.colour = text_of(colour_);
    form.offset = text_of(offset_);
    // checkedId() is -1 while no style is checked; that becomes 0, "durchgehend".
    form.line_style = std::max(styles_->checkedId(), 0);
    form.visible = visible_->isChecked();
    form.pair_mode = pair_mode_->isChecked();
    return form;
}

// Changes only the field's text; the channel keeps its colour until "OK". Cancelling the chooser
// leaves the text as it was.
void ChannelDialog::choose_colour() {
    reset_custom_colours();
    QColorDialog chooser(qcolor_from(chooser_start_colour(text_of(colour_))), this);
    const bool chosen = chooser.exec() == QDialog::Accepted;
    reset_custom_colours();
    if (chosen) colour_->setText(qtext(hex8_text(colour_from(chooser.selectedColor()))));
}

void ChannelDialog::show_colour_preview() {
    const int side = colour_->sizeHint().height();
    QPixmap swatch(side, side);
    swatch.fill(qcolor_from(chooser_start_colour(text_of(colour_))));
    QPainter frame(&swatch);
    frame.setPen(palette().color(QPalette::WindowText));
    // A one-pixel pen draws the right and bottom edges at x + width and y + height. With side 24
    // the frame runs from 0 to 23, just inside the pixmap.
    frame.drawRect(0, 0, side - 1, side - 1);
    // The painter must let go of the pixmap before the label takes its copy.
    frame.end();
    colour_preview_->setPixmap(swatch);
}

void ChannelDialog::hide_other_channels_now() {
    hide_other_channels(state_, channel_);
    // A later "OK" stores what this box shows, so it is checked here to keep the channel visible.
    visible_->setChecked(true);
}

void ChannelDialog::store_and_close() {
    // Must run before accept(), so that the caller finds the new values in the state once exec()
    // returns.
    store_channel_form(form_from_controls(), state_, channel_);
    accept();
}

// A wrong index gives 0, the same result as the close box, and no dialog is built.
int exec_channel_dialog(QWidget* parent, AppState& state, int channel) {
    if (!is_channel_index(state, channel)) return 0;
    ChannelDialog dialog(parent, state, channel);
    return dialog.exec();
}

}  // namespace kurvilo
