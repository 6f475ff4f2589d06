// libFuzzer target for reading logs: the input is a log file whose first byte picks the
// separator; it goes through the line reader, the header cells and every row's date, cells and
// numbers, with the library conversions' results checked where the fast paths stand in for them.
#include "logdata/header_cells.h"
#include "logdata/log_file.h"
#include "logdata/row_parse.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr char separators[] = {';', ',', '\t', ' ', '%', '.', '5', '\0'};

void check_number(std::string_view cell, bool commas) {
    double value = 0;
    const bool read = kurvilo::cell_number(cell, commas, value);
    std::string text(cell);
    if (commas) {
        for (char& c : text) {
            if (c == ',') c = '.';
        }
    }
    char* end = nullptr;
    const double expected = std::strtod(text.c_str(), &end);
    if (read != (end != text.c_str())) std::abort();
    if (read && value == value && std::memcmp(&value, &expected, sizeof value) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const char separator = separators[data[0] % sizeof separators];
    std::FILE* file = std::tmpfile();
    if (file == nullptr) return 0;
    std::fwrite(data + 1, 1, size - 1, file);
    std::fflush(file);
    kurvilo::LogFile log(file);

    const kurvilo::LineRead header = log.read_line();
    kurvilo::CellWalker header_cells(header.text, separator);
    for (std::string_view cell = header_cells.next_cell(); !cell.empty(); cell = header_cells.next_cell()) {
        kurvilo::Channel channel;
        kurvilo::read_channel_cell(cell, channel);
    }
    const bool commas = kurvilo::decimal_commas(separator);
    for (kurvilo::LineRead read = header; !read.reached_end;) {
        read = log.read_line();
        kurvilo::row_instants(read.text, separator);
        kurvilo::CellWalker cells(read.text, separator);
        for (int i = 0; i < 16 && cells.has_next(); ++i) {
            float value;
            cells.next_cell_number(commas, value);
            kurvilo::cell_is_invalid(cells.cell());
            check_number(cells.cell(), commas);
        }
    }
    return 0;
}
