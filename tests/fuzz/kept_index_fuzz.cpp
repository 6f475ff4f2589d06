// libFuzzer target for the kept-index reader: kept files crafted to pass every checksum. A log
// is opened once to keep its index; each input then changes bytes of that kept file (5 bytes an
// edit: a 4-byte position and the new byte), the checksums of the header and of every array are
// computed anew, and the log is opened with that file and its chart drawn. Whatever the file
// holds, nothing may read outside memory or hit undefined behaviour (ASan, UBSan). Run with
// TZ=UTC, where every span has the same zone, so that edits reach past the zone check.
#include "fuzz_files.h"

#include "chart/render_chart.h"
#include "logdata/kept_index.h"
#include "logdata/kept_index_layout.h"
#include "logdata/row_index.h"
#include "logdata/row_summary.h"
#include "shell/log_opening.h"
#include "support/fake_host.h"
#include "support/recording_surface.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Where the magic text and the header's size end, and the header begins.
constexpr std::size_t header_at = 16;

struct ArrayField {
    std::size_t checksum_at;  // in the file
    std::size_t at;
    std::size_t bytes;
};

struct Base {
    std::string log;
    std::string kept_path;
    std::string kept;  // the file as kept_index wrote it
    std::size_t header_size = 0;
    std::vector<ArrayField> arrays;
};

std::uint64_t read_u64(const std::string& bytes, std::size_t at) {
    std::uint64_t value = 0;
    std::memcpy(&value, bytes.data() + at, 8);
    return value;
}

// The arrays in file order: each header field of a count and a checksum that matches the bytes
// where the next array of one of the record sizes would lie.
std::vector<ArrayField> find_arrays(const std::string& kept, std::size_t header_size) {
    const std::size_t sizes[] = {sizeof(kurvilo::RowIndex::Block), sizeof(kurvilo::SummarySpan),
                                 sizeof(kurvilo::ChannelRuns), sizeof(kurvilo::ChannelValues)};
    std::vector<ArrayField> arrays;
    std::uint64_t at = header_at + header_size + 8;
    for (std::size_t p = header_at; p + 16 <= header_at + header_size;) {
        const std::uint64_t count = read_u64(kept, p);
        const std::uint64_t checksum = read_u64(kept, p + 8);
        bool found = false;
        for (const std::size_t size : sizes) {
            if (count > kept.size() / size) continue;
            const std::uint64_t bytes = count * size;
            const std::uint64_t place = kurvilo::array_place(at, bytes);
            if (place + bytes > kept.size()) continue;
            if (kurvilo::bytes_checksum(std::string_view(kept).substr(place, bytes)) != checksum) continue;
            arrays.push_back({p + 8, static_cast<std::size_t>(place), static_cast<std::size_t>(bytes)});
            at = place + bytes;
            found = true;
            break;
        }
        p += found ? 16 : 1;
    }
    return arrays;
}

std::string log_text() {
    std::string text = "Datum;Zeit;A#000000FF;B#00FF0000#1#bar\n";
    for (int i = 0; i < 120000; ++i) {
        char row[128];
        std::snprintf(row, sizeof row, "%d.10.2012;%02d:%02d:%02d;%.6f;%s\n", 1 + i / 86400, i / 3600 % 24,
                      i / 60 % 60, i % 60, 20 + 10 * std::sin(i / 900.0),
                      i % 2999 == 0 ? "1.#IND00" : std::to_string(i % 50 + 0.5).c_str());
        text += row;
    }
    return text;
}

const Base& base() {
    static const Base made = [] {
        Base b;
        ::setenv("TEMP", kurvilo::fuzz::scratch_folder().c_str(), 1);
        ::unsetenv("TMP");
        const std::string text = log_text();
        b.log = kurvilo::fuzz::write_input("log.csv", reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        b.kept_path = *kurvilo::kept_index_path(b.log);
        kurvilo::LogSeams seams;
        seams.kept_index_path = kurvilo::kept_index_path;
        kurvilo::AppState app;
        kurvilo::test::FakeHost host;
        kurvilo::open_log(app, host, b.log, seams);
        std::ifstream in(b.kept_path, std::ios::binary);
        b.kept.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (b.kept.size() < header_at) std::abort();  // no index was kept
        b.header_size = static_cast<std::size_t>(read_u64(b.kept, 8));
        b.arrays = find_arrays(b.kept, b.header_size);
        if (b.arrays.empty()) std::abort();
        return b;
    }();
    return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Base& b = base();
    std::string kept = b.kept;
    for (std::size_t i = 0; i + 5 <= size; i += 5) {
        std::uint32_t at = 0;
        std::memcpy(&at, data + i, 4);
        const std::size_t place = header_at + at % (kept.size() - header_at);
        kept[place] = static_cast<char>(data[i + 4]);
    }
    for (const ArrayField& a : b.arrays) {
        const std::uint64_t checksum = kurvilo::bytes_checksum(std::string_view(kept).substr(a.at, a.bytes));
        std::memcpy(kept.data() + a.checksum_at, &checksum, 8);
    }
    const std::uint64_t header_checksum = kurvilo::bytes_checksum(std::string_view(kept).substr(header_at, b.header_size));
    std::memcpy(kept.data() + header_at + b.header_size, &header_checksum, 8);
    {
        std::ofstream out(b.kept_path, std::ios::binary | std::ios::trunc);
        out << kept;
    }
    kurvilo::LogSeams seams;
    seams.kept_index_path = kurvilo::kept_index_path;
    kurvilo::AppState app;
    kurvilo::test::FakeHost host;
    kurvilo::open_log(app, host, b.log, seams);
    kurvilo::test::RecordingSurface surface;
    kurvilo::render_chart(app, host, surface, kurvilo::Rect{0, 20, 790, 600}, 10);
    app.view.seconds_per_pixel = 256;
    kurvilo::render_chart(app, host, surface, kurvilo::Rect{0, 20, 790, 600}, 10);
    return 0;
}
