// A fresh folder per test, removed afterwards, and environment variables set for one test
// and restored after it.
#pragma once

#include "support/portable.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kurvilo::test {

class ScratchDir {
public:
    ScratchDir() : path_(make_scratch_folder("kurvilo-test-")) {}
    ~ScratchDir() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    // name may hold "/" between folders; the path is in the platform's form.
    std::string file(std::string name) const {
        for (char& c : name)
            if (c == '/') c = native_separator;
        return path_ + native_separator + name;
    }
    // Like file(), and makes the folder (with its parents).
    std::string make_folder(const std::string& name) const {
        std::string folder = file(name);
        std::filesystem::create_directories(folder);
        return folder;
    }

private:
    std::string path_;
};

inline void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sets (a value) or unsets (none) variables for the life of the guard.
class EnvGuard {
public:
    void set(const char* name, std::optional<std::string> value) {
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        apply(name, value);
    }
    ~EnvGuard() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) apply(it->first.c_str(), it->second);
    }

private:
    static void apply(const char* name, const std::optional<std::string>& value) {
        if (value) {
            set_env(name, *value);
        } else {
            unset_env(name);
        }
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace kurvilo::test
