// The excerpt of a converter's output: lines from both ends, each cut at a character boundary.
#include "platform/converter_output.h"

#include <vector>

namespace kurvilo {
namespace {

// At most converter_output_line_chars characters (not bytes: a UTF-8 sequence stays whole).
std::string cut_line(std::string_view line) {
    // Counts the characters begun so far, while i counts bytes, so the cut below always lands in
    // front of a whole UTF-8 sequence.
    std::size_t chars = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // UTF-8 continuation bytes have the top bits 10, so every byte that does not match this
        // mask test begins a character.
        const bool starts_character = (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
        // The cut waits for the start of character 201: a line of exactly 200 characters comes
        // back whole, without the "…".
        if (starts_character && chars++ == converter_output_line_chars) return std::string(line.substr(0, i)) + "…";
    }
    return std::string(line);
}

}  // namespace

std::string converter_output_excerpt(std::string_view text) {
    std::vector<std::string_view> lines;
    // Text ending in a line feed gives no extra empty line, because start then equals the size:
    // "a\nb\n" gives two lines, empty text none.
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    std::string excerpt;
    const auto add = [&excerpt](std::string_view line) {
        if (!excerpt.empty()) excerpt += '\n';
        excerpt += cut_line(line);
    };
    // Up to 40 lines are shown whole, so the two ends below never overlap; with 45 lines, 20 + 20
    // are kept and 5 reported as left out.
    if (lines.size() <= 2 * converter_output_lines) {
        for (const std::string_view line : lines) add(line);
        return excerpt;
    }
    for (std::size_t i = 0; i < converter_output_lines; ++i) add(lines[i]);
    add("… " + std::to_string(lines.size() - 2 * converter_output_lines) + " Zeilen ausgelassen …");
    for (std::size_t i = lines.size() - converter_output_lines; i < lines.size(); ++i) add(lines[i]);
    return excerpt;
}

}  // namespace kurvilo
