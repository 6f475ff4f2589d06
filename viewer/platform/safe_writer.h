// The one writer of every file the viewer writes: settings, filter list, recent logs, palette,
// report, the data export and the chart images. The new file is written beside the target and
// renamed over it only once it is complete and on disk, so a failure or a crash never leaves the
// old file half written, and a file or link that another user planted is never written through.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace kurvilo {

enum class WriteOutcome {
    written,
    foreign_link,  // a link of another user stands in the way (or links go round in a loop)
    foreign_file,  // the file belongs to another user
    not_a_file,    // a folder, a FIFO, a device
    failed,        // the file or its folder is not writable, the disk is full, fill gave up
};

struct WriteResult {
    WriteOutcome outcome = WriteOutcome::failed;
    explicit operator bool() const { return outcome == WriteOutcome::written; }
};

// Replaces the file at path with what fill writes (it returns false to give up). A symbolic
// link of the user's own keeps pointing at the file it names, which is replaced; a link of
// another user is never followed and another user's file never replaced, whatever its mode. An
// existing file keeps its permissions. Temporary files that a crashed earlier save left beside
// the target are removed. Nothing changes unless the outcome is written.
WriteResult replace_file(const std::string& path, const std::function<bool(std::FILE*)>& fill);

// For a file the user names as the place of an export: where it exists and is a stream (a
// pipe, a terminal, /dev/null) rather than a file, or names one of the process's own
// descriptors (/dev/stdout, /dev/fd/N, whatever they lead to), fill writes straight into it,
// since there is no old file to keep whole. Only links and streams of the user's own or of the
// system are written through, and a pipe nobody reads is not waited for. Whatever fill wrote
// before it gave up has gone out then. Anything else is replaced as replace_file replaces it.
WriteResult write_export_file(const std::string& path, const std::function<bool(std::FILE*)>& fill);

// Why nothing was written, one German sentence about path for the window and standard error;
// empty for a written file.
std::string write_refusal_text(const std::string& path, WriteResult result);

}  // namespace kurvilo
