// A file too large to build in memory first (an export of many rows), written in pieces under
// a temporary name beside its target and renamed onto it once complete: a failed write never
// leaves a half-written file, and the old file stays until the new one is whole.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace kurvilo {

class FileByRename {
public:
    // Null when the target is a folder or not writable, or its folder refuses a new file.
    static std::unique_ptr<FileByRename> create(const std::string& path);
    // Removes the temporary file unless commit() replaced the target with it.
    ~FileByRename();
    FileByRename(const FileByRename&) = delete;
    FileByRename& operator=(const FileByRename&) = delete;

    // Opened for writing bytes.
    std::FILE* stream() { return file_; }
    // Closes the file and puts it in the target's place; false, with the target unchanged,
    // when any write or the rename failed.
    bool commit();

private:
    FileByRename(std::FILE* file, std::filesystem::path temporary, std::filesystem::path target)
        : file_(file), temporary_(std::move(temporary)), target_(std::move(target)) {}

    std::FILE* file_;
    std::filesystem::path temporary_;
    std::filesystem::path target_;
};

}  // namespace kurvilo
