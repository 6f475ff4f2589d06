// Opening a raw data file through its import filter: the converter writes a log into the
// per-user temporary folder under a name hashed from the raw path, and an unchanged raw
// file (same modification time as its log) is not converted again. The hash can give two
// paths one name, so a side file beside the log names the raw file it was made from. Old
// logs are deleted at exit by their last access time. Only a folder nobody else can write
// to is used, and only the viewer's own regular files in it are reused or deleted.
#pragma once

#include "logdata/filter_entry.h"
#include "logdata/records.h"
#include "platform/host.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kurvilo {

// Runs the converter of the filter that matches raw_path's extension, unless its log is
// still current, and puts the log's path into target; target stays as it is when no
// filter with a converter matches. False when nothing is to be opened: the user stopped
// the converter, or there is no safe place for its log (both reported here). Fits the
// import step of LogSeams.
bool prepare_import(AppState& app, Host& host, const std::string& raw_path, std::string& target);

// A converter that prints nothing and makes its target no larger for this long is taken to
// hang and is ended, with a message ("--export" of a raw file would otherwise wait for good).
inline constexpr std::int64_t converter_quiet_limit_ms = 60 * 1000;
// The environment variable that sets that limit in whole seconds instead (1 to 86400; other
// values are passed over): for converters that think longer before their first output, and for
// tests.
inline constexpr const char* converter_quiet_variable = "KURVILO_CONVERTER_QUIET_S";

// The limit in force: the variable's, or converter_quiet_limit_ms.
std::int64_t converter_quiet_limit(const char* variable_value);

// The same with another limit (tests).
bool prepare_import_with_quiet_limit(AppState& app, Host& host, const std::string& raw_path, std::string& target,
                                     std::int64_t quiet_limit_ms);

// The 32 hexadecimal digits and ".csv" of the temporary log of raw_path.
std::string temp_file_name(std::string_view raw_path);
// Puts the temporary log's path into target, creating the temporary folder when needed.
// 0; -1 with target unchanged when no temporary folder can be named; -2 with target
// unchanged when none of them is the user's private folder.
int make_temp_name(const std::string& raw_path, std::string& target);
// Deletes the temporary logs (and their side files) last accessed more than expiry_s
// seconds before now. 0, or -1 when no temporary folder can be named.
int purge_temp_files(std::int64_t expiry_s);

// The side file of a temporary log: its name with ".src" in place of its extension.
std::string source_note_path(const std::string& target);

// One path as a single word of the command processor: in single quotes for /bin/sh (a
// quote inside written as '\''), in double quotes on Windows. None on Windows when the path
// holds a double quote, which cmd.exe cannot quote.
std::optional<std::string> quoted_for_command_line(const std::string& path);

// The converter's command line: the converter text as it stands, then the raw path, the
// configuration (when there is one) and the target, each quoted for the command processor;
// a path that begins with "-" gets "./" in front, so no converter takes it for an option.
// None on Windows when a path holds a double quote, which cmd.exe cannot quote.
std::optional<std::string> converter_command_line(const FilterEntry& filter, const std::string& raw_path,
                                                  const std::string& target);

}  // namespace kurvilo
