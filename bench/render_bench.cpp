// Render benchmark: the chart of a large log drawn into an 800 x 600 image at the whole file,
// one month, one week, one day at its start, middle and end, and 256 s a pixel (as many rows
// to a column as the finest summary block holds: the view that reads most), each as a ratio
// to the range scan and to `wc -l` of the same file in the same run, with plain curves, with
// one dashed, one dotted and one highlighted channel, and in pair mode; the bytes each repaint
// reads (from /proc/self/io) against the bytes of the rows in its view; how long a key press
// takes to end a whole-file drawing; follow steps (with the styled channels) after 100,000
// appended rows each; reopening
// the log unchanged and after that growth (with the kept index, in the temporary folder); and
// the memory of the summaries. Run it under `taskset -c 0` for the one-core figures.
// Usage: render_bench LOG (a log written by make_log, with whole seconds or with "ms"; it is
// appended to and cut back)
#include "chart/render_chart.h"
#include "logdata/kept_index.h"
#include "logdata/log_file.h"
#include "platform/console_host.h"
#include "platform/qt/painter_surface.h"
#include "platform/worker_pool.h"
#include "shell/log_opening.h"
#include "shell/view_navigation.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace kurvilo {
namespace {

constexpr int width = 800;
constexpr int height = 600;
constexpr int runs = 5;
constexpr Rect window_frame{0, 20, width - 10, height};
constexpr int plot_width = window_frame.right - 10 * 10;

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The median of several runs, in seconds.
double median_seconds(const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        work();
        times.push_back(seconds_since(start));
    }
    std::sort(times.begin(), times.end());
    return times[runs / 2];
}

// Bytes this process has read from files so far.
unsigned long long bytes_read() {
    std::ifstream io("/proc/self/io");
    std::string key;
    unsigned long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return 0;
}

// The process's peak resident memory in kB.
long peak_memory_kb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

double wc_seconds(const char* path) {
    const std::string command = std::string("wc -l < '") + path + "' > /dev/null";
    return median_seconds([&] {
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "wc failed\n");
    });
}

// A key press at a set moment: the first look at the keyboard after it finds a key-down.
class KeyHost : public ConsoleHost {
public:
    KeyHost() : ConsoleHost(width, height) {}
    bool pump_keyboard() override {
        if (!armed_ || Clock::now() < press_at_) return false;
        armed_ = false;
        return true;
    }
    void press_after(double seconds) {
        press_at_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        armed_ = true;
    }
    Clock::time_point pressed_at() const { return press_at_; }
    void disarm() { armed_ = false; }

private:
    Clock::time_point press_at_;
    bool armed_ = false;
};

struct View {
    const char* name;
    Instant window_start;
    double seconds_per_pixel;
};

void draw(AppState& app, Host& host, QImage& image) {
    image.fill(Qt::white);
    QPainter painter(&image);
    PainterSurface surface(painter, width, height);
    render_chart(app, host, surface, window_frame, 10);
}

