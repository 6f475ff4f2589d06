// The open log: a file that stays open while it is shown and may grow meanwhile.
// (Placeholder; the fast line reader and the row index live here.)
#pragma once

#include <cstdio>

namespace kurvilo {

class LogFile {
public:
    explicit LogFile(std::FILE* file) : file_(file) {}
    ~LogFile() { std::fclose(file_); }
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

private:
    std::FILE* file_;
};

}  // namespace kurvilo
