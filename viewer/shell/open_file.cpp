// Opening a log chosen by the user: the step of "Ö&ffnen" after its dialog, and a file
// dropped onto the window. A raw file goes through its import filter (open_log's seams).
#include "shell/shell.h"

#include "logdata/log_open.h"

namespace kurvilo {

void Shell::open_file(const std::string& path) {
    open_log(state_, host_, path, seams_.log);
    host_.invalidate();
}

}  // namespace kurvilo
