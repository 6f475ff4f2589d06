// The import step of opening a log: converting, naming and purging temporary logs.
#include "filters/import.h"

#include "filters/filter_list.h"
#include "logdata/log_open.h"
#include "platform/files.h"
#include "platform/ownership.h"
#include "platform/paths.h"
#include "platform/private_folder.h"
#include "platform/run_command.h"
#include "platform/text_encoding.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#ifndef _WIN32
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kurvilo {
namespace {

constexpr const char* unsafe_folder_text =
    "Kein sicherer Ordner für temporäre Dateien: der Ordner gehört einem anderen Benutzer oder andere "
    "dürfen in ihm schreiben.\n";
constexpr const char* cancelled_text = "Konvertierung abgebrochen";
constexpr const char* quiet_text =
    "Der Konverter hat %lld s lang nichts ausgegeben und seine Zieldatei nicht vergrößert; er wurde beendet.";
// The side file holds one path and two numbers.
constexpr std::size_t source_note_max = 64 * 1024;

std::string fallback_target() {
    const auto folder = per_user_folder();
    if (!folder) return "kurvilo.tmp";
    create_private_folder(*folder);
    return join_path(*folder, "kurvilo.tmp");
}

// What the side file says of the raw file a log was made from: its path as given, its
// size and its modification time when the conversion began.
std::string source_note(const std::string& raw_path, const FileTimes& raw) {
    return "Quelle\n" + std::to_string(raw.size) + "\n" + std::to_string(raw.modified) + "\n" + raw_path;
}

bool is_own_regular_file(const std::string& path) {
    const auto status = link_status(path);
    return status && status->kind == PathKind::regular && status->owned_by_user;
}

// An unchanged raw file keeps its log: the converter gave the log the raw file's time,
// and the side file confirms that this raw file, not another of the same hash, made it.
bool target_is_current(const std::string& raw_path, const std::string& target) {
    const auto raw = file_times(raw_path);
    const auto log = file_times(target);
    if (!raw || !log || raw->modified != log->modified || !is_own_regular_file(target)) return false;
    const auto note = read_file_bytes(source_note_path(target), source_note_max);
    return note && *note == source_note(raw_path, *raw);
}

// Something in the target's place that is not the user's own regular file (a link, a FIFO,
// a file of another user) would redirect or block the converter's writing. False when it
// is there and cannot be removed.
bool clear_target(const std::string& target) {
    const auto status = link_status(target);
    if (!status || (status->kind == PathKind::regular && status->owned_by_user)) return true;
    std::error_code error;
    return std::filesystem::remove(fs_path(target), error);
}

std::string failure_text(const CommandResult& result) {
    std::string output = decode_file_text(result.output);
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r' || output.back() == ' ')) {
        output.pop_back();
    }
    if (!output.empty()) return output;
    return "Der Konverter endete mit dem Status " + std::to_string(result.exit_status) + ".";
}

struct ConverterRun {
    CommandResult result;
    bool hung = false;  // ended for printing nothing and writing nothing for the quiet limit
};

ConverterRun run_converter(Host& host, const std::string& command_line, const std::string& raw_path,
                           const std::string& target, std::int64_t quiet_limit_ms) {
    const std::string raw_name(file_name_of(raw_path));
    std::uint64_t target_size = 0;
    std::int64_t target_grew_ms = 0;
    bool hung = false;
    const CommandResult result = run_command(command_line, [&](const CommandProgress& progress) {
        const auto times = file_times(target);
        if (times && times->size > target_size) {
            target_size = times->size;
            target_grew_ms = progress.elapsed_ms;
        }
        hung = std::min(progress.quiet_ms, progress.elapsed_ms - target_grew_ms) >= quiet_limit_ms;
        return !hung && host.converter_running(raw_name, progress.elapsed_ms, target_size);
    });
    host.converter_ended();
    return {result, result.cancelled && hung};
}

// The warnings a converter printed on a run that ended well: rohwand's lines beginning with
// "Warnung" (the rest is its progress).
std::string warning_lines(const CommandResult& result) {
    const std::string output = decode_file_text(result.output);
    std::string warnings;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        std::string_view line = std::string_view(output).substr(start, end - start);
        // A line end of CR LF (Windows) is no progress return.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (const std::size_t back = line.rfind('\r'); back != std::string_view::npos) line = line.substr(back + 1);
        if (line.rfind("Warnung", 0) == 0) warnings.append(line).append("\n");
        start = end + 1;
    }
    if (!warnings.empty()) warnings.pop_back();
    return warnings;
}

