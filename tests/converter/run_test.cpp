// End-to-end runs of the built rohwand: a fixture folder is copied to a scratch folder, the
// program runs there, and its output file, console text, exit status and file times are checked.
#include "rohwand_run.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace rohwand_test;

using kurvilo::test::text_mode;

#ifndef _WIN32
// Runs rohwand in `dir` with `stdin_fd` as its standard input (a fresh /dev/null when -1).
pid_t start(const fs::path& dir, const std::vector<std::string>& args, int stdin_fd, int& console_fd) {
    // The read end [0] stays with the test, the write end [1] becomes the child's standard output.
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        // The child leaves through _exit here and after a failed execv: returning would run the
        // rest of the tests a second time, and exit would flush the test process's copied output
        // buffers.
        if (chdir(dir.c_str()) != 0) _exit(127);
        const int in = stdin_fd >= 0 ? stdin_fd : open("/dev/null", O_RDONLY);
        dup2(in, STDIN_FILENO);
        dup2(pipe_fds[1], STDOUT_FILENO);
        close(pipe_fds[0]);
        // execv wants an array of non-const pointers closed by a null pointer. The casts are
        // harmless, as it does not write to the strings, which live in `args` until the new
        // program replaces the process.
        std::vector<char*> argv{const_cast<char*>(ROHWAND_PROGRAM)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(ROHWAND_PROGRAM, argv.data());
        _exit(127);
    }
    // Without this close the test itself would hold a write end, and a read from the pipe would
    // block for ever after the child has ended instead of returning 0.
    close(pipe_fds[1]);
    // From here on the caller owns the descriptor and must close it, and must also reap the
    // returned process with waitpid.
    console_fd = pipe_fds[0];
    return pid;
}

#endif

// Equal at the file system's full resolution.
void expect_same_modification_time(const fs::path& target, const fs::path& raw) {
    EXPECT_EQ(fs::last_write_time(target), fs::last_write_time(raw)) << target;
}

// `seconds` counts from 1970 in UTC. A failed ASSERT_TRUE leaves only this helper: the calling
// test is marked as failed but goes on.
void set_modification_time(const fs::path& path, std::int64_t seconds) {
    ASSERT_TRUE(kurvilo::test::set_file_times(path.string(), seconds));
}

// What a run leaves in a target that held `before`: appended rows are in text mode, the old
// content stays as it was.
std::string expected_target(const std::string& expected, const std::string& before) {
    // With `before` "a\n" and `expected` "a\nb\n", the result is "a\n" as it stands, then "b\n" in
    // text mode. A target that was missing reads as empty, and one that was overwritten is no
    // prefix of the expected text; both are expected in text mode from start to end.
    if (!before.empty() && expected.starts_with(before)) return before + text_mode(expected.substr(before.size()));
    return text_mode(expected);
}

// The checks pick the files out of `args` by position: 0 is the raw file, 1 the configuration, 2
// the target. A row therefore needs all three.
struct ConversionCase {
    const char* name;
    const char* fixture;
    std::vector<std::string> args;
    const char* expected;   // fixture file the target must equal
    const char* console;    // fixture file the console text must equal, or none
};

TEST(Rohwand, ConvertsFixtures) {
    const ConversionCase cases[] = {
        {"decimal commas, bounds, hidden column, skipped lines", "basic", {"messung.txt", "config.txt", "out.csv"},
         "expected.csv", "console.txt"},
        {"gap rows after 300 s", "gaps", {"raw.txt", "minzeit300.txt", "out.csv"}, "expected300.csv", "console300.txt"},
        {"no gap row when the gap is 600 s", "gaps", {"raw.txt", "minzeit600.txt", "out.csv"}, "expected600.csv", nullptr},
        {"interval from the fixed start", "interval", {"20121020_log.dat", "start0.txt", "out.csv"}, "expected0.csv", nullptr},
        {"interval from the file's name", "interval", {"20121020_log.dat", "start2.txt", "out.csv"}, "expected2.csv", nullptr},
        {"start read from the path, tabs", "startpath", {"2026-12-21_08-30-15.dat", "config.txt", "out.csv"}, "expected.csv", nullptr},
        {"comma separator without decimal commas", "comma", {"raw.csv", "config.txt", "out.csv"}, "expected.csv", nullptr},
        {"append to an existing target", "append", {"raw.txt", "config.txt", "existing.csv"}, "expected_appended.csv", nullptr},
        {"append mode without a target", "append", {"raw.txt", "config.txt", "new.csv"}, "expected_new.csv", nullptr},
        {"nothing converted", "nodata", {"raw.txt", "config.txt", "out.csv"}, "expected.csv", "console.txt"},
    };
    // Rows may share a fixture, as each one runs in a scratch copy of its own and cannot meet the
    // target of the row before.
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.name);
#ifdef _WIN32
        // Windows has no historical zone rules: it gives July 1978 Berlin's summer time,
        // which West Germany did not keep before 1980.
        if (std::string(c.fixture) == "interval" && std::string(c.expected) == "expected0.csv") continue;
