// The data layer opens and scans; the view is fitted here, with the chart's plot geometry.
#include "shell/log_opening.h"

#include "chart/whole_recording_fit.h"
#include "logdata/kept_check.h"
#include "logdata/log_file.h"
#include "logdata/log_open.h"
#include "logdata/range_scan.h"
#include "platform/paths.h"

#include <cassert>
#include <filesystem>
#include <memory>
#include <system_error>

namespace kurvilo {

namespace {

// Fits the view to a recording after opening or rescanning it, and settles whether a kept index
// still matches the log. When an opened log carries unverified_kept, start_kept_check begins the
// check and end_kept_check acts on its hash: a match keeps the index, a mismatch removes the kept
// file and scans again. A snapshot of the fitted view travels with it, so that the rescan refits
// only a view that has not moved.
ViewSnapshot view_of(const ViewState& view) {
    return ViewSnapshot{view.window_start, view.value_offset, view.value_range, view.seconds_per_pixel, view.strips};
}

// Exact comparison works because both sides are copies of the view's own fields: an untouched view
// matches to the last digit.
bool same_view(const ViewSnapshot& a, const ViewSnapshot& b) {
    return a.window_start == b.window_start && a.value_offset == b.value_offset && a.value_range == b.value_range &&
           a.seconds_per_pixel == b.seconds_per_pixel && a.strips == b.strips;
}

}  // namespace

void open_log(AppState& state, Host& host, const std::string& path, const LogSeams& seams) {
    const auto found = open_log_file(state, host, path, seams);
    if (!found) return;
    fit_whole_recording(state, *found, host.client_width(), host.client_height());
    LogFile& file = *state.log.log_file;
    if (file.unverified_kept) file.unverified_kept->fitted_view = view_of(state.view);
}

bool start_kept_check(AppState& state) {
    LogFile* file = state.log.log_file.get();
    if (!file || !file->unverified_kept || state.log.kept_check) return false;
    // The fitted view as the first picture settled it: the one to fit again, unless moved since.
    std::optional<ViewSnapshot>& fitted = file->unverified_kept->fitted_view;
    if (fitted) fitted = view_of(state.view);
    state.log.kept_check = std::make_unique<KeptBytesCheck>(*file, file->unverified_kept->end);
    return true;
}

// True means that nothing is left to check. Without wait it returns false until a started check
// has its result; with wait it starts a missing check and blocks.
bool end_kept_check(AppState& state, Host& host, const LogSeams& seams, bool wait) {
    LogFile* file = state.log.log_file.get();
    if (!file || !file->unverified_kept) {
        state.log.kept_check.reset();  // the log it checked is gone or indexed afresh
        return true;
    }
    if (!state.log.kept_check && !wait) return false;
    start_kept_check(state);
    KeptBytesCheck& check = *state.log.kept_check;
    if (!wait && !check.result()) return false;
    // The index may change now: no drawing's workers may read it.
    assert(!file->index_in_use());
    const std::uint64_t hash = check.wait();
    const std::uint64_t check_end = check.end();
    // Copied because the reset below destroys the original, while its path, hash and view are
    // still needed.
    const UnverifiedKept checked = *file->unverified_kept;
    state.log.kept_check.reset();
    file->unverified_kept.reset();
    if (hash == checked.content && checked.end == check_end) {
        keep_checked_index(*file, checked);
        return true;
    }
    std::error_code error;
    std::filesystem::remove(fs_path(checked.kept_path), error);
    const bool refit = checked.fitted_view && same_view(*checked.fitted_view, view_of(state.view));
    // The scan sits in the initialiser, so it runs even when refit is false.
    if (const auto found = scan_range(state, host, seams); found && refit)
        fit_whole_recording(state, *found, host.client_width(), host.client_height());
    host.invalidate();
    return true;
}

void show_whole_file(AppState& state, Host& host, const LogSeams& seams) {
    if (const auto found = scan_range(state, host, seams))
        fit_whole_recording(state, *found, host.client_width(), host.client_height());
}

}  // namespace kurvilo
