// Rows of a two-channel log one second apart from 1 October 2012 on (A a slow sine, B a saw
// tooth), for the tests that reopen a log with its kept index.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

namespace kurvilo::test {

inline constexpr const char* second_rows_header = "Datum;Zeit;A#000000FF;B#00FF0000\n";

// Rows first to first + count - 1 (row i at second i).
inline std::string second_rows(int first, int count) {
    std::string text;
    for (int i = first; i < first + count; ++i) {
        char row[96];
        std::snprintf(row, sizeof row, "%02d.10.2012;%02d:%02d:%02d;%.3f;%d\n", 1 + i / 86400, i / 3600 % 24,
                      i / 60 % 60, i % 60, 20 + 10 * std::sin(i / 900.0), i % 50);
        text += row;
    }
    return text;
}

// text with channel A's cell of the row in its middle set to 95 (the top of the chart).
inline std::string with_middle_row_edited(std::string text) {
    const std::size_t middle = text.find('\n', text.size() / 2) + 1;
    const std::size_t cell = text.find(';', text.find(';', middle) + 1) + 1;
    return text.replace(cell, 2, "95");
}

}  // namespace kurvilo::test
