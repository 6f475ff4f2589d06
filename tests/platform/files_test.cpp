// The viewer's own files: only regular files are read, and a write never goes through
// another user's link, never replaces another user's file, and clears what crashed saves
// left behind. Other users are played through the checked user id.
#include "platform/binary_file.h"
#include "platform/files.h"
#include "platform/ownership.h"

#include "support/scratch_dir.h"
#include "support/second_user.h"

#include <gtest/gtest.h>

#include <filesystem>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace kurvilo {
namespace {

using test::read_file;
using test::ScratchDir;
using test::write_file;

#ifndef _WIN32
// A FIFO would block the open for good, a device such as /dev/zero never ends.
TEST(ReadingFiles, OnlyRegularFilesAreRead) {
    ScratchDir dir;
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir.file("zero-link"));
    std::filesystem::create_symlink(fifo, dir.file("fifo-link"));
    for (const std::string& path : {fifo, std::string("/dev/zero"), dir.file("zero-link"), dir.file("fifo-link"),
                                    dir.path(), dir.file("missing")}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(read_text_lines(path, 19, 4096, 1 << 20));
        EXPECT_FALSE(read_file_bytes(path, 1 << 20));
        EXPECT_EQ(BinaryFile::open(path), nullptr);
    }
    write_file(dir.file("real"), "a\nb\n");
    std::filesystem::create_symlink(dir.file("real"), dir.file("real-link"));
    EXPECT_EQ(read_text_lines(dir.file("real-link"), 19, 4096, 1 << 20), (std::vector<std::string>{"a", "b"}));
}

TEST(ReadingFiles, AtMostTheCapIsRead) {
    ScratchDir dir;
    write_file(dir.file("big"), std::string(3000, 'x') + "\nsecond\n");
    EXPECT_EQ(read_text_lines(dir.file("big"), 19, 100, 2000), (std::vector<std::string>{std::string(100, 'x')}));
    EXPECT_EQ(read_file_bytes(dir.file("big"), 10), std::string(10, 'x'));
}

// An id that is not the test's own user: files the test made count as another user's.
std::uint32_t another_user() { return static_cast<std::uint32_t>(::geteuid()) + 1; }

TEST(WritingFiles, OnlyTheUsersOwnLinksAreFollowed) {
    ScratchDir dir;
    const std::string victim = dir.file("victim.txt");
    const std::string link = dir.file("kurvilo.ini");
    write_file(victim, "the user's own file");
    std::filesystem::create_symlink(victim, link);
    {
        // Planted by someone else in a folder others may write to.
        const CheckedUserIdOverride other(another_user());
        EXPECT_FALSE(write_text_file(link, "19 lines\n"));
    }
    EXPECT_EQ(read_file(victim), "the user's own file");
    EXPECT_TRUE(std::filesystem::is_symlink(link));

    // The user's own link is followed, on purpose, and stays a link.
    ASSERT_TRUE(write_text_file(link, "new\n"));
    EXPECT_EQ(read_file(victim), "new\n");
    EXPECT_TRUE(std::filesystem::is_symlink(link));

    // A chain of links, and a relative one.
    std::filesystem::create_symlink("kurvilo.ini", dir.file("second.ini"));
    ASSERT_TRUE(write_text_file(dir.file("second.ini"), "chain\n"));
    EXPECT_EQ(read_file(victim), "chain\n");
    std::filesystem::create_symlink("loop-b", dir.file("loop-a"));
    std::filesystem::create_symlink("loop-a", dir.file("loop-b"));
    EXPECT_FALSE(write_text_file(dir.file("loop-a"), "x\n"));
}

TEST(WritingFiles, NoFileOfAnotherUserNorAnySpecialFileIsReplaced) {
    ScratchDir dir;
    write_file(dir.file("theirs.ini"), "someone else's");
    {
        const CheckedUserIdOverride other(another_user());
        EXPECT_FALSE(write_text_file(dir.file("theirs.ini"), "x\n"));
    }
    EXPECT_EQ(read_file(dir.file("theirs.ini")), "someone else's");

    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    EXPECT_FALSE(write_text_file(dir.file("fifo"), "x\n"));
    EXPECT_FALSE(write_text_file(dir.path(), "x\n"));
    std::filesystem::create_symlink("/dev/null", dir.file("null-link"));
    EXPECT_FALSE(write_text_file(dir.file("null-link"), "x\n"));
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        EXPECT_EQ(entry.path().string().find(".part-"), std::string::npos) << entry.path();
    }
}

