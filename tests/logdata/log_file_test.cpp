// The line reader against fgets(buffer, 32766, stream) on the same bytes as a text stream
// delivers them (a carriage return before a line feed gone): lines around the read limit,
// NUL bytes, block boundaries, a last line without line feed; and a file that grows.
#include "logdata/log_file.h"

#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace kurvilo {
namespace {

using test::ScratchDir;
using test::write_file;

// Checks LogFile's line reader against a model built on fgets. expect_reads_like_fgets writes the
// same bytes twice, as they are for the reader and with text-stream line ends for fgets, turns
// both sides into lists of Read values and compares them one by one, the read that reaches the end
// included. The model knows no line end but the line feed, so files with carriage returns alone,
// seeking and a growing file are checked against reads written out or recorded in the tests.
struct Read {
    std::string text;
    std::size_t length;
    bool reached_end;
    bool operator==(const Read&) const = default;
};

// Drops a carriage return only directly before a line feed: "\r\r\n" becomes "\r\n", and a lone or
// final one stays as text.
std::string text_stream_bytes(const std::string& bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        out += bytes[i];
    }
    return out;
}

// What fgets leaves in a zeroed buffer, read as a C string, up to the first read at the end.
std::vector<Read> fgets_reads(const std::string& path) {
    std::vector<Read> reads;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    std::vector<char> buffer(32768);
    for (;;) {
        std::fill(buffer.begin(), buffer.end(), '\0');
        // At end of file the buffer stays cleared, as the plain reading leaves it.
        if (std::fgets(buffer.data(), 32766, file) == nullptr) buffer[0] = '\0';
        // The length counts the line feed but stops at the first NUL. A line "\0\0\n" gives length
        // 0 without being the end, so an empty read must not end the loop.
        const std::size_t length = std::strlen(buffer.data());
        std::string text(buffer.data(), length);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        // feof is set once fgets has tried to read past the last byte. A last line without line
        // feed is itself the end read, unless its last piece fills all 32765 characters; a file
        // ending in a line feed gives one more read, empty and of length 0.
        const bool end = std::feof(file) != 0;
        reads.push_back({text, length, end});
        if (end) break;
    }
    std::fclose(file);
    return reads;
}

std::vector<Read> reader_reads(LogFile& log) {
    std::vector<Read> reads;
    for (;;) {
        const LineRead read = log.read_line();
        reads.push_back({std::string(read.text), read.length, read.reached_end});
        if (read.reached_end) break;
    }
    return reads;
}

// Returns void because the ASSERT macros return from the function they stand in; a failure ends
// this comparison, not the calling test.
void expect_reads_like_fgets(const ScratchDir& dir, const std::string& bytes) {
    write_file(dir.file("log.csv"), bytes);
    write_file(dir.file("text.csv"), text_stream_bytes(bytes));
    const std::vector<Read> expected = fgets_reads(dir.file("text.csv"));
    auto log = LogFile::open(dir.file("log.csv"));
    ASSERT_TRUE(log);
    const std::vector<Read> got = reader_reads(*log);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i].length, expected[i].length) << "read " << i;
        ASSERT_EQ(got[i].reached_end, expected[i].reached_end) << "read " << i;
        // Compared as a bool, so that a failure does not print lines of tens of thousands of
        // characters.
        ASSERT_TRUE(got[i].text == expected[i].text) << "read " << i;
    }
}

