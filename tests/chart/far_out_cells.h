// Logs with one far-out cell between ordinary ones, and where the true segments run inside the
// plot's clip (x 100..789, y 20..521 on the window frame, one pixel a second, range 60): value 6
// lies at row 470, the rows 100 s apart from x 100 on, the far-out cell at x 300.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace kurvilo::test {

struct FarOutCase {
    const char* cell;
    std::vector<std::array<int, 4>> visible;  // x0, y0, x1, y1 of each line the clip shows
};

inline const std::vector<FarOutCase>& far_out_cases() {
    using Line = std::array<int, 4>;
    static const Line before = {100, 470, 200, 470}, after = {400, 470, 500, 470};
    static const std::vector<Line> up = {before, {200, 470, 200, 20}, {400, 20, 400, 470}, after};
    static const std::vector<Line> down = {before, {200, 470, 200, 521}, {400, 521, 400, 470}, after};
    static const std::vector<Line> gap = {before, after};
    static const std::vector<FarOutCase> cases = {
        {"1e300", up}, {"9.9e37", up}, {"1e18", up}, {"1e20", up},
        {"-1e300", down}, {"-9.9e37", down}, {"-1e18", down}, {"-1e20", down},
        // Heights that are no finite number are gaps.
        {"inf", gap}, {"-inf", gap}, {"1e308", gap},
        // Far enough out to be cut, near enough for the crossing to lie between the columns:
        // 1000 lies at row 520 - 8333, so the segments cross row 20 at 200 + 100 * 450 / 8283.
        {"1000", {before, {200, 470, 205, 20}, {395, 20, 400, 470}, after}},
        {"-1000", {before, {200, 470, 201, 521}, {399, 521, 400, 470}, after}},
    };
    return cases;
}

inline std::string far_out_log(const FarOutCase& c) {
    return std::string("Datum;Zeit;A#000000FF\n20.10.2012;10:00:00;6\n20.10.2012;10:01:40;6\n20.10.2012;10:03:20;") +
           c.cell + "\n20.10.2012;10:05:00;6\n20.10.2012;10:06:40;6\n" +
           // An invalid row later than the plot is wide in seconds, so that the view keeps one
           // second a pixel (a shorter recording would be fitted into the plot).
           "20.10.2012;10:20:00;1.#IND00\n";
}

}  // namespace kurvilo::test
