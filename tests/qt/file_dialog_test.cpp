// The Qt file dialogs built from the viewer's requests: titles, file types, kinds, the
// starting folder and name, and the default extension given to a name typed without one.
#include "platform/qt/file_dialog.h"

#include "qt_test_app.h"
#include "support/scratch_dir.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace kurvilo {
namespace {

using test::ScratchDir;
using test::write_file;

// The type "every file": "*.*" on Windows, where the dialog takes it so; "*" elsewhere, where
// "*.*" would leave out names without a dot.
#ifdef _WIN32
const QString every_file = QStringLiteral("alle Dateien (*.*)");
#else
const QString every_file = QStringLiteral("alle Dateien (*)");
#endif

FileDialogRequest settings_save_request(const std::string& in_use, const std::string& folder) {
    FileDialogRequest request;
    request.title = "Einstellungen speichern unter";
    request.types = {{"Einstellungen", "*.ini"}, {"alle Dateien", "*.*"}};
    request.initial_name = in_use;
    request.initial_folder = folder;
    request.default_extension = "ini";
    return request;
}

// Qt's own dialog, so that the test can type into it on every platform.
class QtFileDialog : public ::testing::Test {
protected:
    QtFileDialog() {
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    }
    // Types name into the file name field and presses the accepting button; the chosen paths,
    // in the platform's form as the viewer takes them.
    QStringList accept_typed(const QString& name) {
        dialog.open();
        auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        EXPECT_NE(field, nullptr);
        if (field == nullptr) return {};
        field->setText(name);
        static_cast<QDialog&>(dialog).accept();  // QFileDialog::accept, as its button calls it
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        QStringList files = dialog.selectedFiles();
        for (QString& file : files) file = QDir::toNativeSeparators(file);
        return files;
    }
    std::string start_folder() const { return QDir::toNativeSeparators(dialog.directory().absolutePath()).toStdString(); }
    QApplication& app = test::qt_test_app();  // before any widget
    ScratchDir dir;
    QFileDialog dialog;
};

TEST_F(QtFileDialog, SaveSettingsIsAnOpenDialogThatTakesANewNameAndAddsIni) {
    configure_file_dialog(dialog, settings_save_request(dir.file("kurvilo.ini"), "/"));
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Einstellungen speichern unter");
    EXPECT_EQ(dialog.nameFilters(), (QStringList{"Einstellungen (*.ini)", every_file}));
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog.fileMode(), QFileDialog::AnyFile);
    // The settings file in use names the folder the dialog starts in.
    EXPECT_EQ(start_folder(), dir.path());
    EXPECT_EQ(accept_typed(QStringLiteral("neu")), QStringList{QString::fromStdString(dir.file("neu.ini"))});
}

TEST_F(QtFileDialog, ANameWithAnExtensionKeepsIt) {
    configure_file_dialog(dialog, settings_save_request("", dir.path()));
    EXPECT_EQ(accept_typed(QStringLiteral("anlage.cfg")), QStringList{QString::fromStdString(dir.file("anlage.cfg"))});
}

TEST_F(QtFileDialog, OpenTakesOnlyExistingFilesFromTheStartFolder) {
    FileDialogRequest request;
    request.title = "Datei zum Öffnen wählen!";
    request.types = {{"Rohdaten", "*.dat"}, {"alle Dateien", "*.*"}};
    request.initial_name = "*.*";
    request.initial_folder = dir.path();
    request.must_exist = true;
    configure_file_dialog(dialog, request);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Datei zum Öffnen wählen!"));
    EXPECT_EQ(dialog.nameFilters(), (QStringList{"Rohdaten (*.dat)", every_file}));
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(start_folder(), dir.path());
    // "*.*" only asks for every file; it is not offered as the name.
    dialog.open();
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(), QString());
    dialog.reject();
}

TEST_F(QtFileDialog, PaletteIsASaveDialogWithoutTheOverwriteQuestion) {
    write_file(dir.file("farben.csv"), "alt\n");
    FileDialogRequest request;
    request.kind = FileDialogKind::save;
    request.title = "Datei zum Empfangen wählen!";
    request.types = {{"CSV-Dateien", "*.csv"}, {"Textdateien", "*.txt"}, {"alle Dateien", "*.*"}};
    request.initial_folder = dir.path();
    request.default_extension = "csv";
    configure_file_dialog(dialog, request);
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    // An existing file is taken at once; a question box would be answered "No" here, which
    // leaves the dialog open.
    bool asked = false;
    QTimer answer;  // ends with the test when no question came
    answer.setSingleShot(true);
    QObject::connect(&answer, &QTimer::timeout, [&asked] {
        if (auto* question = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            asked = true;
            question->reject();
        }
    });
    answer.start(0);
    EXPECT_EQ(accept_typed(QStringLiteral("farben")), QStringList{QString::fromStdString(dir.file("farben.csv"))});
    EXPECT_FALSE(asked);
}

// The export dialogs ask before replacing a file, and a name typed without an extension gets
// the one of the type chosen in the dialog.
TEST_F(QtFileDialog, ExportAsksBeforeReplacingAndTakesTheChosenTypesExtension) {
    write_file(dir.file("bild.pdf"), "alt\n");
    FileDialogRequest request;
    request.kind = FileDialogKind::save;
    request.title = "Ansicht exportieren";
    request.types = {{"PNG-Bilder", "*.png"}, {"PDF-Dokumente", "*.pdf"}, {"SVG-Grafiken", "*.svg"}};
    request.initial_folder = dir.path();
    request.default_extension = "png";
    request.confirm_overwrite = true;
    request.extension_from_type = true;
    configure_file_dialog(dialog, request);
    EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(accept_typed(QStringLiteral("bild")), QStringList{QString::fromStdString(dir.file("bild.png"))});

    // The type chosen in the dialog's list (Qt sends this signal when the user picks one).
    emit dialog.filterSelected(QStringLiteral("PDF-Dokumente (*.pdf)"));
    EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("pdf"));
    bool asked = false;
    QTimer answer;
    answer.setSingleShot(true);
    QObject::connect(&answer, &QTimer::timeout, [&asked] {
        if (auto* question = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            asked = true;
            question->accept();  // "Yes": replace it
        }
    });
    answer.start(50);
    dialog.open();
    dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("bild"));
    static_cast<QDialog&>(dialog).accept();
    EXPECT_TRUE(asked) << "no question before bild.pdf was replaced";
}

// Runs act on the file dialog once it is open.
void when_file_dialog_open(std::function<void(QFileDialog&)> act) {
    QTimer::singleShot(10, [act] {
        auto* shown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (shown == nullptr) return when_file_dialog_open(act);
        act(*shown);
    });
}

TEST(QtFileDialogExec, GivesTheChosenPathOrNoneWhenCancelled) {
    test::qt_test_app();
    ScratchDir dir;
    write_file(dir.file("a.csv"), "Datum;Zeit\n");
    FileDialogRequest request;
    request.types = {{"alle Dateien", "*.*"}};
    request.initial_folder = dir.path();
    request.must_exist = true;

    when_file_dialog_open([](QFileDialog& shown) { shown.reject(); });
    EXPECT_EQ(exec_file_dialog(nullptr, request), std::nullopt);
    when_file_dialog_open([&](QFileDialog& shown) {
        // Typed, as selectFile waits for the folder's listing, which may come later.
        shown.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromStdString(dir.file("a.csv")));
        static_cast<QDialog&>(shown).accept();
    });
    EXPECT_EQ(exec_file_dialog(nullptr, request), dir.file("a.csv"));
}

}  // namespace
}  // namespace kurvilo
