// The range scan of a large log, on one thread and split across the machine's cores, against
// `wc -l` on the same file and against a straightforward fgets/sscanf/strtod scan of the same
// rows, as ratios measured in one run; and the row pass against the exact-parse limit (the limit
// reader) on one thread and on all cores, with a plain memchr and from_chars loop beside it as a
// check that the limit is not padded. The file is read once beforehand so that every contender
// finds it in the page cache.
// With a second log of the same rows in another form (make_log ... iso), its one-thread row pass
// is set against the first's, per row. Either may carry fractions of a second (make_log ... ms).
// Usage: scan_bench PATH [OTHER_FORM_PATH] (logs written by make_log)
#include "limit_reader.h"
#include "logdata/log_file.h"
#include "logdata/span_and_extremes.h"
#include "shell/log_opening.h"
#include "support/fake_host.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {


// Keeps the shortest of the runs, since other load on the machine can only lengthen a run.
// Whatever `work` assigns outside itself holds the last run's result, not the fastest run's.
template <typename Work>
double best_seconds(int runs, Work work) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (took.count() < best) best = took.count();
    }
    return best;
}

// The scan as the file format describes it, one C library call after another.
struct PlainResult {
    long rows = 0;
    // Start values lie at the far ends, so the first dated row replaces `first`. With no dated row
    // `first` stays above `last`.
    kurvilo::Instant first = 2147483647, last = 0;
    float minimum = 1e10f, maximum = -1e10f;
};

PlainResult plain_scan(const char* path, int channels) {
    PlainResult r;
    std::FILE* file = std::fopen(path, "r");
    static char line[32768];
    if (std::fgets(line, 32766, file) == nullptr) {
        std::fclose(file);
        return r;
    }
    while (!std::feof(file)) {
        std::memset(line, 0, sizeof line);
        int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
        if (std::fgets(line, 32766, file) == nullptr) line[0] = '\0';
        for (char* p = line; *p; ++p) {
            if (*p == ',') *p = '.';
        }
        if (std::feof(file)) break;
        if (std::strlen(line) < 13) continue;
        if (char* lf = std::strchr(line, '\n')) *lf = '\0';
        int time_end = 0;
        std::sscanf(line, "%d.%d.%d;%d:%d:%d%n", &day, &month, &year, &hour, &minute, &second, &time_end);
        // A fraction of a second, as a test rig writes it: ".mmm".
        long microseconds = 0;
        if (time_end > 0 && line[time_end] == '.') {
            int digits = 0;
            for (const char* p = line + time_end + 1; *p >= '0' && *p <= '9'; ++p, ++digits)
                if (digits < 6) microseconds = microseconds * 10 + (*p - '0');
            for (; digits < 6; ++digits) microseconds *= 10;
        }
        std::tm tm{};
        tm.tm_mday = day;
        tm.tm_mon = month - 1;
        tm.tm_year = year - 1900;
        tm.tm_hour = hour;
        tm.tm_min = minute;
        tm.tm_sec = second;
        tm.tm_isdst = -1;
        const std::time_t seconds = std::mktime(&tm);
        if (seconds == -1) continue;  // as the range scan passes over rows without a date
        const kurvilo::Instant t = kurvilo::Instant(seconds) + kurvilo::Instant::from_microseconds(microseconds);
        if (t > r.last) r.last = t;
        if (t < r.first) r.first = t;
        char* cell = line;
        char* cut = std::strchr(cell, ';');
        if (cut) *cut = '\0';
        for (int c = 0; c <= channels; ++c) {
            cell += std::strlen(cell) + 1;
            cut = std::strchr(cell, ';');
            if (cut) *cut = '\0';
            if (c == 0) continue;  // the time
            char* end;
            const float v = static_cast<float>(std::strtod(cell, &end));
            if (std::strstr(cell, "#IN") || end == cell) continue;
            if (v < r.minimum) r.minimum = v;
            if (v > r.maximum) r.maximum = v;
        }
        ++r.rows;
    }
    std::fclose(file);
    return r;
}

