// Writes a benchmark log: N rows one second apart, 8 channels of slowly changing values with
// six decimals as the converter writes them, and now and then an invalid cell. With "iso" the
// same rows carry an ISO 8601 timestamp in their first column instead of date and time, as
// loggers of other makers write them; with "ms" the rows lie a millisecond apart with three
// fraction digits, as a test rig writes them.
// Usage: make_log ROWS PATH [iso|ms]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>

int main(int argc, char** argv) {
    const std::string_view mode = argc == 4 ? argv[3] : "";
    const bool iso = mode == "iso";
    const bool milliseconds = mode == "ms";
    if (argc != 3 && !iso && !milliseconds) {
        std::fprintf(stderr, "usage: make_log ROWS PATH [iso|ms]\n");
        return 2;
    }
    const long rows = std::atol(argv[1]);
    std::FILE* out = std::fopen(argv[2], "wb");
    if (out == nullptr) {
        std::perror(argv[2]);
        return 1;
    }
    std::fputs(iso ? "Zeitpunkt;T1#000000FF#1#degC;T2;T3;T4#0000FF00#1#bar;T5;T6;T7;T8\n"
                   : "Datum;Zeit;T1#000000FF#1#degC;T2;T3;T4#0000FF00#1#bar;T5;T6;T7;T8\n",
               out);
    std::tm start{};
    start.tm_year = 112;
    start.tm_mday = 1;
    start.tm_isdst = -1;
    const std::time_t first = std::mktime(&start);
    for (long i = 0; i < rows; ++i) {
        const std::time_t t = first + (milliseconds ? i / 1000 : i);
        std::tm local{};
        localtime_r(&t, &local);
        if (iso) {
            std::fprintf(out, "%04d-%02d-%02dT%02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                         local.tm_hour, local.tm_min, local.tm_sec);
        } else {
            std::fprintf(out, "%02d.%02d.%04d;%02d:%02d:%02d", local.tm_mday, local.tm_mon + 1,
                         local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
        }
        if (milliseconds) std::fprintf(out, ".%03ld", i % 1000);
        for (int c = 0; c < 8; ++c) {
            if ((i + c) % 9973 == 0) {
                std::fputs(";1.#IND00", out);
            } else {
                std::fprintf(out, ";%f", 20.0 * c + 10.0 * std::sin(static_cast<double>(i) / (600.0 + 97 * c)));
            }
        }
        std::fputc('\n', out);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
