// Test helpers for the calls that differ between POSIX and Windows: environment variables,
// fresh scratch folders, the C library's local-time conversions and file times.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <sys/stat.h>
#include <sys/utime.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace kurvilo::test {

#ifdef _WIN32
inline constexpr char native_separator = '\\';
#else
inline constexpr char native_separator = '/';
#endif

// Text as a program writes it through a text stream: CR LF line ends on Windows.
inline std::string text_mode(const std::string& text) {
#ifdef _WIN32
    std::string out;
    for (const char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
#else
    return text;
#endif
}

inline void set_env(const char* name, const std::string& value) {
#ifdef _WIN32
    _putenv_s(name, value.c_str());
#else
    ::setenv(name, value.c_str(), 1);
#endif
}

// On Windows an empty value removes the variable.
inline void unset_env(const char* name) {
#ifdef _WIN32
    _putenv_s(name, "");
#else
    ::unsetenv(name);
#endif
}

// Applies a changed TZ to the C library's local-time conversions.
inline void reread_time_zone() {
#ifdef _WIN32
    _tzset();
#else
    tzset();
#endif
}

// A new, empty folder under the system's temporary folder, named prefix + random letters.
inline std::string make_scratch_folder(const std::string& prefix) {
    std::random_device random;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (;;) {
        std::string name = prefix;
        for (int i = 0; i < 8; ++i) name += static_cast<char>('a' + random() % 26);
        std::error_code error;
        if (std::filesystem::create_directory(base / name, error)) return (base / name).string();
        if (error) return {};
    }
}

// The broken-down local date and time as mktime takes it, with the daylight-saving flag left
// for mktime to decide.
inline std::tm local_fields(int year, int month, int day, int hour = 0, int minute = 0,
                            int second = 0) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return tm;
}

// The instant of a local date and time in the time zone the tests run in, by the C library.
inline std::int64_t local_instant(int year, int month, int day, int hour = 0, int minute = 0,
                                  int second = 0) {
    std::tm tm = local_fields(year, month, day, hour, minute, second);
    return std::mktime(&tm);
}

inline bool local_tm(std::time_t t, std::tm& out) {
#ifdef _WIN32
    return localtime_s(&out, &t) == 0;
#else
    return localtime_r(&t, &out) != nullptr;
#endif
}

// Sets a file's modification time, and its access time when given (else it stays).
inline bool set_file_times(const std::string& path, std::int64_t modified,
                           std::optional<std::int64_t> accessed = std::nullopt) {
#ifdef _WIN32
    struct _stat64 status;
    if (!accessed && _stat64(path.c_str(), &status) != 0) return false;
    struct __utimbuf64 times;
    times.actime = accessed ? *accessed : status.st_atime;
    times.modtime = modified;
    return _utime64(path.c_str(), &times) == 0;
#else
    timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(modified), 0}};
    if (accessed) times[0] = {static_cast<time_t>(*accessed), 0};
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
#endif
}

}  // namespace kurvilo::test
