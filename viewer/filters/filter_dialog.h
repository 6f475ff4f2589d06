// The logic of the "Importfilter" dialog, without any widgets: the rows of its list, the
// four edit fields, the test-mode box and what its buttons do. The window system shows it
// (Host::show_filter_dialog) and reports the user's actions to it; only "OK" stores the
// rows into the filter list.
#pragma once

#include "logdata/filter_entry.h"
#include "logdata/records.h"
#include "platform/file_type.h"
#include "platform/host.h"

#include <optional>
#include <vector>

namespace kurvilo {

class FilterDialog {
public:
    // Rows from the filter list, the box from the test mode; the edit fields start empty.
    // current_row is the program-wide row the buttons act on; it outlives the dialog.
    FilterDialog(const AppState& app, std::int32_t& current_row);

    const std::vector<FilterEntry>& rows() const { return rows_; }
    const FilterEntry& fields() const { return fields_; }
    std::optional<std::size_t> selected_row() const { return selected_; }
    std::int32_t current_row() const { return current_row_; }
    bool test_mode() const { return test_mode_; }

    // What the user does in the window.
    void edit_fields(const FilterEntry& texts);
    void set_test_mode(bool on) { test_mode_ = on; }
    // A program picked with "..." next to the converter field: the converter text is run as
    // a command, so a path with blanks or other characters the command processor would act
    // on is put in quotes.
    void choose_converter(const std::string& path);
    void choose_config(const std::string& path) { fields_.config = path; }
    void select_row(std::size_t row);    // the row becomes current, its texts fill the fields
    void deselect_row(std::size_t row);  // its texts fill the fields; the current row stays
    void add();                          // "Zufügen"
    void modify();                       // "Ändern"
    void remove();                       // "Entfernen"

    // "OK": the rows replace the filter list, cut to the record widths, and the box the
    // test mode.
    void store(AppState& app) const;

    // The file types of the two "..." buttons.
    static std::vector<FileType> converter_file_types();
    static std::vector<FileType> config_file_types();

private:
    bool current_row_exists() const;

    std::vector<FilterEntry> rows_;
    FilterEntry fields_;
    std::optional<std::size_t> selected_;
    std::int32_t& current_row_;
    bool test_mode_ = false;
};

// Command "F&ilter": shows the dialog and stores it when it is closed with "OK"; true when that
// changed the filter list.
bool run_filter_dialog(AppState& app, Host& host);

}  // namespace kurvilo
