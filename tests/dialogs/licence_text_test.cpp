/*
 * Checks how the bytes of a licence file become the text of the dialog. The bytes are taken in
 * pieces that end at a line feed or after 199 characters, and each is cut at its first carriage
 * return and closed with CR LF. Text that is too long, or comes from a partial read, ends with a
 * note instead. The display form then reduces the line ends, and the last tests look the file up
 * in a folder laid out like an installation.
 */
#include "dialogs/licence_text.h"

#include "support/portable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace kurvilo {
namespace {

TEST(LicenceText, PiecesAreCutAtCarriageReturnsAndEndWithCrLf) {
    struct Case {
        const char* name;
        std::string file;
        std::string expected;
    };
    const std::string x199(199, 'x');
    // 200 characters in 400 bytes: the first piece of 199 characters ends after byte 398.
    const std::string umlaut200 = [] {
        std::string s;
        for (int i = 0; i < 200; ++i) s += "ä";
        return s;
    }();
    // A file that ends on a piece boundary gives one more, empty piece, hence the extra CR LF;
    // "a\r\nb" ends within a piece and gets none.
    const Case cases[] = {
        {"CR LF lines, line break at the end", "a\r\nb\r\n", "a\r\nb\r\n\r\n"},
        {"no line break at the end", "a\r\nb", "a\r\nb\r\n"},
        {"bare line feeds are kept", "a\nb\n", "a\n\r\nb\n\r\n\r\n"},
        {"empty file", "", "\r\n"},
        {"a lone CR cuts the rest of the piece", "ab\rcd\r\n", "ab\r\n\r\n"},
        {"long line in 199-character pieces", x199 + x199 + "xyz\r\n", x199 + "\r\n" + x199 + "\r\nxyz\r\n\r\n"},
        {"199 characters, then the line feed alone", x199 + "\n", x199 + "\r\n\n\r\n\r\n"},
        {"pieces count characters, not bytes", umlaut200, umlaut200.substr(0, 398) + "\r\nä\r\n"},
        {"Windows-1252 is turned into UTF-8", "Gr\xF6\xDF" "e \x80\r\n", "Größe €\r\n\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(licence_text_from_bytes(c.file, true), c.expected) << c.name;
}

TEST(LicenceText, TextBeyond64KiloBytesIsCutAtALineWithANote) {
    std::string file;
    // About 122 kilobytes in lines shorter than a piece, so each line comes out unchanged and the
    // result can be compared with the file.
    for (int i = 0; i < 2000; ++i) file += "Zeile " + std::to_string(i) + std::string(50, '.') + "\r\n";
    const std::string text = licence_text_from_bytes(file, true);
    EXPECT_LE(text.size(), licence_text_limit);
    const std::string note_line = std::string(licence_cut_note) + "\r\n";
    // Guards the subtractions below, which would wrap around on a shorter text.
    ASSERT_GT(text.size(), note_line.size());
    EXPECT_EQ(text.substr(text.size() - note_line.size()), note_line);
    const std::string shown = text.substr(0, text.size() - note_line.size());
    EXPECT_EQ(file.compare(0, shown.size(), shown), 0) << "whole lines from the start";
    // The cut may not give away much more than the note and one line.
    EXPECT_GT(shown.size(), licence_text_limit - 200);
}

TEST(LicenceText, TextThatFitsHasNoNote) {
    const std::string file(300 * 199, 'g');  // 300 full pieces and the empty read at the end
    const std::string text = licence_text_from_bytes(file, true);
    EXPECT_EQ(text.size(), 301u * 201 - 199);
    EXPECT_EQ(text.find('['), std::string::npos);
    EXPECT_EQ(licence_text_from_bytes("kurz\n", false), "kurz\n\r\n\r\n" + std::string(licence_cut_note) + "\r\n")
        << "a partial read is cut";
    EXPECT_EQ(licence_text_from_bytes("Gr\xC3\xB6\xC3", false), "Grö\r\n" + std::string(licence_cut_note) + "\r\n")
        << "a character cut by the read is dropped, the rest stays UTF-8";
}

TEST(LicenceText, DisplayShowsEachPieceOnItsOwnLine) {
    EXPECT_EQ(licence_display_text("a\r\nb\r\n\r\n"), "a\nb\n\n");
    EXPECT_EQ(licence_display_text("a\n\r\nb\n\r\n\r\n"), "a\nb\n\n");
    EXPECT_EQ(licence_display_text(licence_text_from_bytes("eins\nzwei\n", true)),
              licence_display_text(licence_text_from_bytes("eins\r\nzwei\r\n", true)));
}

class LicenceFile : public ::testing::Test {
protected:
    void SetUp() override {
        // Named after the test, so tests running at the same time do not share a folder.
        folder_ = std::filesystem::temp_directory_path() /
                  ("kurvilo-licence-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what a run that ended before TearDown left behind.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "bin");
        std::filesystem::create_directories(folder_ / "share" / "kurvilo");
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    void write(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // No such file is created; only its folder matters for the search.
    std::string executable() const { return (folder_ / "bin" / "kurvilo").string(); }

    std::filesystem::path folder_;
};

TEST_F(LicenceFile, MissingEverywhereShowsTheTriedPaths) {
    const std::string bin = (folder_ / "bin").string();
    const std::string sep(1, test::native_separator);
    EXPECT_EQ(licence_text(executable()), bin + sep + "gpl.txt\r\n" + bin + sep + ".." + sep + "share" + sep +
                                              "kurvilo" + sep + "gpl.txt\r\n");
}

TEST_F(LicenceFile, TheFileBesideTheProgramComesFirst) {
    write(folder_ / "share" / "kurvilo" / "gpl.txt", "installiert\n");
    EXPECT_EQ(licence_text(executable()), "installiert\n\r\n\r\n");
    // The installed copy stays in place, so this shows which of the two wins.
    write(folder_ / "bin" / "gpl.txt", "daneben\r\n");
    EXPECT_EQ(licence_text(executable()), "daneben\r\n\r\n");
}

TEST_F(LicenceFile, AFileLargerThanTheReadIsCut) {
    // Each piece shrinks to a bare CR LF, about 32 kilobytes in all. That is below the limit on
    // the text, so the note has to come from the read stopping early.
    write(folder_ / "bin" / "gpl.txt", std::string(3 * 1024 * 1024, '\r'));
    const std::string text = licence_text(executable());
    EXPECT_LE(text.size(), licence_text_limit);
    EXPECT_NE(text.find(licence_cut_note), std::string::npos);
}

}  // namespace
}  // namespace kurvilo
