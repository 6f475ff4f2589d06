// POSIX and Windows forms of the key wait, file stamps, opening the target and file times.
#include "platform.h"

#ifdef _WIN32
#include <windows.h>
#include <conio.h>
#include <ctime>
#include <io.h>
#include <sys/utime.h>
#include <ctime>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace rohwand {

bool may_follow_link(std::uint64_t link_owner, std::uint64_t user) { return link_owner == user || link_owner == 0; }

#ifdef _WIN32

// _isatty also holds for the NUL device; only a console has a console mode.
bool input_is_terminal() {
    DWORD mode;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

void wait_for_key() {
    std::fflush(stdout);
    _getch();
}

// Links on Windows need privileges to make; the target opens as the C library opens it.
std::FILE* open_target(const char* path, bool append, bool& foreign_link) {
    foreign_link = false;
    return std::fopen(path, append ? "a" : "w");
}

namespace {
bool stamp_of_handle(HANDLE handle, FileStamp& out) {
    BY_HANDLE_FILE_INFORMATION info;
    if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info)) return false;
    out.device = info.dwVolumeSerialNumber;
    out.inode = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    // FILETIME counts 100 ns since 1601; the C library's times count seconds since 1970.
    const std::uint64_t ticks = (std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) | info.ftLastWriteTime.dwLowDateTime;
    out.modified_s = static_cast<std::int64_t>(ticks / 10000000) - 11644473600LL;
    out.modified_ns = static_cast<long>(ticks % 10000000) * 100;
    out.is_directory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return true;
}
}  // namespace

bool stamp_of(std::FILE* file, FileStamp& out) {
    return stamp_of_handle(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))), out);
}

bool stamp_of(const char* path, FileStamp& out) {
    HANDLE handle = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    const bool ok = stamp_of_handle(handle, out);
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    return ok;
}

bool is_same_file(const char* path, const FileStamp& stamp) {
    FileStamp other;
    return stamp_of(path, other) && other.device == stamp.device && other.inode == stamp.inode;
}

bool set_file_times(const char* path, const FileStamp& modified) {
    struct __utimbuf64 times;
    times.actime = _time64(nullptr);
    times.modtime = modified.modified_s;
    return _utime64(path, &times) == 0;
}

#else

bool input_is_terminal() { return isatty(STDIN_FILENO) != 0; }

void wait_for_key() {
    std::fflush(stdout);
    termios saved;
    if (tcgetattr(STDIN_FILENO, &saved) != 0) return;
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    quiet.c_cc[VMIN] = 1;
    quiet.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    char key;
    while (read(STDIN_FILENO, &key, 1) < 0) {
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

namespace {
FileStamp from_stat(const struct stat& st) {
    FileStamp s;
    s.device = static_cast<std::uint64_t>(st.st_dev);
    s.inode = static_cast<std::uint64_t>(st.st_ino);
    s.modified_s = st.st_mtim.tv_sec;
    s.modified_ns = st.st_mtim.tv_nsec;
    s.is_directory = S_ISDIR(st.st_mode);
    return s;
}
}  // namespace

std::FILE* open_target(const char* path, bool append, bool& foreign_link) {
    struct stat st;
    const bool is_link = lstat(path, &st) == 0 && S_ISLNK(st.st_mode);
    foreign_link = is_link && !may_follow_link(st.st_uid, geteuid());
    if (foreign_link) return nullptr;
    // The flags fopen uses, and a link put at the name after the look is not followed.
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC) | (is_link ? 0 : O_NOFOLLOW);
    const int fd = open(path, flags, 0666);
    if (fd < 0) {
        foreign_link = errno == ELOOP && !is_link;
        return nullptr;
    }
    std::FILE* file = fdopen(fd, append ? "a" : "w");
    if (!file) close(fd);
    return file;
}

bool stamp_of(std::FILE* file, FileStamp& out) {
    struct stat st;
    if (fstat(fileno(file), &st) != 0) return false;
    out = from_stat(st);
    return true;
}

bool stamp_of(const char* path, FileStamp& out) {
    struct stat st;
    if (stat(path, &st) != 0) return false;
    out = from_stat(st);
    return true;
}

bool is_same_file(const char* path, const FileStamp& stamp) {
    FileStamp other;
    return stamp_of(path, other) && other.device == stamp.device && other.inode == stamp.inode;
}

bool set_file_times(const char* path, const FileStamp& modified) {
    // The full precision of the raw file's time, so the two compare equal at any resolution.
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_NOW;
    times[1].tv_sec = static_cast<time_t>(modified.modified_s);
    times[1].tv_nsec = modified.modified_ns;
    return utimensat(AT_FDCWD, path, times, 0) == 0;
}

#endif

}  // namespace rohwand
