// "Lizenzinformationen": the licence text read from gpl.txt, read-only in a fixed-pitch font.
#pragma once

#include "platform/qt/modal_dialog.h"

#include <string>

namespace kurvilo {

class LicenceDialog : public ModalDialog {
    Q_OBJECT
public:
    // executable_path: the program whose folder (and the data folder beside it) holds gpl.txt.
    LicenceDialog(QWidget* parent, const std::string& executable_path);
};

}  // namespace kurvilo
