/*
 * Checks which environment variables decide the per-user and the temporary folder, and how a
 * private folder is created. Each table case puts a complete set of six variables in place through
 * a guard and then asks for both folders, with an empty string standing for no folder. Windows and
 * the other platforms have their own tables, as the rules for the fallbacks and the path
 * separators differ.
 */
#include "platform/paths.h"

#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace kurvilo {
namespace {

using test::EnvGuard;

// A null pointer means the variable is not set, while "" means set but empty. The tables fill the
// fields by position, so a change of order here would silently shift their values.
struct Env {
    const char* userprofile;
    const char* temp;
    const char* tmp;
    const char* xdg_config;
    const char* xdg_cache;
    const char* home;
};

// Null entries are passed on as well, so that a HOME or TEMP of the machine running the tests
// cannot decide a case.
void apply(EnvGuard& guard, const Env& env) {
    // The null check comes first because building a std::string from a null pointer is undefined.
    const auto value = [](const char* v) { return v ? std::optional<std::string>(v) : std::nullopt; };
    guard.set("USERPROFILE", value(env.userprofile));
    guard.set("TEMP", value(env.temp));
    guard.set("TMP", value(env.tmp));
    guard.set("XDG_CONFIG_HOME", value(env.xdg_config));
    guard.set("XDG_CACHE_HOME", value(env.xdg_cache));
    guard.set("HOME", value(env.home));
}

#ifdef _WIN32
TEST(Folders, PerUserAndTemporaryFoldersFollowTheEnvironment) {
    struct Case {
        const char* name;
        Env env;
        const char* per_user;  // "" for none
        const char* temp;
    };
    const Case cases[] = {
        {"windows variables", {"C:\\Users\\p", "C:\\T", "C:\\X", nullptr, nullptr, nullptr}, "C:\\Users\\p",
         "C:\\T\\kurvilo"},
        {"TMP without TEMP", {"C:\\Users\\p", nullptr, "C:\\X", nullptr, nullptr, nullptr}, "C:\\Users\\p",
         "C:\\X\\kurvilo"},
        {"a trailing separator", {"C:\\Users\\p\\", "C:\\T\\", nullptr, nullptr, nullptr, nullptr},
         "C:\\Users\\p\\", "C:\\T\\kurvilo"},
        {"HOME and XDG are not Windows'", {nullptr, nullptr, nullptr, "C:\\c", "C:\\k", "C:\\h"}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnvGuard guard;
        apply(guard, c.env);
        EXPECT_EQ(per_user_folder().value_or(""), c.per_user);
        EXPECT_EQ(temp_folder().value_or(""), c.temp);
    }
}

TEST(Folders, APrivateFolderIsCreatedWithItsParents) {
    test::ScratchDir dir;
    const std::string folder = dir.file("cache/kurvilo");
    ASSERT_TRUE(create_private_folder(folder));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(create_private_folder(folder));  // already there
}
#else
TEST(Folders, PerUserAndTemporaryFoldersFollowTheEnvironment) {
    struct Case {
        const char* name;
        Env env;
        const char* per_user;  // "" for none
        const char* temp;
    };
    const Case cases[] = {
        {"windows variables", {"/p", "/t", "/x", "/c", "/k", "/h"}, "/p", "/t/kurvilo"},
        {"TMP without TEMP", {nullptr, nullptr, "/x", nullptr, nullptr, "/h"}, "/h/.config/kurvilo", "/x/kurvilo"},
        {"empty counts as unset", {"", "", "", nullptr, nullptr, "/h"}, "/h/.config/kurvilo", "/h/.cache/kurvilo"},
        {"XDG folders", {nullptr, nullptr, nullptr, "/c", "/k", "/h"}, "/c/kurvilo", "/k/kurvilo"},
        {"relative XDG folders are ignored", {nullptr, nullptr, nullptr, "c", "k", "/h"}, "/h/.config/kurvilo",
         "/h/.cache/kurvilo"},
        {"nothing at all", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnvGuard guard;
        apply(guard, c.env);
        EXPECT_EQ(per_user_folder().value_or(""), c.per_user);
        EXPECT_EQ(temp_folder().value_or(""), c.temp);
    }
}

TEST(Folders, APrivateFolderIsCreatedWithItsParentsAndMode0700) {
    test::ScratchDir dir;
    const std::string folder = dir.file("cache/kurvilo");
    ASSERT_TRUE(create_private_folder(folder));
    struct stat status {};
    ASSERT_EQ(::stat(folder.c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    // The mask drops the file type bits, leaving the permissions to be compared exactly: nothing
    // for group or others.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_TRUE(create_private_folder(folder));  // already there

    test::write_file(dir.file("plain"), "x");
    // True therefore does not prove that the path is a folder; a caller learns that only when
    // using it.
    EXPECT_TRUE(create_private_folder(dir.file("plain")));  // a file of that name is left alone
    EXPECT_EQ(test::read_file(dir.file("plain")), "x");
}
#endif

}  // namespace
}  // namespace kurvilo
