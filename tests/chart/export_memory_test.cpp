// The memory of the headless export, measured on the kurvilo program as a user runs it: the
// peak resident memory at the first open of a generated log of a million rows, against the same
// export of a one-row log, is at most 2 % of the log's size and 1 MB for each scan thread more.
// A bound on bytes, not on time.
#include "platform/worker_pool.h"
#include "run_kurvilo.h"
#include "support/portable.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace kurvilo::test {
namespace {

// Rows a second apart of eight channels, as make_log writes them.
std::string generated_log(int rows) {
    std::string log = "Datum;Zeit;T1#000000FF#1#degC;T2;T3;T4#0000FF00#1#bar;T5;T6;T7;T8\n";
    log.reserve(static_cast<std::size_t>(rows) * 104);
    const std::int64_t start = local_instant(2012, 10, 1);
    for (int i = 0; i < rows; ++i) {
        const std::time_t t = static_cast<std::time_t>(start + i);
        std::tm local{};
        local_tm(t, local);
        char row[200];
        int at = std::snprintf(row, sizeof row, "%02d.%02d.%04d;%02d:%02d:%02d", local.tm_mday, local.tm_mon + 1,
                               local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
        for (int c = 0; c < 8; ++c)
            at += std::snprintf(row + at, sizeof row - at, ";%f", 20.0 * c + 5 * std::sin(i / (300.0 + 40 * c)));
        log.append(row, static_cast<std::size_t>(at)).push_back('\n');
    }
    return log;
}

// The peak resident memory in bytes of an export of log, at its first open (no kept index).
long long export_peak_bytes(const std::filesystem::path& log) {
    const std::filesystem::path profile = profile_folder();
    std::filesystem::remove_all(profile / "cache");
    const std::string command = "exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_RUNTIME_DIR HOME=" +
                                quoted(profile.string()) + " XDG_CONFIG_HOME=" + quoted((profile / "config").string()) +
                                " XDG_CACHE_HOME=" + quoted((profile / "cache").string()) + " " + quoted(KURVILO_BINARY) +
                                " --export " + quoted(temp_log_path("memory.png").string()) + " " + quoted(log.string());
    const pid_t child = fork();
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return static_cast<long long>(usage.ru_maxrss) * 1024;
}

// This process's resident memory in bytes now; 0 where the system does not tell.
long long resident_bytes() {
    std::FILE* status = std::fopen("/proc/self/statm", "r");
    if (status == nullptr) return 0;
    long long pages = 0, resident = 0;
    const bool read = std::fscanf(status, "%lld %lld", &pages, &resident) == 2;
    std::fclose(status);
    return read ? resident * sysconf(_SC_PAGESIZE) : 0;
}

// A sanitizer's shadow memory and quarantine grow with every allocation, so no bound on the
// program's own bytes can be read off its peak there.
constexpr bool built_with_sanitizer() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#else
    return false;
#endif
}

TEST(ExportMemory, AMillionRowsTakeTheirSummariesAndAMegabyteAScanThreadMore) {
    if (built_with_sanitizer()) GTEST_SKIP() << "peak memory under a sanitizer is not the program's";
    const std::filesystem::path one_row = temp_log_path("one-row.csv");
    const std::filesystem::path million = temp_log_path("million.csv");
    std::size_t log_size = 0;
    {
        // Let go before the exports: a child's peak begins at the resident memory of the
        // process it was forked from, and would be this one's.
        const std::string text = generated_log(1000000);
        write_text(one_row, text.substr(0, text.find('\n', text.find('\n') + 1) + 1));
        write_text(million, text);
        log_size = text.size();
    }
    const long long base = export_peak_bytes(one_row);
    const long long peak = export_peak_bytes(million);
    ASSERT_GT(base, 0);
    ASSERT_GT(peak, 0);
    const long long own = resident_bytes();
    ASSERT_LT(own, base) << "this process's " << own / 1000 << " kB would stand for the program's peak";
    const unsigned threads = std::min(usable_cores(), 16u);
    const double bound = 0.02 * static_cast<double>(log_size) + threads * 1e6;
    EXPECT_LE(static_cast<double>(peak - base), bound)
        << "one row " << base / 1000 << " kB, a million rows " << peak / 1000 << " kB, " << threads << " scan threads";
    std::filesystem::remove(million);
}

}  // namespace
}  // namespace kurvilo::test
