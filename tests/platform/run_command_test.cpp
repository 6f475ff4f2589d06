#include "platform/run_command.h"

#include <gtest/gtest.h>

namespace kurvilo {
namespace {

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

}  // namespace
}  // namespace kurvilo
