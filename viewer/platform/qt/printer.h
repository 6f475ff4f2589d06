// The printer behind "Dr&ucken": the print dialog owned by the main window, then one landscape
// page drawn through the painter surface. Printing to a PDF file is one of the dialog's choices
// and takes the same path.
#pragma once

#include "platform/host.h"

#include <string>

class QWidget;

namespace kurvilo {

// False, with nothing printed, when the dialog is cancelled. Printer errors are not reported.
bool print_one_page(QWidget* owner, const std::string& document_name, const PagePainter& draw);

}  // namespace kurvilo
