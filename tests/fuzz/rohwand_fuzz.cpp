// libFuzzer target for rohwand: formulas, configuration files, and raw lines run through a
// configuration. The first byte chooses; a configuration and its raw lines are split at a zero byte.
#include "Rohwand.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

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
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
        case 0:
            fuzz_formula(rest);
            break;
        case 1:
            fuzz_configuration(rest, "");
            break;
        default: {
            const auto zero = rest.find('\0');
            if (zero != std::string::npos) fuzz_configuration(rest.substr(0, zero), rest.substr(zero + 1));
            break;
        }
    }
    return 0;
}
