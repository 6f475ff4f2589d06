#include "platform/run_command.h"

#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <unistd.h>
#endif

namespace kurvilo {
namespace {

#ifdef _WIN32
// The command processor is cmd.exe; the converter is one program (or batch file) there.
TEST(RunCommand, KeepsOutputAndErrorAndTheExitStatus) {
    const CommandResult result = run_command("cmd.exe /c \"echo out& echo err>&2& exit 3\"");
    EXPECT_TRUE(result.started);
    EXPECT_EQ(result.exit_status, 3);
    EXPECT_EQ(result.output, "out\r\nerr\r\n");
}

TEST(RunCommand, AQuotedProgramRuns) {
    // cmd.exe /c drops the outermost quotes of a line; the wrapping keeps these.
    EXPECT_EQ(run_command("\"cmd.exe\" /c exit 4").exit_status, 4);
}

TEST(RunCommand, LongOutputIsCutButDrained) {
    const CommandResult result =
        run_command("cmd.exe /c \"for /l %i in (1,1,3000) do @echo 0123456789012345678901234567890123456789\"");
    EXPECT_EQ(result.output.size(), command_output_max + std::string("\n…\n").size());
    EXPECT_EQ(result.exit_status, 0);
}

// The cancel window's "Abbrechen": the converter and the processor it runs in end at once,
// whatever the converter itself still waits for; the output so far is kept.
TEST(RunCommand, StoppingEndsTheCommandAndWhatItStarted) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::int64_t> asked;
    const CommandResult result = run_command(
        "echo begun& cmd.exe /c \"for /l %i in (1,0,2) do @rem\"", [&](const CommandProgress& progress) {
            asked.push_back(progress.elapsed_ms);
            return progress.elapsed_ms < 300;
        });
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.output, "begun\r\n");
    EXPECT_LT(took, std::chrono::seconds(10));
    ASSERT_FALSE(asked.empty());
    EXPECT_GE(asked.back(), 300);
}
#else
TEST(RunCommand, KeepsOutputAndErrorAndTheExitStatus) {
    const CommandResult result = run_command("echo out; echo err >&2; exit 3");
    EXPECT_TRUE(result.started);
    EXPECT_EQ(result.exit_status, 3);
    EXPECT_EQ(result.output, "out\nerr\n");
}

TEST(RunCommand, StandardInputIsEmpty) {
    // A program that waits for a key gets end of file at once instead of hanging.
    const CommandResult result = run_command("if read line; then echo got; else echo eof; fi");
    EXPECT_EQ(result.output, "eof\n");
    EXPECT_EQ(result.exit_status, 0);
}

TEST(RunCommand, ASignalCountsAsAFailure) {
    EXPECT_EQ(run_command("kill -TERM $$").exit_status, 128 + 15);
}

TEST(RunCommand, LongOutputIsCutButDrained) {
    const CommandResult result = run_command("head -c 1000000 /dev/zero; exit 1");
    EXPECT_EQ(result.output.size(), command_output_max + std::string("\n…\n").size());
    EXPECT_EQ(result.exit_status, 1);
}

// Ended, or a zombie that nobody reaped yet (a container's first process may not reap).
bool process_has_ended(long pid) {
    const std::string stat = test::read_file("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(')');
    return stat.empty() || (close != std::string::npos && stat.size() > close + 2 && stat[close + 2] == 'Z');
}

// A background child keeps the output open for ten minutes; the command itself ends at once.
TEST(RunCommand, TheProcessIsWaitedForNotItsOutput) {
    test::ScratchDir dir;
    const CommandResult result =
        run_command("echo before; sleep 600 & echo $! > '" + dir.file("child") + "'; echo after; exit 4");
    EXPECT_EQ(result.exit_status, 4);
    EXPECT_EQ(result.output, "before\nafter\n");
    EXPECT_FALSE(result.cancelled);
    const long child = std::stol(test::read_file(dir.file("child")));
    EXPECT_FALSE(process_has_ended(child));
    ::kill(static_cast<pid_t>(child), SIGKILL);
}

// Stopping ends the whole process group, a child that ignores SIGTERM too.
TEST(RunCommand, StoppingEndsTheWholeProcessGroup) {
    test::ScratchDir dir;
    std::vector<std::int64_t> asked;
    const CommandResult result = run_command(
        "echo started; (trap '' TERM; sleep 600) & echo $! > '" + dir.file("child") + "'; sleep 600",
        [&](const CommandProgress& progress) {
            asked.push_back(progress.elapsed_ms);
            return progress.elapsed_ms < 200;
        });
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.output, "started\n");
    ASSERT_FALSE(asked.empty());
    EXPECT_GE(asked.back(), 200);
    EXPECT_TRUE(std::is_sorted(asked.begin(), asked.end()));
    const long child = std::stol(test::read_file(dir.file("child")));
    for (int i = 0; i < 100 && !process_has_ended(child); ++i) ::usleep(10000);
    EXPECT_TRUE(process_has_ended(child));
}
#endif

}  // namespace
}  // namespace kurvilo
