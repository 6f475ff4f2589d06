// Writes a raw file for the rohwand benchmark: N lines of a date, a time one second apart and
// eight fields with decimal commas, separated by semicolons, e.g. 21.12.2026 13:05:09;1,5;2;...
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: rohwand_rawgen <file> <lines>\n", stderr);
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) return 1;
    const long long lines = std::atoll(argv[2]);
    // Civil date and time stepped as UTC, so every wall-clock second appears once.
    const std::time_t start = 1797858309;   // 21.12.2026 13:05:09 read as UTC
    static char buffer[1 << 16];
    std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
    for (long long i = 0; i < lines; ++i) {
        const std::time_t t = start + static_cast<std::time_t>(i);
        std::tm tm{};
        gmtime_r(&t, &tm);
        const long long a = i % 1000, b = i % 97, c = i / 7;
        std::fprintf(out, "%02d.%02d.%04d %02d:%02d:%02d;%lld,%lld;%lld;%lld,%lld;%lld;5;-6,25;7;8\n", tm.tm_mday,
                     tm.tm_mon + 1, tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec, a, b, b, c, a % 10, i % 13);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
