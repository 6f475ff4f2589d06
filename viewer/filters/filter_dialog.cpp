// What the buttons and the list of the filter dialog do to its rows and fields.
#include "filters/filter_dialog.h"

#include "filters/filter_list.h"
#include "filters/import.h"
#include "platform/text_encoding.h"

#include <algorithm>
#include <string_view>

namespace kurvilo {
namespace {

// The edit fields and list cells hand over at most this many characters.
constexpr std::size_t field_chars_max = 389;

// Characters that mean nothing to the command processor, so a path of only these runs as
// it stands.
bool is_plain_command_char(char c) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
#ifdef _WIN32
    return letter || std::string_view("/\\:._-+,@").find(c) != std::string_view::npos;
#else
    return letter || std::string_view("/._-+,@%:").find(c) != std::string_view::npos;
#endif
}

FilterEntry cut_fields(const FilterEntry& e, std::size_t max) {
    return {cut_to_chars(e.extension, max), cut_to_chars(e.name, max), cut_to_chars(e.converter, max),
            cut_to_chars(e.config, max)};
}

}  // namespace

FilterDialog::FilterDialog(const AppState& app, std::int32_t& current_row)
    : rows_(app.filters), current_row_(current_row), test_mode_(app.settings.converter_test_mode != 0) {}

void FilterDialog::edit_fields(const FilterEntry& texts) { fields_ = texts; }

void FilterDialog::choose_converter(const std::string& path) {
    const bool plain = std::all_of(path.begin(), path.end(), is_plain_command_char);
    fields_.converter = plain ? path : quoted_for_command_line(path).value_or(path);
}

void FilterDialog::select_row(std::size_t row) {
    if (row >= rows_.size()) return;
    selected_ = row;
    current_row_ = static_cast<std::int32_t>(row);
    fields_ = cut_fields(rows_[row], field_chars_max);
}

void FilterDialog::deselect_row(std::size_t row) {
    if (row >= rows_.size()) return;
    if (selected_ == row) selected_.reset();
    fields_ = cut_fields(rows_[row], field_chars_max);
}

bool FilterDialog::current_row_exists() const {
    return current_row_ >= 0 && static_cast<std::size_t>(current_row_) < rows_.size();
}

void FilterDialog::add() {
    // A new row goes in front of the current one, or at the end when there is none.
    if (current_row_ < 0) current_row_ = static_cast<std::int32_t>(rows_.size());
    const std::size_t at = std::min(static_cast<std::size_t>(current_row_), rows_.size());
    current_row_ = static_cast<std::int32_t>(at);
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at), FilterEntry{});
    if (selected_ && *selected_ >= at) ++*selected_;
    modify();
}

void FilterDialog::modify() {
    if (current_row_exists()) rows_[static_cast<std::size_t>(current_row_)] = cut_fields(fields_, field_chars_max);
}

void FilterDialog::remove() {
    if (!current_row_exists()) return;
    const auto at = static_cast<std::size_t>(current_row_);
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(at));
    if (selected_ == at) {
        selected_.reset();
    } else if (selected_ && *selected_ > at) {
        --*selected_;
    }
    // The row that moved up takes the place; after the last row nothing does, and the
    // current row points behind the end.
    if (at < rows_.size()) select_row(at);
}

void FilterDialog::store(AppState& app) const {
    free_filter_list(app);
    for (const FilterEntry& row : rows_) {
        append_filter(app, {cut_to_chars(row.extension, 18), cut_to_chars(row.name, 28),
                            cut_to_chars(row.converter, 298), cut_to_chars(row.config, 298)});
    }
    app.settings.converter_test_mode = test_mode_ ? 1 : 0;
}

std::vector<FileType> FilterDialog::converter_file_types() {
    return {{"Programme", "*.exe"}, {"Batchdateien", "*.bat"}, {"alle Dateien", "*.*"}};
}

std::vector<FileType> FilterDialog::config_file_types() {
    return {{"Textdateien", "*.txt"}, {"CSV-Dateien", "*.csv"}, {"alle Dateien", "*.*"}};
}

bool run_filter_dialog(AppState& app, Host& host) {
    FilterDialog dialog(app, app.filter_dialog_row);
    if (!host.show_filter_dialog(dialog)) return false;
    const FilterList before = app.filters;
    dialog.store(app);
    return app.filters != before;
}

}  // namespace kurvilo
