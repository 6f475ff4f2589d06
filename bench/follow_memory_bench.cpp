// The memory of following a log that another program keeps writing: follow steps through the
// shell, as the refresh timer runs them, each after 0, 1 or 10 rows were appended, the chart
// repainted after each. Printed are the resident bytes the steps after a warm-up add, per step
// and per appended row, and the summaries' and index blocks' bytes per row after the following
// against those of the first open.
// Usage: follow_memory_bench PATH [STEPS] (a log written by make_log; each run follows a copy)
#include "logdata/log_file.h"
#include "logdata/row_index.h"
#include "shell/shell.h"
#include "shell/shell_state.h"
#include "support/fake_host.h"
#include "support/recording_surface.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A row a second after the last, in make_log's form.
std::string row_at(kurvilo::Instant instant) {
    const std::time_t t = static_cast<std::time_t>(kurvilo::whole_seconds(instant));
    std::tm local{};
    localtime_r(&t, &local);
    char text[200];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d;%02d:%02d:%02d;%f;2.5;3.25;4;5;6;7;8\n", local.tm_mday,
                  local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                  20 + static_cast<double>(t % 97) * 0.1);
    return text;
}

long long resident_bytes() {
    std::FILE* status = std::fopen("/proc/self/statm", "r");
    if (status == nullptr) return 0;
    long long pages = 0, resident = 0;
    if (std::fscanf(status, "%lld %lld", &pages, &resident) != 2) resident = 0;
    std::fclose(status);
    return resident * sysconf(_SC_PAGESIZE);
}

// The summaries' and index blocks' bytes for each row the index holds.
double index_bytes_per_row(kurvilo::LogFile& log, std::uint64_t rows) {
    const kurvilo::RowIndex& index = log.row_index();
    const double bytes = static_cast<double>(index.summaries().memory_bytes() +
                                             index.blocks().capacity() * sizeof(kurvilo::RowIndex::Block));
    return bytes / static_cast<double>(rows);
}

std::uint64_t rows_in(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::uint64_t lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return lines > 0 ? lines - 1 : 0;
}

// Follows a copy of log for steps steps of per_step rows each; false when it went wrong.
bool follow(const std::string& log, int steps, int per_step) {
    const std::string copy = log + ".follow.csv";
    std::filesystem::copy_file(log, copy, std::filesystem::copy_options::overwrite_existing);
    const std::uint64_t first_rows = rows_in(copy);
    kurvilo::AppState state;
    kurvilo::test::FakeHost host;
    kurvilo::Shell shell(state, host, kurvilo::ShellSeams{});
    shell.start_up({{"kurvilo", copy}, "kurvilo " + copy, std::filesystem::current_path().string()});
    shell.on_create();
    if (!state.log.log_file) {
        std::fprintf(stderr, "follow_memory_bench: %s did not open\n", copy.c_str());
        return false;
    }
    state.settings.refresh_s = 1;
    const auto repaint = [&] {
        kurvilo::test::RecordingSurface surface(800, 560);
        shell.on_paint(surface);
    };
    repaint();
    const double opened_per_row = index_bytes_per_row(*state.log.log_file, first_rows);
    const int warm_up = steps / 4;
    long long warm = 0;
    kurvilo::Instant newest = state.log.last_instant;
    for (int step = 1; step <= steps; ++step) {
        std::string rows;
        for (int i = 0; i < per_step; ++i) {
            newest += 1;
            rows += row_at(newest);
        }
        std::ofstream(copy, std::ios::app | std::ios::binary) << rows;
        shell.on_timer(kurvilo::refresh_timer_id);
        repaint();
        host.status_texts.clear();
        if (state.log.last_instant != newest) {
            std::fprintf(stderr, "follow_memory_bench: step %d did not reach the newest row\n", step);
            return false;
        }
        if (step == warm_up) warm = resident_bytes();
    }
    const double measured = steps - warm_up;
    const double grown = static_cast<double>(resident_bytes() - warm);
    std::printf("%2d rows a step: resident %+8.1f B a step", per_step, grown / measured);
    if (per_step > 0) std::printf(" = %+7.1f B a row", grown / measured / per_step);
    const std::uint64_t all_rows = first_rows + static_cast<std::uint64_t>(steps) * static_cast<std::uint64_t>(per_step);
    std::printf("; index %.2f B a row (first open %.2f B a row)\n",
                index_bytes_per_row(*state.log.log_file, all_rows), opened_per_row);
    std::filesystem::remove(copy);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: follow_memory_bench PATH [STEPS]\n");
        return 2;
    }
    const std::string log = std::filesystem::absolute(argv[1]).string();
    const int steps = argc == 3 ? std::atoi(argv[2]) : 20000;
    std::printf("%d follow steps, measured after the first %d\n", steps, steps / 4);
    for (const int per_step : {0, 1, 10})
        if (!follow(log, steps, per_step)) return 1;
    return 0;
}