#endif
        const fs::path dir = scratch(c.fixture);
        // Has to be read before the run, which may append to this file or replace it. For a target
        // that does not exist yet, read_file gives an empty string.
        const std::string before = read_file(dir / c.args[2]);
        const RunResult r = run(dir, c.args);
        EXPECT_EQ(r.status, 0);
        // The expected file is read from the scratch folder too, since it was copied there along
        // with the rest of the fixture.
        EXPECT_EQ(read_file(dir / c.args[2]), expected_target(read_file(dir / c.expected), before));
        if (c.console) {
            EXPECT_EQ(r.console, text_mode(read_file(dir / c.console)));
        }
        // The target must carry the raw file's modification time, not the time of the conversion.
        expect_same_modification_time(dir / c.args[2], dir / c.args[0]);
    }
}

// There is no expected file for the example, so the test pins properties of the result: the start
// of the header, the number of lines, one gap row and the absence of a broken number.
TEST(Rohwand, ConvertsTheExample) {
    const fs::path dir = scratch("");
    for (const char* name : {"kesselhaus.exp", "kesselhaus.txt"}) fs::copy(fs::path(ROHWAND_EXAMPLES) / name, dir);
    EXPECT_EQ(run(dir, {"kesselhaus.exp", "kesselhaus.txt", "kesselhaus.csv"}).status, 0);
    const std::string log = read_file(dir / "kesselhaus.csv");
    // The literals are split after \x9F and \xB0 because a hex escape takes in every hex digit
    // that follows: the "e" of "entemperatur" and the "C" of the unit would become part of it.
    EXPECT_TRUE(log.starts_with("Datum;Zeit;Au\xC3\x9F" "entemperatur#00C07000#1#\xC2\xB0" "C;Vorlauf#000000E0#1#\xC2\xB0" "C;"));
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1 + 1400 + 1);   // header, rows, one gap row
    EXPECT_NE(log.find("\n12.01.2026;10:35:00;"), std::string::npos);   // 5 minutes before the logger came back
    // Older Microsoft C libraries print infinity and NaN as 1.#INF and 1.#IND; no such text may
    // reach a row.
    EXPECT_EQ(log.find("#IN"), std::string::npos);
}

// Here the start comes from the raw file's own time. The test has to set it on the scratch copy
// before the run, or the result would change with the time of that copy.
TEST(Rohwand, StartTimeFromModificationTime) {
    const fs::path dir = scratch("interval");
    // 13:00 in Berlin; three lines and the read that finds the end: 4 intervals earlier.
    set_modification_time(dir / "20121020_log.dat", 1772366400);
    EXPECT_EQ(run(dir, {"20121020_log.dat", "start1.txt", "out.csv"}).status, 0);
    EXPECT_EQ(read_file(dir / "out.csv"), text_mode(read_file(dir / "expected1.csv")));
}

// Both optional arguments are left out. The target is then temp.csv, and its content must equal
// what the same fixture gives when config.txt is named.
TEST(Rohwand, DefaultFileNames) {
    const fs::path dir = scratch("comma");
    fs::rename(dir / "raw.csv", dir / "roh.csv");
    EXPECT_EQ(run(dir, {"roh.csv"}).status, 0);
    EXPECT_EQ(read_file(dir / "temp.csv"), text_mode(read_file(dir / "expected.csv")));
}

