// Linked into every test program: each test process (ctest runs one test a process) gets a
// cache folder of its own, so that kept indexes and temporary logs of parallel runs never meet
// and nothing is left behind.
#include "support/scratch_dir.h"

namespace {

struct OwnCacheFolder {
    OwnCacheFolder() { kurvilo::test::set_env("XDG_CACHE_HOME", folder.path()); }
    kurvilo::test::ScratchDir folder;
};

const OwnCacheFolder own_cache_folder;

}  // namespace