// Appends rows in make_log's form, one a second after the last.
void append_rows(const char* path, Instant after, int count) {
    std::FILE* out = std::fopen(path, "ab");
    for (int i = 1; i <= count; ++i) {
        const std::time_t t = static_cast<std::time_t>(whole_seconds(after) + i);
        std::tm local{};
        localtime_r(&t, &local);
        std::fprintf(out, "%02d.%02d.%04d;%02d:%02d:%02d", local.tm_mday, local.tm_mon + 1,
                     local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
        for (int c = 0; c < 8; ++c) std::fprintf(out, ";%f", 20.0 * c + i % 10);
        std::fputc('\n', out);
    }
    std::fclose(out);
}

struct Reopen {
    double open = 0;   // seconds to the first picture's data
    double check = 0;  // then the check of a grown log's kept bytes, waited for
};

// Opens the log in a fresh state, with the kept index; the seconds it took, and those of the
// check of kept bytes that follows a grown log's first picture.
Reopen reopen_seconds(const char* log_path, const LogSeams& seams) {
    AppState app;
    KeyHost host;
    const auto start = Clock::now();
    open_log(app, host, log_path, seams);
    Reopen took{seconds_since(start), 0};
    const auto check_start = Clock::now();
    if (start_kept_check(app)) {
        end_kept_check(app, host, seams, true);
        took.check = seconds_since(check_start);
    }
    return took;
}

int run(const char* log_path) {
    AppState app;
    KeyHost host;
    LogSeams seams;
    seams.kept_index_path = kept_index_path;
    const std::optional<std::string> kept = kept_index_path(log_path);
    std::error_code ignored;
    if (kept) std::filesystem::remove(*kept, ignored);
    const auto open_start = Clock::now();
    open_log(app, host, log_path, seams);
    const double first_open = seconds_since(open_start);
    const double reopen = reopen_seconds(log_path, seams).open;
    if (!app.log.log_file) return 1;
    const std::uint64_t file_bytes = app.log.log_file->file_size();

    const double wc = wc_seconds(log_path);
    const double scan = median_seconds([&] { show_whole_file(app, host, LogSeams{}); });
    const ViewState whole = app.view;
    const Instant first = app.log.first_instant;
    const Instant last = app.log.last_instant;
    const double span = seconds_of(last - first);
    // A share of the recording in whole seconds, as the views were always placed.
    const auto into = [&](int share) { return first + (whole_seconds(last) - whole_seconds(first)) / share; };
    auto per_pixel = [](double seconds) { return seconds / plot_width; };
    const View views[] = {
        {"whole file", whole.window_start, whole.seconds_per_pixel},
        {"one month", into(3), per_pixel(30 * 86400.0)},
        {"one week", into(3), per_pixel(7 * 86400.0)},
        {"one day at the start", first, per_pixel(86400.0)},
        {"one day in the middle", into(2), per_pixel(86400.0)},
        {"one day at the end", last - 86400, per_pixel(86400.0)},
        // A block of the finest summaries to a column: most blocks lie across an edge.
        {"256 s a pixel", into(2), 256.0},
        // A test rig's views: a minute, and a millisecond a pixel.
        {"one minute in the middle", into(2), per_pixel(60.0)},
        {"1 ms a pixel in the middle", into(2), 0.001},
    };

    std::printf("log: %s, %d channels, %.1f days, %.2f GB; %u usable cores\n", log_path,
                app.log.channel_count, span / 86400.0, file_bytes / 1e9, usable_cores());
    std::printf("wc -l %.3f s, range scan %.3f s (medians of %d), first open %.3f s\n", wc, scan, runs, first_open);
    std::printf("reopening the unchanged log: %.1f ms, %.2f %% of the first open (kept index %s)\n",
                reopen * 1000, 100 * reopen / first_open, kept ? kept->c_str() : "none");
    const std::size_t summary_bytes = app.log.log_file->row_index().summaries().memory_bytes();
    std::printf("summaries and index: %.1f MB, %.2f %% of the log\n", summary_bytes / 1e6,
                100.0 * summary_bytes / static_cast<double>(file_bytes));
    QImage image(width, height, QImage::Format_RGB32);
    // The views' table for the log as the window shows it after mode() is applied.
    const auto view_table = [&](const char* title, const std::function<void()>& mode) {
        std::printf("%s\n%-22s %9s %9s %9s %12s\n", title, "800 x 600 view", "repaint", "/ scan", "/ wc -l",
                    "read / rows");
        for (const View& view : views) {
            auto set_view = [&] {
                app.view = whole;
                app.view.window_start = view.window_start;
                app.view.seconds_per_pixel = view.seconds_per_pixel;
                mode();
            };
            const unsigned long long before = bytes_read();
            set_view();
            draw(app, host, image);
            const double read = static_cast<double>(bytes_read() - before);
            // The rows in view, for rows evenly spread over the file.
            const double in_view = std::min(1.0, view.seconds_per_pixel * plot_width / span) * file_bytes;
            const double seconds = median_seconds([&] {
                set_view();
                draw(app, host, image);
            });
            std::printf("%-22s %6.1f ms %7.2f %% %7.2f %% %11.3f\n", view.name, seconds * 1000,
                        100 * seconds / scan, 100 * seconds / wc, read / in_view);
        }
    };
    view_table("plain curves:", [] {});
    // One dashed, one dotted and one highlighted channel (the first three after T1).
    const auto styled = [&app] {
        app.log.channels[1].line_style = static_cast<int>(PenStyle::dash);
        app.log.channels[2].line_style = static_cast<int>(PenStyle::dot);
        app.view.highlighted_channel = 3;
    };
    view_table("one dashed, one dotted, one highlighted channel:", styled);
    view_table("pair mode (with those channels):", [&app, &styled] {
        styled();
        app.view.pair_mode = 1;
    });
    app.view.pair_mode = 0;

    // "&Werte anpassen" (942): the extremes of the rows in view from the summaries, rows read
    // only at the view's edges.
    for (const View& view : {views[0], views[1], views[4]}) {
        const double seconds = median_seconds([&] {
            app.view = whole;
            app.view.window_start = view.window_start;
            app.view.seconds_per_pixel = view.seconds_per_pixel;
            fit_values_to_view(app, host);
        });
        std::printf("fit of the values shown, %-22s %6.2f ms %7.3f %% of the scan\n", view.name, seconds * 1000,
                    100 * seconds / scan);
    }
    app.view = whole;

    // A key pressed at random moments of a whole-file drawing, read row by row (the slowest
    // drawing) and from the summaries: the time from the press to the end of the drawing.
    for (const bool summaries : {false, true}) {
        app.curve_reading.use_summaries = summaries;
        app.view = whole;
        const auto start = Clock::now();
        draw(app, host, image);
        const double full = seconds_since(start);
        double worst = 0;
        std::mt19937 random(7);
        for (int i = 0; i < 20; ++i) {
            app.view = whole;
            host.press_after(std::uniform_real_distribution<double>(0, full)(random));
            draw(app, host, image);
            worst = std::max(worst, std::chrono::duration<double>(Clock::now() - host.pressed_at()).count());
        }
        std::printf("key press during a whole-file drawing %s: ended within %.1f ms (worst of 20)\n",
                    summaries ? "from the summaries" : "row by row", worst * 1000);
    }
    host.disarm();
    app.curve_reading.use_summaries = true;

    // Following, five times over, with the styled channels: 100,000 rows appended, then the
    // follow step in the whole-file view (the End key reads them into the index and its summaries and places the view at the
    // newest row) and the chart drawn again. Reopening is measured after the first 1 % growth.
    constexpr int appended_rows = 100000;
    std::vector<double> follows;
    Reopen grown_reopen;
    double grown_share = 0;
    unsigned long long follow_bytes = 0;
    for (int round = 0; round < runs; ++round) {
        append_rows(log_path, last + std::int64_t{round} * appended_rows, appended_rows);
        app.view = whole;
        styled();
        const unsigned long long before_follow = bytes_read();
        const auto follow_start = Clock::now();
        jump_to_end(app, host, LogSeams{});
        draw(app, host, image);
        follows.push_back(seconds_since(follow_start));
        follow_bytes = bytes_read() - before_follow;
        if (round > 0) continue;
        grown_reopen = reopen_seconds(log_path, seams);
        grown_share = 100.0 * static_cast<double>(app.log.log_file->file_size() - file_bytes) /
                      static_cast<double>(file_bytes);
    }
    std::sort(follows.begin(), follows.end());
    const double follow = follows[runs / 2];
    std::printf("follow step after 100,000 appended rows: %.1f ms (median of %d), %.2f %% of the scan, read %.1f MB\n",
                follow * 1000, runs, 100 * follow / scan, follow_bytes / 1e6);
    std::printf("reopening after 100,000 appended rows (%.1f %% growth): %.1f ms, %.2f %% of the first open\n",
                grown_share, grown_reopen.open * 1000, 100 * grown_reopen.open / first_open);
    std::printf("  then the check of its kept bytes (one thread of low priority): %.1f ms, %.2f %% of the first open\n",
                grown_reopen.check * 1000, 100 * grown_reopen.check / first_open);
    std::filesystem::resize_file(log_path, file_bytes);
    std::printf("peak process memory: %.1f MB\n", peak_memory_kb() / 1000.0);
    return 0;
}

}  // namespace
}  // namespace kurvilo

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: render_bench LOG\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    return kurvilo::run(argv[1]);
}
