/*
 * Tests the conversions between Windows-1252 and UTF-8, and the file functions' choice between the
 * two: reading takes valid UTF-8 as it is and decodes other bytes as Windows-1252, while writing
 * prefers Windows-1252 and turns to UTF-8 when a character has no place there.
 */
#include "platform/text_encoding.h"

#include <gtest/gtest.h>

namespace kurvilo {
namespace {

TEST(TextEncoding, EveryWindows1252ByteSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::string utf8 = windows1252_to_utf8(all);
    EXPECT_TRUE(is_valid_utf8(utf8));
    EXPECT_EQ(utf8_to_windows1252(utf8), all);
    EXPECT_EQ(windows1252_to_utf8("\x80\x84\xE4\xDF"), "€„äß");
}

TEST(TextEncoding, FilesAreReadAsUtf8OnlyWhenTheyAreValidUtf8) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
    };
    // Bytes that fail as UTF-8 are decoded one by one: ED A0 80 gives í, a no-break space and €.
    const Case cases[] = {
        {"ascii", "Erl", "Erl"},
        {"utf-8", "m\xC2\xB3/h", "m³/h"},
        {"windows-1252", "m\xB3/h", "m³/h"},
        {"overlong utf-8", "\xC0\xAF", "À¯"},
        {"surrogate", "\xED\xA0\x80", "í\xC2\xA0\xE2\x82\xAC"},
        {"cut sequence", "\xE2\x82", "â‚"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode_file_text(c.bytes), c.text);
    }
}

TEST(TextEncoding, TextOutsideWindows1252IsWrittenAsUtf8) {
    EXPECT_EQ(encode_file_text("€ und ä"), "\x80 und \xE4");
    EXPECT_EQ(encode_file_text("Ω und ä"), "Ω und ä");
}

TEST(TextEncoding, CuttingCountsCharactersNotBytes) {
    EXPECT_EQ(cut_to_chars("äöü", 2), "äö");
    EXPECT_EQ(cut_to_chars("abc", 5), "abc");
    // € takes three bytes, so these two characters are four bytes.
    EXPECT_EQ(cut_to_chars("a€b", 2), "a€");
}

}  // namespace
}  // namespace kurvilo
