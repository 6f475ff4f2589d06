// Builds a QFileDialog from a request. Qt's dialog adds the default suffix to a name typed
// without an extension, as the Windows dialogs do with their default extension.
#include "platform/qt/file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace kurvilo {

namespace {

QString qt(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

bool is_wildcard(const QString& name) { return name.contains(u'*') || name.contains(u'?'); }

// A starting name that names a folder too (the settings file in use) opens that folder; a
// wildcard name such as "*.*" only says "show every file" and is not put into the name field.
void set_starting_point(QFileDialog& dialog, const FileDialogRequest& request) {
    const QString folder = qt(request.initial_folder);
    const QString name = qt(request.initial_name);
    if (name.isEmpty() || is_wildcard(name)) {
        if (!folder.isEmpty()) dialog.setDirectory(folder);
        return;
    }
    const QFileInfo start(folder.isEmpty() ? QDir::current() : QDir(folder), name);
    dialog.setDirectory(start.absolutePath());
    dialog.selectFile(start.fileName());
}

// A name typed without an extension gets the extension of the type chosen in the dialog.
void follow_chosen_type(QFileDialog& dialog, const std::vector<FileType>& types) {
    const QStringList filters = qt_name_filters(types);
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, filters, types](const QString& chosen) {
        const qsizetype at = filters.indexOf(chosen);
        if (at < 0) return;
        const std::string& pattern = types[static_cast<std::size_t>(at)].pattern;
        if (pattern.size() > 2 && pattern.compare(0, 2, "*.") == 0 && pattern.find('*', 2) == std::string::npos)
            dialog.setDefaultSuffix(qt(pattern.substr(2)));
    });
}

}  // namespace

QString qt_name_filter(const FileType& type) {
    QString pattern = qt(type.pattern);
#ifndef _WIN32
    if (pattern == QStringLiteral("*.*")) pattern = QStringLiteral("*");
#endif
    return qt(type.name) + QStringLiteral(" (") + pattern + u')';
}

QStringList qt_name_filters(const std::vector<FileType>& types) {
    QStringList filters;
    for (const FileType& type : types) filters << qt_name_filter(type);
    return filters;
}

void configure_file_dialog(QFileDialog& dialog, const FileDialogRequest& request) {
    dialog.setWindowTitle(qt(request.title));
    dialog.setNameFilters(qt_name_filters(request.types));
    const bool save = request.kind == FileDialogKind::save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirm_overwrite);
    dialog.setFileMode(request.must_exist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setDefaultSuffix(qt(request.default_extension));
    if (request.extension_from_type) follow_chosen_type(dialog, request.types);
    set_starting_point(dialog, request);
}

std::optional<std::string> exec_file_dialog(QWidget* owner, const FileDialogRequest& request) {
    QFileDialog dialog(owner);
    configure_file_dialog(dialog, request);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    return QDir::toNativeSeparators(files.first()).toUtf8().toStdString();
}

}  // namespace kurvilo
