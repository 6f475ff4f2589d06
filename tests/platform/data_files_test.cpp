// The viewer finds its manual, licence text and examples beside the executable or in the
// installed share folder, and names its manual after the executable.
#include "platform/data_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace kurvilo {
namespace {

namespace fs = std::filesystem;

// A scratch installation tree: <root>/bin holds the executable, <root>/share/kurvilo the data.
class DataFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("kurvilo_data_files_" + std::string(
                     ::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "bin");
        fs::create_directories(root_ / "share" / "kurvilo");
    }
    void TearDown() override { fs::remove_all(root_); }

    std::string exe() const { return (root_ / "bin" / "kurvilo").string(); }
    void touch(const fs::path& path) const { std::ofstream(root_ / path) << "x"; }
    std::string path_of(const fs::path& relative) const { return (root_ / relative).string(); }

    fs::path root_;
};

TEST_F(DataFilesTest, FindsTheFileBesideTheExecutableFirst) {
    touch("bin/gpl.txt");
    touch("share/kurvilo/gpl.txt");
    EXPECT_EQ(fs::path(find_data_file(exe(), "gpl.txt")), fs::path(path_of("bin/gpl.txt")));
}

TEST_F(DataFilesTest, FallsBackToTheInstalledShareFolder) {
    touch("share/kurvilo/kurvilo.pdf");
    const std::string found = find_manual(exe());
    ASSERT_FALSE(found.empty());
    EXPECT_TRUE(fs::equivalent(fs::path(found), root_ / "share" / "kurvilo" / "kurvilo.pdf"));
}

TEST_F(DataFilesTest, ReportsAMissingFileAsEmpty) {
    EXPECT_EQ(find_data_file(exe(), "gpl.txt"), "");
}

TEST_F(DataFilesTest, AFolderOfThatNameIsNoFile) {
    fs::create_directories(root_ / "bin" / "examples");
    fs::create_directories(root_ / "share" / "kurvilo" / "examples");
    EXPECT_EQ(find_data_file(exe(), "examples"), "");
}

// Paths are UTF-8 text on every platform, also where the system's own narrow paths are not.
TEST_F(DataFilesTest, FindsFilesUnderANonAsciiFolder) {
    const fs::path bin = root_ / fs::path(u8"Prüfstand Ölkühler") / "bin";
    fs::create_directories(bin);
    std::ofstream(bin / "gpl.txt") << "x";
    const std::u8string exe_text = (bin / "kurvilo").u8string();
    const std::string exe_path(exe_text.begin(), exe_text.end());
    const std::string found = find_data_file(exe_path, "gpl.txt");
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found, exe_path.substr(0, exe_path.size() - 7) + "gpl.txt");
}

TEST(ManualFileName, IsTheExecutableNameWithPdf) {
    struct Case {
        const char* exe_path;
        const char* manual;
    };
    const Case cases[] = {
        {"/usr/bin/kurvilo", "kurvilo.pdf"},
        {"/opt/kurvilo-1.0/bin/kurvilo", "kurvilo.pdf"},  // a dot in a folder name stays there
        {"/opt/tools.d/kurvilo.bin", "kurvilo.pdf"},
        {"kurvilo", "kurvilo.pdf"},
        {"C:/Programme/Kurvilo/kurvilo.exe", "kurvilo.pdf"},
#ifdef _WIN32
        {"C:\\Programme\\Kurvilo 2\\Kurvilo.EXE", "Kurvilo.pdf"},
#endif
    };
    for (const Case& c : cases) EXPECT_EQ(manual_file_name(c.exe_path), c.manual) << c.exe_path;
}

}  // namespace
}  // namespace kurvilo
