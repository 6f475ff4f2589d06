// The viewer's file dialogs in Qt: file types as Qt's name filters, and the modal dialog that
// a FileDialogRequest describes. The main window's Host::choose_file calls exec_file_dialog.
#pragma once

#include "platform/file_request.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

class QFileDialog;
class QWidget;

namespace kurvilo {

// "name (pattern)"; "*.*" stands for every file, which outside Windows is "*" (a name
// without a dot would not match "*.*" there).
QString qt_name_filter(const FileType& type);
// One name filter per type, in order.
QStringList qt_name_filters(const std::vector<FileType>& types);

// Title, file types, kind, whether the file must exist, default suffix and starting point.
void configure_file_dialog(QFileDialog& dialog, const FileDialogRequest& request);

// The chosen path with the platform's separators, or none when the dialog was cancelled.
std::optional<std::string> exec_file_dialog(QWidget* owner, const FileDialogRequest& request);

}  // namespace kurvilo
