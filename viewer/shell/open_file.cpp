// Opening a log chosen by the user: the step of "Ö&ffnen" after its dialog, a file dropped
// onto the window and an entry of "&Zuletzt geöffnet". A raw file goes through its import
// filter (open_log's seams); every log that opens becomes the first recent log.
#include "shell/shell.h"

#include "shell/log_opening.h"

namespace kurvilo {

void Shell::open_file(const std::string& path) {
    open_log(state_, host_, path, seams_.log);
    remember_open_log();
    host_.invalidate();
}

// Read again each time the menu opens, so that logs another window opened meanwhile appear;
// a chosen entry is one of these.
std::vector<RecentLog> Shell::recent_logs() {
    if (!seams_.recent_logs_file.empty()) shell_.recent_logs = read_recent_logs(seams_.recent_logs_file);
    return recent_logs_with_state(shell_.recent_logs);
}

// A file that is gone is not opened: the log on screen stays, and the entry stays in the list
// (the drive may only be away).
void Shell::open_recent_log(std::size_t index) {
    if (index >= shell_.recent_logs.size()) return;
    const std::string path = shell_.recent_logs[index];
    if (!recent_logs_with_state({path}).front().exists) {
        host_.message_box("Datei konnte nicht geöffnet werden", "Fehler");
        return;
    }
    open_file(path);
}

void Shell::remember_open_log() {
    if (!log_is_open()) return;
    const std::string path = recent_log_path(state_.log.file_path);
    if (!seams_.recent_logs_file.empty()) {
        // Another window may have opened logs meanwhile: its entries stay.
        shell_.recent_logs = read_recent_logs(seams_.recent_logs_file);
        put_first(shell_.recent_logs, path);
        write_recent_logs(seams_.recent_logs_file, shell_.recent_logs);
    } else {
        put_first(shell_.recent_logs, path);
    }
}

}  // namespace kurvilo
