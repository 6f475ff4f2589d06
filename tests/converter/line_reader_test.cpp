// Line reading with fgets' limits: pieces of 32766 characters, CR before LF, the end of file.
#include "line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rohwand {
namespace {

// Runs LineReader over temporary files and compares the full sequence of what it returns. read_all
// copies each line with its end flag into a Read, and the defaulted comparison lets a table row
// state all expected reads at once.
struct Read {
    std::string text;
    bool at_eof;
    bool operator==(const Read&) const = default;
};

std::vector<Read> read_all(const std::string& content) {
    std::FILE* f = std::tmpfile();
    // Written by byte count, so a zero byte inside the content reaches the file.
    std::fwrite(content.data(), 1, content.size(), f);
    std::rewind(f);
    LineReader reader(f);
    std::vector<Read> reads;
    for (;;) {
        const Line line = reader.next();
        reads.push_back(Read{std::string(line.begin, line.end), line.at_eof});
        // Checked after storing, because the read that reports the end can still hold text: the
        // last line without a break.
        if (line.at_eof) break;
    }
    std::fclose(f);
    return reads;
}

TEST(LineReader, LinesAndTheEnd) {
    struct Row {
        const char* name;
        std::string content;
        std::vector<Read> reads;
    };
    // The line feed counts towards the limit, a dropped CR does not: line_limit - 1 letters with
    // CR and LF fit in one read, while one letter more leaves the line feed for a second.
    const std::string piece(line_limit, 'a');
    const Row rows[] = {
        {"empty file", "", {{"", true}}},
        {"last line with break", "a\nb\n", {{"a\n", false}, {"b\n", false}, {"", true}}},
        {"last line without break", "a\nb", {{"a\n", false}, {"b", true}}},
        {"CR before LF dropped", "a\r\n\r\n", {{"a\n", false}, {"\n", false}, {"", true}}},
        {"lone CR kept", "a\rb\r", {{"a\rb\r", true}}},
        {"cut at a zero byte", std::string("a\0b\nc\n", 6), {{"a", false}, {"c\n", false}, {"", true}}},
        {"fits the limit", std::string(line_limit - 1, 'a') + "\r\n",
         {{std::string(line_limit - 1, 'a') + "\n", false}, {"", true}}},
        {"one over the limit", piece + "\r\n", {{piece, false}, {"\n", false}, {"", true}}},
        {"long line in pieces", piece + piece + "b\n", {{piece, false}, {piece, false}, {"b\n", false}, {"", true}}},
        {"a piece exactly at the end", piece, {{piece, false}, {"", true}}},
    };
    for (const Row& row : rows) EXPECT_EQ(read_all(row.content), row.reads) << row.name;
}

// About 1.9 million bytes, far more than one piece. The empty read at the end makes 200001 from
// 200000 lines.
TEST(LineReader, ManyBlocks) {
    std::string content;
    for (int i = 0; i < 200000; ++i) content += std::to_string(i) + ";x\r\n";
    const std::vector<Read> reads = read_all(content);
    ASSERT_EQ(reads.size(), 200001u);
    EXPECT_EQ(reads[123456].text, "123456;x\n");
    EXPECT_TRUE(reads.back().at_eof);
}

}  // namespace
}  // namespace rohwand
