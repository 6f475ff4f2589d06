// The pieces of the warnings that are not seen whole in the end-to-end runs: texts cut to a
// number of characters, and which links a target may be written through.
#include "Rohwand.h"
#include "platform.h"

#include <gtest/gtest.h>

namespace rohwand {
namespace {

TEST(Warnings, FirstCharacters) {
    struct Row {
        const char* text;
        std::size_t limit;
        const char* expected;
    };
    const Row rows[] = {
        {"abc", 3, "abc"},
        {"abcd", 3, "abc..."},
        {"", 3, ""},
        {"l\xC3\xA4uft", 3, "l\xC3\xA4u..."},        // UTF-8: one character for the two bytes of ä
        {"l\xE4uft", 3, "l\xE4u..."},                // Windows-1252: one byte each
        {"\xC3\xA4\xC3\xA4\xE4", 3, "\xC3\xA4\xC3..."},   // not valid UTF-8 as a whole: bytes
    };
    for (const Row& row : rows) EXPECT_EQ(first_characters(row.text, row.limit), row.expected) << row.text;
}

TEST(Warnings, LinksATargetMayBeWrittenThrough) {
    EXPECT_TRUE(may_follow_link(1000, 1000));   // the user's own
    EXPECT_TRUE(may_follow_link(0, 1000));      // the system's, such as /dev/stdout
    EXPECT_FALSE(may_follow_link(1001, 1000));  // another user's
    EXPECT_FALSE(may_follow_link(1001, 0));     // also when root runs the converter
    EXPECT_TRUE(may_follow_link(0, 0));
}

}  // namespace
}  // namespace rohwand
