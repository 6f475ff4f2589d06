// "Graph Eigenschaften": name, unit, colour, offset, line style and visibility of one channel,
// and the pair mode of the whole chart.
#pragma once

#include "dialogs/channel_form.h"
#include "platform/qt/modal_dialog.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;

namespace kurvilo {

class ChannelDialog : public ModalDialog {
    Q_OBJECT
public:
    ChannelDialog(QWidget* parent, AppState& state, int channel);

private:
    void show_form(const ChannelForm& form);
    ChannelForm form_from_controls() const;
    void choose_colour();
    void show_colour_preview();
    void hide_other_channels_now();
    void store_and_close();

    AppState& state_;
    int channel_;
    QLineEdit* name_ = nullptr;
    QLineEdit* unit_ = nullptr;
    QLineEdit* colour_ = nullptr;
    QLabel* colour_preview_ = nullptr;
    QLineEdit* offset_ = nullptr;
    QButtonGroup* styles_ = nullptr;
    QCheckBox* visible_ = nullptr;
    QCheckBox* pair_mode_ = nullptr;
};

}  // namespace kurvilo
