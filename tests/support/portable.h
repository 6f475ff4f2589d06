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

#ifdef _WIN32
// The Windows C library converts only the years 1970 to 3000, and its zones apply one standing
// rule to every year. The Gregorian calendar repeats every 400 years, weekdays included, so a
// time a whole number of cycles away converts the same, shifted by those cycles: the tests take
// other years through the years 2370 to 2770 and back.
inline constexpr int cycle_years = 400;
inline constexpr std::int64_t cycle_seconds = std::int64_t{146097} * 86400;
inline constexpr std::int64_t utc_2370 = 12622780800;
inline constexpr std::int64_t floor_quotient(std::int64_t a, std::int64_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}
#endif

// mktime in the time zone the tests run in, for every year from 1900 to 9999 (see above).
inline std::int64_t library_mktime_any_year(std::tm& tm) {
#ifdef _WIN32
    const std::int64_t year = std::int64_t{tm.tm_year} + 1900;
    const int cycles = year >= 1971 && year < 2999 ? 0 : static_cast<int>(floor_quotient(year - 2370, cycle_years));
    tm.tm_year -= cycles * cycle_years;
    const std::int64_t t = std::mktime(&tm);
    tm.tm_year += cycles * cycle_years;
    return t == -1 ? -1 : t + cycles * cycle_seconds;
#else
    return std::mktime(&tm);
#endif
}

// The instant of a local date and time in the time zone the tests run in, by the C library.
inline std::int64_t local_instant(int year, int month, int day, int hour = 0, int minute = 0,
                                  int second = 0) {
    std::tm tm = local_fields(year, month, day, hour, minute, second);
    return library_mktime_any_year(tm);
}

// localtime in the time zone the tests run in, for every year from 1900 to 9999 (see above).
inline bool local_tm(std::int64_t t, std::tm& out) {
#ifdef _WIN32
    // 1971-01-01 to 2999-01-01 UTC
    const std::int64_t cycles = t >= 31536000 && t < 32472144000 ? 0 : floor_quotient(t - utc_2370, cycle_seconds);
    const std::time_t shifted = t - cycles * cycle_seconds;
    if (localtime_s(&out, &shifted) != 0) return false;
    out.tm_year += static_cast<int>(cycles * cycle_years);
    return true;
#else
    const std::time_t at = t;
    return localtime_r(&at, &out) != nullptr;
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
