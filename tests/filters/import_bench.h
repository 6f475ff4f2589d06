// A bench for opening raw files through converting filters: a scratch folder whose temp/ the
// environment's TEMP points at (USERPROFILE at profile/, the cache folder at cache/), an
// application state, a fake host, and the count of converter runs (the test converters
// append one line a run to runs).
#pragma once

#include "logdata/records.h"
#include "support/fake_host.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace kurvilo::test {

class ImportBench : public ::testing::Test {
protected:
    ImportBench() {
        env.set("TEMP", dir.make_folder("temp"));
        env.set("USERPROFILE", dir.file("profile"));
        env.set("XDG_CACHE_HOME", dir.file("cache"));
    }

    int runs() const {
        const std::string text = read_file(dir.file("runs"));
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    }

    ScratchDir dir;
    EnvGuard env;
    AppState app;
    FakeHost host;
};

}  // namespace kurvilo::test
