// Helpers of the file-reading fuzz targets: each input is written to a file of its own in a
// folder of the process, because the readers under test open paths, not memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace kurvilo::fuzz {

// Removed again when the fuzzer ends.
inline const std::string& scratch_folder() {
    static const std::string folder = [] {
        // TMPDIR as every test's scratch folder; /tmp when it names no folder.
        std::error_code error;
        std::filesystem::path base = std::filesystem::temp_directory_path(error);
        if (error) base = "/tmp";
        std::string pattern = (base / "kurvilo-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        return pattern;
    }();
    static const bool cleaned_at_exit = std::atexit([] {
        std::error_code error;
        std::filesystem::remove_all(scratch_folder(), error);
    }) == 0;
    (void)cleaned_at_exit;
    return folder;
}

inline std::string write_input(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const std::string path = scratch_folder() + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
    return path;
}

}  // namespace kurvilo::fuzz
