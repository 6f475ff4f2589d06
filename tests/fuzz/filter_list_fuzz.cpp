// libFuzzer target for the filter list reader: the first byte is the separator setting, the
// rest the file kurvilo.flf in the per-user folder. It is loaded, offered as the open
// dialog's file types and searched by every filter's extension; the first filter of an
// extension must be the one found.
#include "fuzz_files.h"

#include "filters/filter_list.h"
#include "logdata/records.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const bool profile_set = ::setenv("USERPROFILE", kurvilo::fuzz::scratch_folder().c_str(), 1) == 0;
    if (!profile_set) std::abort();
    kurvilo::fuzz::write_input("kurvilo.flf", data + 1, size - 1);

    kurvilo::AppState app;
    app.settings.separator = static_cast<signed char>(data[0]);
    kurvilo::load_filter_list(app);
    const auto choices = kurvilo::open_dialog_choices(app.filters);
    if (choices.size() != app.filters.size() + 3) std::abort();  // the filters, then CSV, text and all files
    // A file named after each plain extension finds that filter or an earlier one.
    for (std::size_t i = 0; i < app.filters.size(); ++i) {
        const std::string& extension = app.filters[i].extension;
        if (extension.find_first_of("*?./\\") != std::string::npos) continue;
        const kurvilo::FilterEntry* found = kurvilo::find_filter_for_path(app.filters, "/mess/a." + extension);
        if (found == nullptr || found > &app.filters[i]) std::abort();
    }
    return 0;
}
