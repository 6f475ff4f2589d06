// libFuzzer target for rohwand: formulas, configuration files, raw lines run through a
// configuration, and whole runs of the program on files (every start time, append mode, the
// time from a later field). The first byte chooses; parts of an input are split at zero bytes.
#include "Rohwand.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::FILE* quiet() {
    static std::FILE* null = std::fopen("/dev/null", "w");
    return null;
}

void fuzz_formula(const std::string& text) {
    const rohwand::ParseResult parsed = rohwand::parse(text, "F");
    if (!parsed.error.empty()) return;
    rohwand::Values v;
    for (int i = 0; i < rohwand::value_slots; ++i) v.X[static_cast<std::size_t>(i)] = i * 0.5 - 3;
    v.aktzeit = 1700000000;
    v.altzeit = 1699999940;
    rohwand::evaluate(parsed.formula, v);
    rohwand::evaluate(parsed.formula, v);
}

void fuzz_configuration(const std::string& config, const std::string& raw) {
    if (config.empty()) return;
    rohwand::Converter c;
    c.console = quiet();
    c.warning_console = quiet();
    std::FILE* file = fmemopen(const_cast<char*>(config.data()), config.size(), "rb");
    const bool ok = rohwand::read_configuration(c, file) && rohwand::try_columns(c);
    std::fclose(file);
    if (!ok || raw.empty()) return;
    rohwand::finish_time_format(c);
    c.values.aktzeit = 268435456;
    std::FILE* raw_file = fmemopen(const_cast<char*>(raw.data()), raw.size(), "rb");
    rohwand::LineReader reader(raw_file);
    rohwand::OutputBuffer out(quiet());
    rohwand::convert_lines(c, reader, out, rohwand::compile_time_pattern(c.settings.time_format));
    out.flush();
    std::fclose(raw_file);
    rohwand::tell_warnings(c, false);
}

void write_file(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The part of `text` from `pos` to the next zero byte; `pos` moves past it.
std::string next_part(const std::string& text, std::size_t& pos) {
    const std::size_t zero = std::min(text.find('\0', pos), text.size());
    std::string part = text.substr(pos, zero - pos);
    pos = std::min(zero + 1, text.size());
    return part;
}

// A raw file name from the input: only characters a name may hold, so that the start time
// from the name (Startzeit 2) and from the path (Startzeit 3) see what the input chose.
std::string file_name(const std::string& wanted) {
    std::string name;
    for (char ch : wanted)
        if (name.size() < 40 && (std::isalnum(static_cast<unsigned char>(ch)) || std::strchr("._- ", ch))) name += ch;
    return name.empty() || name == "." || name == ".." ? "raw.dat" : name;
}

// One run as the program makes it, in the folder the fuzzer works in. The flags byte sets the
// start time, the interval, append mode, an existing target and the time field in front of the
// input's own configuration, whose later lines win.
void fuzz_whole_run(const std::string& input) {
    if (input.empty()) return;
    const auto flags = static_cast<unsigned char>(input[0]);
    std::size_t pos = 1;
    const std::string name = file_name(next_part(input, pos));
    const std::string config = next_part(input, pos);
    const std::string raw = input.substr(pos);

    char settings[128];
    std::snprintf(settings, sizeof settings, "Startzeit=%d\nIntervall=%d\nErweitern=%d\nZeitfeld=%d\n", flags & 3,
                  flags & 4 ? 60 : 0, flags & 8 ? 1 : 0, flags & 32 ? 2 : 0);
    fs::create_directories("raw");
    const std::string raw_path = "raw/" + name;
    write_file(raw_path, raw);
    write_file("config.txt", settings + config);
    if (flags & 16) write_file("out.csv", "Datum;Zeit;A\n01.01.2020;00:00:00;1.000000\n");

    rohwand::Converter c;
    c.console = quiet();
    c.warning_console = quiet();
    c.interactive = false;
    rohwand::run_conversion(c, raw_path.c_str(), "config.txt", "out.csv");

    std::error_code ignored;
    fs::remove(raw_path, ignored);
    fs::remove("out.csv", ignored);
}

}  // namespace

// Whole runs write files: they happen in a folder of their own, while corpus folders and crash
// reports stay where the fuzzer was started.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<std::string> arguments(*argv, *argv + *argc);
    bool has_prefix = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        std::string& a = arguments[i];
        has_prefix = has_prefix || a.starts_with("-artifact_prefix=");
        if (!a.starts_with("-")) a = fs::absolute(a).string();
    }
    if (!has_prefix) arguments.push_back("-artifact_prefix=" + fs::current_path().string() + "/");
    static std::vector<char*> pointers;
    for (std::string& a : arguments) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    *argc = static_cast<int>(arguments.size());
    *argv = pointers.data();

    static char folder[] = "/tmp/rohwand_fuzz.XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    static const fs::path made = folder;
    fs::current_path(made);
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(made, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
        case 0:
            fuzz_formula(rest);
            break;
        case 1:
            fuzz_configuration(rest, "");
            break;
        case 2: {
            const auto zero = rest.find('\0');
            if (zero != std::string::npos) fuzz_configuration(rest.substr(0, zero), rest.substr(zero + 1));
            break;
        }
        default:
            fuzz_whole_run(rest);
            break;
    }
    return 0;
}
