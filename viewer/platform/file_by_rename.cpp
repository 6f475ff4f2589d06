// Writing a file in pieces and renaming it onto its target, POSIX and Windows.
#include "platform/file_by_rename.h"

#include "platform/paths.h"

#include <atomic>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif

namespace kurvilo {

namespace {

namespace fs = std::filesystem;

std::string unique_tag() {
    static std::atomic<unsigned> counter{0};
#ifdef _WIN32
    const long pid = ::_getpid();
#else
    const long pid = ::getpid();
#endif
    return std::to_string(pid) + "-" + std::to_string(counter++);
}

bool writable_or_absent(const fs::path& path) {
    std::error_code error;
    if (!fs::exists(path, error)) return true;
    if (fs::is_directory(path, error)) return false;
#ifdef _WIN32
    return ::_waccess(path.c_str(), 2) == 0;
#else
    return ::access(path.c_str(), W_OK) == 0;
#endif
}

// "x" refuses a name that exists, so a file or link planted under the temporary name is
// never written through.
std::FILE* create_exclusive(const fs::path& path) {
#ifdef _WIN32
    return ::_wfopen(path.c_str(), L"wbx");
#else
    return std::fopen(path.c_str(), "wbx");
#endif
}

}  // namespace

std::unique_ptr<FileByRename> FileByRename::create(const std::string& path) {
    const fs::path target = fs_path(path);
    if (!writable_or_absent(target)) return nullptr;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path temporary = target;
        temporary += ".part-" + unique_tag();
        if (std::FILE* file = create_exclusive(temporary))
            return std::unique_ptr<FileByRename>(new FileByRename(file, std::move(temporary), target));
        std::error_code error;
        if (!fs::exists(temporary, error)) return nullptr;  // the folder refuses, not a clash
    }
    return nullptr;
}

FileByRename::~FileByRename() {
    if (file_ != nullptr) std::fclose(file_);
    std::error_code error;
    if (!temporary_.empty()) fs::remove(temporary_, error);
}

bool FileByRename::commit() {
    bool ok = std::ferror(file_) == 0 && std::fflush(file_) == 0;
#ifndef _WIN32
    ok = ::fsync(::fileno(file_)) == 0 && ok;
#endif
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    if (!ok) return false;
    std::error_code error;
    fs::rename(temporary_, target_, error);
    if (error) return false;
    temporary_.clear();
    return true;
}

}  // namespace kurvilo
