#include "platform/run_command.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(result.output.size(), command_output_max);
    EXPECT_EQ(result.exit_status, 0);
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
    EXPECT_EQ(result.output.size(), command_output_max);
    EXPECT_EQ(result.exit_status, 1);
}
#endif

}  // namespace
}  // namespace kurvilo