// A limit of 32766 leaves 32765 characters a read. 32764 characters and their line feed fill one
// read exactly; with 32765 the line feed comes alone in a second read of length 1; 65530 is two
// full reads. Each file holds a line feed somewhere, without which the reader would take carriage
// returns as line ends and differ from fgets.
TEST(LineReader, LinesAroundTheReadLimitReadAsFgets) {
    ScratchDir dir;
    for (std::size_t size : {32763u, 32764u, 32765u, 32766u, 32767u, 65530u, 65531u}) {
        for (const char* end : {"\n", "\r\n", "\r\r\n", "", "\r"}) {
            SCOPED_TRACE(std::to_string(size) + " characters, end " + std::to_string(std::strlen(end)));
            const std::string line(size, 'x');
            expect_reads_like_fgets(dir, "Datum;Zeit\n" + line + end);
            expect_reads_like_fgets(dir, "Datum;Zeit\n" + line + end + "1.1.2013;0:0:0;1\n");
            // The carriage return is the last of the size characters. Before "\n" it vanishes, so
            // 32765 characters shrink to 32764 and fit in one read again.
            expect_reads_like_fgets(dir, line.substr(0, size - 1) + "\r" + end + "next\n");
        }
    }
}

// The fixed seed gives the same files on each run. The header's line feed keeps the stray carriage
// returns plain text, and 3 MiB carry the reads across several blocks of a MiB.
TEST(LineReader, RandomFilesAcrossBlockBoundariesReadAsFgets) {
    ScratchDir dir;
    std::mt19937 random(3);
    const std::vector<std::size_t> long_sizes = {32763, 32764, 32765, 32766, 200000};
    for (int file = 0; file < 6; ++file) {
        std::string bytes = "Datum;Zeit;A\n";
        while (bytes.size() < 3u * 1024 * 1024) {
            switch (random() % 8) {
            case 0: bytes += std::string(long_sizes[random() % long_sizes.size()], 'L'); break;
            case 1: bytes += '\0'; break;
            case 2: bytes += '\r'; break;
            case 3: bytes += "\r\n"; break;
            default: bytes += "20.10.2012;19:07:00;21,5\n"; break;
            }
        }
        if (file % 2 == 0) bytes += "no line feed at the end";
        SCOPED_TRACE("file " + std::to_string(file));
        expect_reads_like_fgets(dir, bytes);
    }
}

TEST(LineReader, EmptyFileAndNulBytes) {
    ScratchDir dir;
    expect_reads_like_fgets(dir, "");
    expect_reads_like_fgets(dir, "\n");
    const char with_nuls[] = "Da\0tum;Zeit\n\0\0\n1.1.2013;0:0:0\0;5\n";
    // The size is given because a C string would end at the first NUL; the minus 1 leaves out the
    // literal's own terminator.
    expect_reads_like_fgets(dir, std::string(with_nuls, sizeof with_nuls - 1));
    // Not "nul.csv": on Windows that names the null device.
    write_file(dir.file("nul_bytes.csv"), std::string("20.10.2012;19:07:00;21\0;5\n", 26));
    auto log = LogFile::open(dir.file("nul_bytes.csv"));
    const LineRead read = log->read_line();
    EXPECT_EQ(read.text, "20.10.2012;19:07:00;21");
    EXPECT_EQ(read.length, 22u);
    // The next offset counts the file's bytes, the NUL and the three after it included, so it
    // cannot be had from the length of 22.
    EXPECT_EQ(read.next_offset, 26u);
}

TEST(LineReader, LinesEndingInCarriageReturnsOnly) {
    ScratchDir dir;
    write_file(dir.file("mac.csv"), "Datum;Zeit;A\r1.1.2013;0:0:0;5\r\r2.1.2013;0:0:0;6");
    auto log = LogFile::open(dir.file("mac.csv"));
    // A carriage return counts in the length as a line feed would: 12 characters and their end
    // make 13. The last row has no end and stays at 16.
    std::vector<Read> expected = {{"Datum;Zeit;A", 13, false},
                                  {"1.1.2013;0:0:0;5", 17, false},
                                  {"", 1, false},
                                  {"2.1.2013;0:0:0;6", 16, true}};
    EXPECT_EQ(reader_reads(*log), expected);
}