// A pid that ran once and is gone now.
long ended_process() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// kill -9 between writing and renaming leaves the temporary file; the old file stays whole,
// and the next save removes such files of processes that no longer run.
TEST(WritingFiles, TheNextSaveRemovesWhatACrashedSaveLeft) {
    ScratchDir dir;
    const std::string target = dir.file("kurvilo.ini");
    write_file(target, "old\n");
    const std::string dead = target + ".part-" + std::to_string(ended_process()) + "-0";
    const std::string running = target + ".part-" + std::to_string(::getpid()) + "-900";
    const std::string other_name = dir.file("anlage.ini.part-" + std::to_string(ended_process()) + "-0");
    const std::string not_ours = target + ".part-backup";
    for (const std::string& path : {dead, running, other_name, not_ours}) write_file(path, "half");

    ASSERT_TRUE(write_text_file(target, "new\n"));
    EXPECT_EQ(read_file(target), "new\n");
    EXPECT_FALSE(std::filesystem::exists(dead));
    EXPECT_TRUE(std::filesystem::exists(running));     // may be a save going on right now
    EXPECT_TRUE(std::filesystem::exists(other_name));  // another file's: its own save clears it
    EXPECT_TRUE(std::filesystem::exists(not_ours));
}

// What a read end got so far, without waiting for more.
std::string drained(int read_end) {
    std::string got;
    char buffer[256];
    for (ssize_t n; (n = ::read(read_end, buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<std::size_t>(n));
    return got;
}

// An export the user sends to a pipe, a terminal, /dev/null or a descriptor of the process
// (/dev/stdout) is written straight into it, links of the system's and the user's own followed;
// a pipe nobody reads fails at once; another user's pipe, or a pipe behind another user's link
// in a shared folder, gets nothing. A regular file named as such is still replaced, and the
// viewer's own files never go into a pipe.
TEST(WritingFiles, AnExportGoesStraightIntoAStreamOfTheUsersOwn) {
    ScratchDir dir;
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    ::fcntl(pipe_ends[0], F_SETFL, O_NONBLOCK);
    const std::string fifo = dir.file("fifo.csv");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int fifo_reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fifo_reader, 0);
    std::filesystem::create_symlink(fifo, dir.file("own-link.csv"));
    const std::string unread = dir.file("unread.csv");
    ASSERT_EQ(::mkfifo(unread.c_str(), 0600), 0);

    struct Case {
        std::string path;
        int read_end;  // -1: nothing to read back
        bool written;
    };
    const Case cases[] = {
        {"/dev/fd/" + std::to_string(pipe_ends[1]), pipe_ends[0], true},  // the form of /dev/stdout
        {fifo, fifo_reader, true},
        {dir.file("own-link.csv"), fifo_reader, true},
        {"/dev/null", -1, true},
        {unread, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(static_cast<bool>(write_export_bytes(c.path, "Datum;Zeit\n")), c.written);
        if (c.read_end >= 0) {
            EXPECT_EQ(drained(c.read_end), "Datum;Zeit\n");
        }
    }
    EXPECT_FALSE(write_text_file(fifo, "x\n")) << "a file the viewer keeps is never a pipe";
    EXPECT_EQ(drained(fifo_reader), "");

    write_file(dir.file("old.csv"), "old");
    const auto inode = [](const std::string& path) {
        struct stat status {};
        ::stat(path.c_str(), &status);
        return status.st_ino;
    };
    const auto old_inode = inode(dir.file("old.csv"));
    ASSERT_TRUE(write_export_bytes(dir.file("old.csv"), "new\n"));
    EXPECT_EQ(read_file(dir.file("old.csv")), "new\n");
    EXPECT_NE(inode(dir.file("old.csv")), old_inode) << "a regular file is replaced, not written into";

    // A file the shell opened for the export (">> all.csv" with /dev/stdout): written through its
    // own descriptor, so that what it held stays before the export.
    write_file(dir.file("all.csv"), "before\n");
    const int appending = ::open(dir.file("all.csv").c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(appending, 0);
    ASSERT_TRUE(write_export_bytes("/dev/fd/" + std::to_string(appending), "Datum;Zeit\n"));
    ::close(appending);
    EXPECT_EQ(read_file(dir.file("all.csv")), "before\nDatum;Zeit\n");

    // Planted in a shared folder by a second user: their pipe, and their link to the user's pipe.
    const std::string shared = dir.make_folder("shared");
    test::SecondUser::share(shared);
    const std::string theirs = shared + "/theirs.csv";
    ASSERT_EQ(::mkfifo(theirs.c_str(), 0666), 0);
    const int their_reader = ::open(theirs.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(their_reader, 0);
    const std::string their_link = shared + "/link.csv";
    std::filesystem::create_symlink(fifo, their_link);
    {
        test::SecondUser second;
        ASSERT_TRUE(second.take(theirs));
        ASSERT_TRUE(second.take(their_link));
        EXPECT_EQ(write_export_bytes(theirs, "secret\n").outcome, WriteOutcome::foreign_file);
        EXPECT_EQ(write_export_bytes(their_link, "secret\n").outcome, WriteOutcome::foreign_link);
    }
    EXPECT_EQ(drained(their_reader), "");
    EXPECT_EQ(drained(fifo_reader), "");
    for (const int fd : {pipe_ends[0], pipe_ends[1], fifo_reader, their_reader}) ::close(fd);
}
#endif

}  // namespace
}  // namespace kurvilo