// 2003 rows are two full rounds of 1001 and one row more, so the date must appear twice. As the
// expected end begins with the message before the first date, a third date would fail the test as
// well.
TEST(Rohwand, ProgressEvery1001Rows) {
    const fs::path dir = scratch("nodata");
    std::string raw;
    for (int i = 0; i < 2003; ++i) {
        char line[64];
        // One row a second, from 00:00:00 to 00:33:22 for i = 2002. The longest line has 25
        // characters and fits the buffer.
        std::snprintf(line, sizeof line, "21.12.2026 %02d:%02d:%02d;%d\n", i / 3600, i / 60 % 60, i % 60, i);
        raw += line;
    }
    write_file(dir / "raw.txt", raw);
    write_file(dir / "config.txt", "Name;Formel;\nSeparator=59\nSpalten=1\nA;X1;\n");
    const RunResult r = run(dir, {"raw.txt", "config.txt", "out.csv"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.console.ends_with(text_mode("Beginne mit konvertieren...\n\r21.12.2026\r21.12.2026"))) << r.console;
}

// Only the end of the console text is compared, so whatever is printed before the message is left
// open. `console_end` is a std::string because one row reads its text from a file.
struct FailureCase {
    const char* name;
    const char* fixture;
    std::vector<std::string> args;
    std::string console_end;
};

// With standard input from the null device, as the viewer runs it, nobody could press the key:
// the message stands alone, without the prompt.
TEST(Rohwand, Failures) {
    // The last three rows name an input as the target. "./raw.txt" shows that the same file is
    // recognised under another spelling, and its fixture appends, so that mode is covered too.
    const FailureCase cases[] = {
        {"no arguments", "", {}, "Benutzung:\nrohwand <rohdatei> [configdatei] [zieldatei]\n"},
        {"missing configuration", "basic", {"messung.txt", "fehlt.txt", "out.csv"},
         "Configdatei fehlt.txt nicht gefunden!\n"},
        {"configuration is a folder", "basic", {"messung.txt", ".", "out.csv"}, "Configdatei . nicht gefunden!\n"},
        {"missing raw file", "basic", {"fehlt.dat", "config.txt", "out.csv"},
         "Beginne mit konvertieren...\nEingabedatei fehlt.dat konnte nicht ge\xC3\xB6" "ffnet werden!\n"},
        {"raw file is a folder", "basic", {".", "config.txt", "out.csv"},
         "Eingabedatei . konnte nicht ge\xC3\xB6" "ffnet werden!\n"},
        {"formula error", "errors", {"raw.txt", "formula.txt", "out.csv"}, read_file(data_dir / "errors/console.txt")},
        {"target cannot be created", "basic", {"messung.txt", "config.txt", "fehlt/out.csv"},
         "Zieldatei fehlt/out.csv konnte nicht erstellt werden!\n"},
        {"target is the raw file", "basic", {"messung.txt", "config.txt", "messung.txt"},
         "Zieldatei messung.txt ist eine der Eingabedateien!\n"},
        {"appending to the raw file", "append", {"raw.txt", "config.txt", "./raw.txt"},
         "Zieldatei ./raw.txt ist eine der Eingabedateien!\n"},
        {"target is the configuration", "basic", {"messung.txt", "config.txt", "config.txt"},
         "Zieldatei config.txt ist eine der Eingabedateien!\n"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = scratch(c.fixture);
        const auto files_before = std::distance(fs::directory_iterator(dir), fs::directory_iterator());
        // The texts are collected in the order in which the folder lists its files and compared as
        // one list after the run, so a single changed byte in an input shows.
        std::vector<std::string> contents_before;
        for (const auto& e : fs::directory_iterator(dir)) contents_before.push_back(read_file(e.path()));
        const RunResult r = run(dir, c.args);
        EXPECT_EQ(r.status, 255);
        EXPECT_TRUE(r.console.ends_with(text_mode(c.console_end))) << r.console;
        EXPECT_EQ(r.console.find("Weiter mit Entertaste."), std::string::npos);
        // A failed run leaves no target, not even an empty one. The count below also catches files
        // left under other names.
        EXPECT_FALSE(fs::exists(dir / "out.csv"));
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), files_before);
        std::vector<std::string> contents_after;
        for (const auto& e : fs::directory_iterator(dir)) contents_after.push_back(read_file(e.path()));
        EXPECT_EQ(contents_after, contents_before);
    }
}

#ifndef _WIN32
// The test plays the user: it holds the master side of a pseudo terminal, and the slave side is
// the program's standard input. O_NOCTTY keeps the terminal from becoming the controlling terminal
// of the test process.
TEST(Rohwand, WaitsForAKeyOnlyOnATerminal) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) GTEST_SKIP() << "no pseudo terminal";
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    int console_fd = -1;
    // Running without arguments is the shortest way to a failure and its prompt. Only the input is
    // a terminal; the console text still comes through the pipe.
    const pid_t pid = start(scratch(""), {}, slave, console_fd);
    // The child has its own copy. With this one closed, the child's end also closes the slave
    // side, which lets the last reading loop finish.
    close(slave);
    std::string console;
    // A read may return any part of the text, so the pieces are joined until the prompt is
    // complete. If the program ends without it, read gives 0 and the assertion stops the loop.
    while (!console.ends_with("Weiter mit Entertaste.")) {
        char chunk[256];
        const ssize_t n = read(console_fd, chunk, sizeof chunk);
        ASSERT_GT(n, 0);
        console.append(chunk, static_cast<std::size_t>(n));
    }
    // Gives a program that does not wait the time to end; waitpid with WNOHANG returns 0 only
    // while the child is still running.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "ended without waiting for the key";
    // One key without a newline must be enough, although the prompt names Enter. A terminal left
    // in line mode would hold the "x" back, and the waitpid below would not return.
    ASSERT_EQ(write(master, "x", 1), 1);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_EQ(WEXITSTATUS(status), 255);
    // Read without echo: the key does not show on the terminal.
    pollfd p{master, POLLIN, 0};
    std::string echoed;
    // Ends after 50 ms without output, or at a read that fails or returns 0 because the slave side
    // is closed.
    while (poll(&p, 1, 50) > 0) {
        char chunk[64];
        const ssize_t n = read(master, chunk, sizeof chunk);
        if (n <= 0) break;
        echoed.append(chunk, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(echoed.find('x'), std::string::npos);
    close(console_fd);
    close(master);
}
#endif

}  // namespace
