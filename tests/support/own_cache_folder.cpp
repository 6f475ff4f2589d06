// Linked into every test program: each test process (ctest runs one test a process) gets a
// cache folder of its own, so that kept indexes and temporary logs of parallel runs never meet
// and nothing is left behind; and, without a desktop session, a runtime folder of its own,
// which Qt would otherwise make as TMPDIR/runtime-USER and leave there.
#include "support/scratch_dir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

struct OwnFolders {
    OwnFolders() {
        kurvilo::test::set_env("XDG_CACHE_HOME", cache.path());
        if (std::getenv("XDG_RUNTIME_DIR") != nullptr) return;
        std::error_code error;
        std::filesystem::permissions(runtime.path(), std::filesystem::perms::owner_all, error);  // as Qt asks
        kurvilo::test::set_env("XDG_RUNTIME_DIR", runtime.path());
    }
    kurvilo::test::ScratchDir cache;
    kurvilo::test::ScratchDir runtime;
};

const OwnFolders own_folders;

}  // namespace