// A failed conversion of a file that reads as a log itself: the file opens as it is, and what
// the converter said goes to the status bar with it.
bool open_directly_instead(AppState& app, const FilterEntry& filter, const std::string& raw_path,
                           const CommandResult& result, std::string& target) {
    if (!file_reads_as_log(raw_path, static_cast<char>(app.settings.separator))) return false;
    target = raw_path;
    std::string said = !result.started ? std::string("kein Befehlsinterpreter")
                       : result.exit_status == 0 ? std::string("keine Daten")
                                                 : failure_text(result);
    std::replace(said.begin(), said.end(), '\n', ' ');
    app.import_note = "Filter „" + filter.name + "“ ohne Ergebnis (" + said + "), Datei direkt geöffnet";
    return true;
}

// The names the viewer gives its temporary logs and their side files.
bool is_own_temp_name(std::string_view name, std::string_view ending) {
    if (name.size() != 32 + ending.size() || name.substr(32) != ending) return false;
    for (const char c : name.substr(0, 32)) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

#ifdef _WIN32
void purge_folder(const std::string& folder, std::int64_t cut_off) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(fs_path(folder), error)) {
        const auto u8name = entry.path().filename().u8string();
        const std::string name(u8name.begin(), u8name.end());
        if (!is_own_temp_name(name, ".csv")) continue;
        const std::string path = join_path(folder, name);
        const auto times = file_times(path);
        if (!is_own_regular_file(path) || !times || times->accessed >= cut_off) continue;
        std::error_code ignored;
        std::filesystem::remove(fs_path(path), ignored);
        std::filesystem::remove(fs_path(source_note_path(path)), ignored);
    }
}
#else
// The folder is opened once, not followed if it is a link, and checked again through its
// descriptor; every file is looked at and removed relative to it, never through a link.
void purge_folder(const std::string& folder, std::int64_t cut_off) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || static_cast<std::uint32_t>(status.st_uid) != checked_user_id() ||
        (status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        ::close(fd);
        return;
    }
    DIR* listing = ::fdopendir(fd);
    if (listing == nullptr) {
        ::close(fd);
        return;
    }
    const auto own_regular = [&](const char* name, struct stat& file) {
        return ::fstatat(fd, name, &file, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(file.st_mode) &&
               static_cast<std::uint32_t>(file.st_uid) == checked_user_id();
    };
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        struct stat file {};
        if (!is_own_temp_name(name, ".csv") || !own_regular(name.c_str(), file)) continue;
        if (static_cast<std::int64_t>(file.st_atime) >= cut_off) continue;
        ::unlinkat(fd, name.c_str(), 0);
        const std::string note = name.substr(0, 32) + ".src";
        if (own_regular(note.c_str(), file)) ::unlinkat(fd, note.c_str(), 0);
    }
    ::closedir(listing);
}
#endif

#ifdef _WIN32
constexpr const char* here_prefix = ".\\";
#else
constexpr const char* here_prefix = "./";
#endif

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

std::string source_note_path(const std::string& target) {
    const std::string_view name = file_name_of(target);
    return target.substr(0, target.size() - name.size()) + with_ending_for_extension(name, ".src");
}

int make_temp_name(const std::string& raw_path, std::string& target) {
    const TempFolderChoice folder = private_temp_folder(true);
    if (!folder.named) return -1;
    if (!folder.path) return -2;
    target = join_path(*folder.path, temp_file_name(raw_path));
    return 0;
}

int purge_temp_files(std::int64_t expiry_s) {
    const TempFolderChoice folder = private_temp_folder(false);
    if (!folder.named) return -1;
    if (folder.path) purge_folder(*folder.path, static_cast<std::int64_t>(std::time(nullptr)) - expiry_s);
    return 0;
}