// The first block of a MiB decides, however far into it the first line feed lies.
TEST(LineReader, TheLineEndIsToldByTheWholeFirstBlock) {
    ScratchDir dir;
    std::string rows;  // rows ended by carriage returns, well beyond the first read's bytes
    while (rows.size() < (std::size_t{300} << 10)) rows += "1.1.2013;0:0:0;5\r";
    struct Case {
        const char* name;
        std::string bytes;
        bool by_returns;  // the header is a line of its own
    };
    // One copy of rows is a little over 300 KiB, so its line feed still lies in the first MiB and
    // the returns become text. Four copies exceed 1200 KiB and push it out of the block.
    const Case cases[] = {
        {"returns only", "Datum;Zeit;A\r" + rows, true},
        {"a line feed far into the block", "Datum;Zeit;A\r" + rows + "\n", false},
        {"a line feed beyond the block", "Datum;Zeit;A\r" + rows + rows + rows + rows + "\n", true},
    };
    for (const Case& c : cases) {
        write_file(dir.file("log.csv"), c.bytes);
        auto log = LogFile::open(dir.file("log.csv"));
        const std::string_view first = log->read_line().text;
        EXPECT_EQ(first.substr(0, 13), c.by_returns ? "Datum;Zeit;A" : "Datum;Zeit;A\r") << c.name;
    }
}

TEST(LineReader, SeekingToAReadRepeatsTheReadsFromThere) {
    ScratchDir dir;
    std::string bytes = "Datum;Zeit\r\n";
    // Every seventh row is longer than one read. Row 0 has 40001 characters, so read 1 takes 32765
    // of them and read 2 the rest: seeking to read 2 starts in the middle of a line.
    for (int i = 0; i < 20000; ++i) bytes += std::to_string(i) + (i % 7 == 0 ? std::string(40000, 'w') : "") + "\r\n";
    write_file(dir.file("log.csv"), bytes);
    auto log = LogFile::open(dir.file("log.csv"));
    std::vector<LineRead> reads;
    std::vector<std::string> texts;
    for (LineRead read = log->read_line(); !read.reached_end; read = log->read_line()) {
        reads.push_back(read);
        texts.emplace_back(read.text);
    }
    // The first seek goes back from the end of the file, which the loop above has reached.
    for (std::size_t i : {0u, 1u, 2u, 8u, 777u, 5000u, static_cast<unsigned>(reads.size() - 1)}) {
        log->seek(reads[i].offset);
        for (std::size_t k = i; k < std::min(reads.size(), i + 5); ++k) {
            const LineRead again = log->read_line();
            EXPECT_EQ(again.text, texts[k]);
            EXPECT_EQ(again.offset, reads[k].offset);
            EXPECT_EQ(again.next_offset, reads[k].next_offset);
        }
    }
}

TEST(LineReader, RowsWrittenMeanwhileAreSeenAfterARewind) {
    ScratchDir dir;
    const std::string path = dir.file("growing.csv");
    write_file(path, "Datum;Zeit;A\n1.1.2013;0:0:0;1\n1.1.2013;0:0:1;");
    auto log = LogFile::open(path);
    std::vector<Read> before = reader_reads(*log);
    ASSERT_EQ(before.size(), 3u);
    EXPECT_TRUE(before.back().reached_end);  // the row being written is not yet a row
    std::FILE* writer = std::fopen(path.c_str(), "ab");
    std::fputs("2\n1.1.2013;0:0:2;3\n", writer);
    std::fclose(writer);
    // The reader stays open while the other handle appends. The rewind goes back to the header, so
    // the five reads are the header, three rows and the empty read at the end.
    log->rewind();
    std::vector<Read> after = reader_reads(*log);
    ASSERT_EQ(after.size(), 5u);
    EXPECT_EQ(after[2].text, "1.1.2013;0:0:1;2");
    EXPECT_FALSE(after[2].reached_end);
    EXPECT_EQ(after[3].text, "1.1.2013;0:0:2;3");
    EXPECT_TRUE(after[4].reached_end);
}

}  // namespace
}  // namespace kurvilo
