// The import step of opening a log: converting, naming and purging temporary logs.
#include "filters/import.h"

#include "filters/filter_list.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/run_command.h"
#include "platform/text_encoding.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace kurvilo {
namespace {

std::string fallback_target() {
    const auto folder = per_user_folder();
    if (!folder) return "kurvilo.tmp";
    create_private_folder(*folder);
    return join_path(*folder, "kurvilo.tmp");
}

// An unchanged raw file keeps its log: the converter gave the log the raw file's time.
bool target_is_current(const std::string& raw_path, const std::string& target) {
    const auto raw = file_times(raw_path);
    const auto log = file_times(target);
    return raw && log && raw->modified == log->modified;
}

bool has_csv_suffix(const std::string& name) {
    if (name.size() < 4) return false;
    std::string suffix = name.substr(name.size() - 4);
    for (char& c : suffix) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return suffix == ".csv";
}

std::string failure_text(const CommandResult& result) {
    std::string output = decode_file_text(result.output);
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r' || output.back() == ' ')) {
        output.pop_back();
    }
    if (!output.empty()) return output;
    return "Der Konverter endete mit dem Status " + std::to_string(result.exit_status) + ".";
}

void run_converter(Host& host, const std::string& command_line) {
    const CommandResult result = run_command(command_line);
    if (!result.started) {
        host.message_box("Der Befehlsinterpreter konnte nicht gestartet werden:\n" + command_line, "Fehler");
    } else if (result.exit_status != 0) {
        host.message_box(failure_text(result), "Fehler");
    }
}

}  // namespace

#ifdef _WIN32
std::optional<std::string> quoted_for_command_line(const std::string& path) {
    if (path.find('"') != std::string::npos) return std::nullopt;
    return "\"" + path + "\"";
}
#else
// Inside single quotes /bin/sh takes every character literally; a single quote itself ends
// the quoting, is written escaped, and the quoting starts again.
std::optional<std::string> quoted_for_command_line(const std::string& path) {
    std::string out = "'";
    for (const char c : path) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}
#endif

std::string temp_file_name(std::string_view raw_path) {
    std::array<std::uint32_t, 4> w{};  // w[0] is the least significant word
    for (const char byte : raw_path) {
        for (int i = 0; i < 6; ++i) {
            const std::uint32_t feedback = (w[3] >> 31) ^ ((w[0] >> 26) & 1u);
            w[3] = (w[3] << 1) | (w[2] >> 31);
            w[2] = (w[2] << 1) | (w[1] >> 31);
            w[1] = (w[1] << 1) | (w[0] >> 31);
            w[0] = (w[0] << 1) | feedback;
        }
        // The byte counts as signed: 128 to 255 add -128 to -1; no carry into w[1].
        w[0] += static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(byte)));
    }
    char name[40];
    std::snprintf(name, sizeof name, "%08X%08X%08X%08X.csv", static_cast<unsigned>(w[0]),
                  static_cast<unsigned>(w[1]), static_cast<unsigned>(w[2]), static_cast<unsigned>(w[3]));
    return name;
}

int make_temp_name(const std::string& raw_path, std::string& target) {
    const auto folder = temp_folder();
    if (!folder) return -1;
    // When the folder cannot be made the conversion is still tried; the converter's failure
    // to write the target then shows.
    create_private_folder(*folder);
    target = join_path(*folder, temp_file_name(raw_path));
    return 0;
}

int purge_temp_files(std::int64_t expiry_s) {
    const auto folder = temp_folder();
    if (!folder) return -1;
    const std::int64_t cut_off = static_cast<std::int64_t>(std::time(nullptr)) - expiry_s;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(fs_path(*folder), error)) {
        const auto u8name = entry.path().filename().u8string();
        const std::string name(u8name.begin(), u8name.end());
        if (!has_csv_suffix(name) || !entry.is_regular_file(error)) continue;
        const std::string path = join_path(*folder, name);
        const auto times = file_times(path);
        if (times && times->accessed < cut_off) std::filesystem::remove(fs_path(path), error);
    }
    return 0;
}

std::optional<std::string> converter_command_line(const FilterEntry& filter, const std::string& raw_path,
                                                  const std::string& target) {
    std::string line = filter.converter;
    for (const std::string* path : {&raw_path, &filter.config, &target}) {
        if (path == &filter.config && filter.config.empty()) continue;
        const auto argument = quoted_for_command_line(*path);
        if (!argument) return std::nullopt;
        line += ' ' + *argument;
    }
    return line;
}

void prepare_import(AppState& app, Host& host, const std::string& raw_path, std::string& target) {
    if (app.filters.empty()) return;
    const std::size_t dot = raw_path.rfind('.');
    if (dot == std::string::npos) return;
    const FilterEntry* filter = find_filter(app.filters, std::string_view(raw_path).substr(dot + 1));
    if (filter == nullptr || filter->converter.empty()) return;

    // Without a temporary folder every raw file shares the one fallback target.
    if (make_temp_name(raw_path, target) != 0) target = fallback_target();
    const bool test_mode = app.settings.converter_test_mode != 0;
    if (!test_mode && target_is_current(raw_path, target)) return;

    const auto command_line = converter_command_line(*filter, raw_path, target);
    if (!command_line) {
        host.message_box("Ein Pfad mit Anführungszeichen kann dem Konverter nicht übergeben werden.", "Fehler");
        return;
    }
    if (test_mode) host.message_box(*command_line, "Diagnosemeldung-Konverteraufruf");
    run_converter(host, *command_line);
}

}  // namespace kurvilo
