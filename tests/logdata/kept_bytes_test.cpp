// The kept index's arrays: written from their vectors and read straight back into them, in
// pieces on several threads; a size beyond the file, a cut, an altered byte, a byte too many
// or a header not used up is refused.
#include "logdata/kept_bytes.h"
#include "platform/binary_file.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace kurvilo::test {
namespace {

struct Arrays {
    std::vector<std::uint64_t> big;  // a few checksum pieces, the last one short
    std::vector<double> small;
    std::vector<std::uint32_t> none;
};

Arrays sample() {
    Arrays a;
    for (std::uint64_t k = 0; k < (checksum_piece * 3 + 1000) / sizeof(std::uint64_t); ++k)
        a.big.push_back(k * 0x9E3779B97F4A7C15ull);
    a.small = {1.5, -2.25, 1e300};
    return a;
}

void put(ByteWriter& out, const Arrays& a) {
    out.put_all(a.big);
    out.put_all(a.small);
    out.put_all(a.none);
}

// The arrays' bytes as a file: what follows a kept file's header.
std::string array_bytes(const ByteWriter& out) {
    std::string bytes;
    for (const std::string_view array : out.arrays()) bytes.append(array);
    return bytes;
}

bool read_back(const std::string& path, const std::string& header, unsigned threads, Arrays& into) {
    const std::unique_ptr<BinaryFile> file = BinaryFile::open(path);
    if (!file) return false;
    ByteReader in(header, *file, 0);
    return in.get_all(into.big) && in.get_all(into.small) && in.get_all(into.none) && in.read_arrays(threads);
}

TEST(KeptBytes, ArraysReadBackInPiecesOnSeveralThreadsAsTheyWereWritten) {
    ScratchDir dir;
    const Arrays written = sample();
    ByteWriter out;
    put(out, written);
    write_file(dir.file("arrays"), array_bytes(out));
    for (const unsigned threads : {1u, 3u, 16u}) {
        Arrays read;
        read.small = {7.0};  // what was there before is replaced
        ASSERT_TRUE(read_back(dir.file("arrays"), out.header(), threads, read)) << threads << " threads";
        EXPECT_EQ(read.big, written.big);
        EXPECT_EQ(read.small, written.small);
        EXPECT_TRUE(read.none.empty());
    }
}

TEST(KeptBytes, ASizeBeyondTheFileACutAnAlteredOrAnExtraByteIsRefused) {
    ScratchDir dir;
    const Arrays written = sample();
    ByteWriter out;
    put(out, written);
    const std::string bytes = array_bytes(out);
    std::string huge_count = out.header();
    const std::uint64_t huge = std::uint64_t{1} << 60;
    std::memcpy(huge_count.data(), &huge, sizeof huge);  // the first array's size
    std::string altered = bytes;
    altered[checksum_piece * 2 + 17] ^= 0x04;
    struct Case {
        const char* name;
        std::string header;
        std::string file;
    };
    const Case cases[] = {
        {"a size beyond the file", huge_count, bytes},
        {"cut in the first array", out.header(), bytes.substr(0, checksum_piece + 5)},
        {"one byte short", out.header(), bytes.substr(0, bytes.size() - 1)},
        {"one byte too many", out.header(), bytes + "x"},
        {"a byte altered", out.header(), altered},
        {"header not used up", out.header() + "y", bytes},
    };
    for (const Case& c : cases) {
        write_file(dir.file("arrays"), c.file);
        for (const unsigned threads : {1u, 4u}) {
            Arrays read;
            EXPECT_FALSE(read_back(dir.file("arrays"), c.header, threads, read)) << c.name << ", " << threads;
        }
    }
}

}  // namespace
}  // namespace kurvilo::test