std::optional<std::string> converter_command_line(const FilterEntry& filter, const std::string& raw_path,
                                                  const std::string& target) {
    std::string line = filter.converter;
    for (const std::string* path : {&raw_path, &filter.config, &target}) {
        if (path == &filter.config && filter.config.empty()) continue;
        const bool option_like = !path->empty() && path->front() == '-';
        const auto argument = quoted_for_command_line(option_like ? here_prefix + *path : *path);
        if (!argument) return std::nullopt;
        line += ' ' + *argument;
    }
    return line;
}

bool prepare_import(AppState& app, Host& host, const std::string& raw_path, std::string& target) {
    return prepare_import_with_quiet_limit(app, host, raw_path, target, converter_quiet_limit_ms);
}

bool prepare_import_with_quiet_limit(AppState& app, Host& host, const std::string& raw_path, std::string& target,
                                     std::int64_t quiet_limit_ms) {
    if (app.filters.empty()) return true;
    const FilterEntry* filter = find_filter_for_path(app.filters, raw_path);
    if (filter == nullptr || filter->converter.empty()) return true;

    std::string log = target;
    const int named = make_temp_name(raw_path, log);
    if (named == -2) {
        const auto folder = temp_folder();
        host.message_box(unsafe_folder_text + folder.value_or(std::string()), "Fehler");
        return false;
    }
    // Without a temporary folder every raw file shares the one fallback target.
    if (named == -1) log = fallback_target();
    target = log;
    const bool test_mode = app.settings.converter_test_mode != 0;
    if (!test_mode && target_is_current(raw_path, target)) {
        // An earlier conversion that gave no log: the file still opens as it is.
        if (!file_reads_as_log(target, static_cast<char>(app.settings.separator)))
            open_directly_instead(app, *filter, raw_path, CommandResult{true, 0, {}, false}, target);
        return true;
    }

    const auto command_line = converter_command_line(*filter, raw_path, target);
    if (!command_line) {
        host.message_box("Ein Pfad mit Anführungszeichen kann dem Konverter nicht übergeben werden.", "Fehler");
        return true;
    }
    if (test_mode) host.message_box(*command_line, "Diagnosemeldung-Konverteraufruf");

    const std::optional<FileTimes> raw_before = file_times(raw_path);
    std::error_code error;
    std::filesystem::remove(fs_path(source_note_path(target)), error);
    if (!clear_target(target)) {
        host.message_box("Die Zieldatei des Konverters kann nicht ersetzt werden:\n" + target, "Fehler");
        return false;
    }
    const ConverterRun run = run_converter(host, *command_line, raw_path, target, quiet_limit_ms);
    const CommandResult& result = run.result;
    if (result.cancelled) {
        // What the stopped converter wrote is no log of the raw file.
        if (is_own_regular_file(target)) std::filesystem::remove(fs_path(target), error);
        if (run.hung) {
            char text[256];
            std::snprintf(text, sizeof text, quiet_text, static_cast<long long>(quiet_limit_ms / 1000));
            host.message_box(text, "Fehler");
        } else {
            host.message_box(cancelled_text, "Fehler");
        }
        return false;
    }
    const bool ran = result.started && result.exit_status == 0 && is_own_regular_file(target);
    if (ran && raw_before) write_file_bytes(source_note_path(target), source_note(raw_path, *raw_before));
    if (!ran || !file_reads_as_log(target, static_cast<char>(app.settings.separator))) {
        if (open_directly_instead(app, *filter, raw_path, result, target)) return true;
        if (!result.started) {
            host.message_box("Der Befehlsinterpreter konnte nicht gestartet werden:\n" + *command_line, "Fehler");
        } else if (result.exit_status != 0) {
            host.show_converter_output(failure_text(result), "Fehler");
        }
        return true;
    }
    if (const std::string warnings = warning_lines(result); !warnings.empty())
        host.show_converter_output(warnings, "Warnungen des Konverters");
    return true;
}

}  // namespace kurvilo
