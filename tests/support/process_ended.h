// Whether a process has ended, for the tests of converters and their children (Linux).
#pragma once

#include "support/scratch_dir.h"

#include <string>

namespace kurvilo::test {

// Ended, or a zombie that nobody reaped yet (a container's first process may not reap).
inline bool process_has_ended(long pid) {
    const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(')');
    return stat.empty() || (close != std::string::npos && stat.size() > close + 2 && stat[close + 2] == 'Z');
}

}  // namespace kurvilo::test