// A high-water mark that never falls: a later reading shows only growth beyond the earlier peak.
long peak_memory_kb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: scan_bench LOG [OTHER_FORM_LOG]\n");
        return 2;
    }
    const std::string path = argv[1];
    const std::string wc = "wc -l '" + path + "' >/dev/null";
    if (std::system(("cat '" + path + "' >/dev/null").c_str()) != 0) return 1;

    kurvilo::AppState state;
    kurvilo::test::FakeHost host;
    kurvilo::LogSeams seams;
    kurvilo::open_log(state, host, path, seams);
    if (!state.log.log_file) {
        for (const auto& box : host.message_boxes) std::fprintf(stderr, "%s\n", box.text.c_str());
        return 1;
    }
    const long memory_before_scans = peak_memory_kb();

    const double wc_s = best_seconds(3, [&] { if (std::system(wc.c_str()) != 0) std::fputs("wc failed\n", stderr); });
    kurvilo::LogFile& file = *state.log.log_file;
    const int channels = state.log.channel_count;
    kurvilo::RowScan one, split;
    const unsigned threads = kurvilo::scan_threads_for(file.file_size());
    const double one_s = best_seconds(3, [&] { one = kurvilo::scan_rows(file, channels, ';', 1); });
    const double split_s = best_seconds(3, [&] { split = kurvilo::scan_rows(file, channels, ';', threads); });
    const double scan_s = best_seconds(3, [&] { kurvilo::show_whole_file(state, host, seams); });
    const long memory_after_scans = peak_memory_kb();
    const bool same = one.first == split.first && one.last == split.last && one.minimum == split.minimum &&
                      one.maximum == split.maximum && one.rows == split.rows;
    PlainResult plain;
    const double plain_s = best_seconds(1, [&] { plain = plain_scan(path.c_str(), state.log.channel_count); });

    const bool plain_same = plain.first == one.first && plain.last == one.last && plain.rows == one.rows &&
                            plain.minimum == one.minimum && plain.maximum == one.maximum;
    std::printf("%ld rows of %d channels; one thread and %u threads give the same: %s; the plain scan too: %s\n",
                one.rows, channels, threads, same ? "yes" : "NO", plain_same ? "yes" : "NO");
    std::printf("wc -l                 %7.3f s\n", wc_s);
    std::printf("fgets/sscanf/strtod   %7.3f s\n", plain_s);
    std::printf("row pass, one thread  %7.3f s   %.3f of wc -l's speed (goal >= 1/12 = 0.083), %.1fx the plain"
                " scan (goal >= 5x)\n",
                one_s, wc_s / one_s, plain_s / one_s);
    std::printf("row pass, %2u threads   %7.3f s   %.3f of wc -l's speed (goal >= 1/3 with 8+ cores), %.1fx the"
                " plain scan\n",
                threads, split_s, wc_s / split_s, plain_s / split_s);
    std::printf("scan_range as opening runs it %7.3f s   %.1fx the plain scan\n", scan_s, plain_s / scan_s);
    double sums[3] = {};
    const double limit_one_s = best_seconds(3, [&] { sums[0] = kurvilo::limit_read(file, 1); });
    const double limit_split_s = best_seconds(3, [&] { sums[1] = kurvilo::limit_read(file, threads); });
    const double loop_s = best_seconds(3, [&] { sums[2] = kurvilo::plain_cell_loop(path); });
    std::printf("limit reader, one thread %7.3f s   the row pass reaches %.2f of it (goal >= 0.8); the plain"
                " memchr/from_chars loop %.3f s, the limit %.2fx that (at most 1.5x)\n",
                limit_one_s, limit_one_s / one_s, loop_s, limit_one_s / loop_s);
    std::printf("limit reader, %2u threads %7.3f s   the row pass reaches %.2f of it (goal >= 0.6)   (sums %.6g %.6g %.6g)\n",
                threads, limit_split_s, limit_split_s / split_s, sums[0], sums[1], sums[2]);
    std::printf("peak memory %ld kB after opening, %ld kB after the scans; row index %zu blocks\n",
                memory_before_scans, memory_after_scans, state.log.log_file->row_index().blocks().size());
    if (argc == 3) {
        const std::string other_path = argv[2];
        if (std::system(("cat '" + other_path + "' >/dev/null").c_str()) != 0) return 1;
        kurvilo::AppState other;
        kurvilo::open_log(other, host, other_path, seams);
        if (!other.log.log_file) return 1;
        kurvilo::RowScan other_one;
        const double other_s = best_seconds(3, [&] {
            other_one = kurvilo::scan_rows(*other.log.log_file, other.log.channel_count, ';', 1);
        });
        const double per_row = one_s / static_cast<double>(one.rows);
        const double other_per_row = other_s / static_cast<double>(other_one.rows);
        std::printf("other form (%s): %ld rows, one thread %7.3f s, %.1f ns a row, %.3fx the first log's per row"
                    " (goal <= 1.2x); same results: %s\n",
                    other.log.found_form.c_str(), other_one.rows, other_s, other_per_row * 1e9,
                    other_per_row / per_row,
                    other_one.first == one.first && other_one.last == one.last && other_one.minimum == one.minimum &&
                            other_one.maximum == one.maximum
                        ? "yes"
                        : "NO");
    }
    return 0;
}
