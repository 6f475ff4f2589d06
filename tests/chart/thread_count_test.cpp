// The threads the scan, the kept index's reading and the drawing start, counted where every
// thread begins (pthread_create, taken over here): a process allowed one CPU, as under
// `taskset -c 0`, starts no pool larger than that one CPU allows, whatever the machine has.
#include "chart_fixture.h"
#include "platform/worker_pool.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <filesystem>

namespace {

// The most threads alive at once since the count was last reset.
std::atomic<int> most_alive{0};

int threads_alive() {
    int count = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++count;
    return count;
}

}  // namespace

// Every thread of the program begins here: the count sees it before it runs.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                              void* argument) {
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const Create create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    const int alive = threads_alive() + 1;
    for (int most = most_alive.load(); alive > most && !most_alive.compare_exchange_weak(most, alive);) {
    }
    return create(thread, attributes, start, argument);
}

namespace kurvilo::test {
namespace {

// Rows a second apart of four channels: above the size from which the scan reads in parts.
std::string log_of_megabytes(int megabytes) {
    std::string text = "Datum;Zeit;A#000000FF#1#V;B#0000FF00#1#V;C;D\n";
    for (int i = 0; text.size() < static_cast<std::size_t>(megabytes) << 20; ++i) {
        char row[120];
        const int day = 1 + i / 86400 % 28, hour = i / 3600 % 24, minute = i / 60 % 60, second = i % 60;
        const int month = 1 + i / (86400 * 28);
        std::snprintf(row, sizeof row, "%02d.%02d.2012;%02d:%02d:%02d;%d.25;%d.5;%d;%d\n", day, month, hour, minute,
                      second, i % 97, i % 89, i % 13, i % 7);
        text += row;
    }
    return text;
}

// The most threads alive at once while the log is opened twice (a scan, then its kept index)
// and its whole file drawn after each.
int most_threads_opening_and_drawing(const std::string& text) {
    most_alive = threads_alive();
    for (int open = 0; open < 2; ++open) {
        AppState app;
        FakeHost host;
        open_fixture_log(app, host, text, "threads.csv");
        app.view = ViewState();
        app.view.window_start = app.log.first_instant;
        app.view.seconds_per_pixel = seconds_of(app.log.last_instant - app.log.first_instant) / 500;
        RecordingSurface surface;
        render_chart(app, host, surface, window_frame, 10);
    }
    return most_alive;
}

TEST(ThreadCount, OneUsableCpuStartsNoPoolBeyondIt) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    const std::string text = log_of_megabytes(12);
    const int before = threads_alive();
    const int unpinned = most_threads_opening_and_drawing(text);

    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    ASSERT_EQ(usable_cores(), 1u);
    const int pinned = most_threads_opening_and_drawing(text);
    sched_setaffinity(0, sizeof all, &all);

    // This thread, the opening scan's thread of its own, and one worker of the drawing's pool
    // (the scan and the kept index's reading then work on the thread at hand alone).
    EXPECT_LE(pinned - before, 2) << "with every CPU: " << unpinned - before << " more threads";
    // The count sees the pools: with more CPUs they grow.
    if (CPU_COUNT(&all) >= 4) {
        EXPECT_GT(unpinned, pinned);
    }
}

}  // namespace
}  // namespace kurvilo::test
