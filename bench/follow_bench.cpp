// A follow step on a large log that another program keeps writing: five rows are appended,
// then the End key takes them in and places the view at the newest one. Its time is printed
// as a ratio of the range scan that opening the same log runs, measured in the same run.
// Usage: follow_bench PATH (a log written by make_log; the benchmark appends to a copy)
#include "shell/log_opening.h"
#include "shell/view_navigation.h"
#include "support/fake_host.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A row one second after the instant, in make_log's form.
std::string row_after(kurvilo::Instant instant) {
    const std::time_t t = static_cast<std::time_t>(kurvilo::whole_seconds(instant) + 1);
    std::tm local{};
    localtime_r(&t, &local);
    char text[160];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d;%02d:%02d:%02d;1;2;3;4;5;6;7;8\n", local.tm_mday,
                  local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: follow_bench PATH\n");
        return 2;
    }
    const std::string copy = std::string(argv[1]) + ".follow";
    std::filesystem::copy_file(argv[1], copy, std::filesystem::copy_options::overwrite_existing);

    kurvilo::AppState app;
    kurvilo::test::FakeHost host;
    auto start = std::chrono::steady_clock::now();
    kurvilo::open_log(app, host, copy, kurvilo::LogSeams{});
    const double open_seconds = seconds_since(start);
    if (!app.log.log_file) {
        std::fprintf(stderr, "follow_bench: %s did not open\n", copy.c_str());
        return 1;
    }

    constexpr int steps = 50;
    double slowest = 0;
    double total = 0;
    kurvilo::Instant newest = app.log.last_instant;
    for (int step = 0; step < steps; ++step) {
        std::string rows;
        for (int i = 0; i < 5; ++i) {
            rows += row_after(newest);
            newest += 1;
        }
        std::ofstream(copy, std::ios::app | std::ios::binary) << rows;
        start = std::chrono::steady_clock::now();
        kurvilo::jump_to_end(app, host, kurvilo::LogSeams{});
        const double took = seconds_since(start);
        total += took;
        slowest = std::max(slowest, took);
        if (app.log.last_instant != newest) {
            std::fprintf(stderr, "follow_bench: step %d did not reach the newest row\n", step);
            return 1;
        }
    }
    std::filesystem::remove(copy);
    std::printf("opening (range scan): %.3f s\n", open_seconds);
    std::printf("follow step, mean:    %.6f s = %.5f of the opening\n", total / steps, total / steps / open_seconds);
    std::printf("follow step, slowest: %.6f s = %.5f of the opening\n", slowest, slowest / open_seconds);
    return 0;
}
