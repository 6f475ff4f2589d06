// Reading gpl.txt for the licence dialog. Pieces count characters, not bytes, so the UTF-8
// text is never split inside a character.
#include "dialogs/licence_text.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>

namespace kurvilo {
namespace {

constexpr std::size_t piece_chars = 199;
// Far more than 64 KB of text can come from; a larger file is cut in any case.
constexpr std::size_t read_limit = 1024 * 1024;

std::filesystem::path path_from_utf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string utf8_from_path(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the UTF-8 sequence at text[i], or 0 when it is not a valid one.
std::size_t utf8_sequence_length(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    std::uint32_t min_code = 0;
    std::uint32_t code = 0;
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) { length = 2; min_code = 0x80; code = lead & 0x1F; }
    else if ((lead & 0xF0) == 0xE0) { length = 3; min_code = 0x800; code = lead & 0x0F; }
    else if ((lead & 0xF8) == 0xF0) { length = 4; min_code = 0x10000; code = lead & 0x07; }
    else return 0;
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if (!is_continuation(byte(i + k))) return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return code < min_code || code > 0x10FFFF || surrogate ? 0 : length;
}

// Whether bytes are UTF-8; a sequence cut by the end of a partial read does not count against it.
bool is_utf8(std::string_view bytes, bool whole) {
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = utf8_sequence_length(bytes, i);
        if (length == 0) return !whole && bytes.size() - i < 4;
        i += length;
    }
    return true;
}

// Windows-1252 0x80..0x9F; the five unassigned codes stay the control characters they name.
constexpr std::array<char16_t, 32> cp1252_high = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void append_utf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string utf8_from_cp1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        append_utf8(out, b >= 0x80 && b < 0xA0 ? cp1252_high[b - 0x80] : b);
    }
    return out;
}

struct Piece {
    std::size_t end = 0;
    bool met_end = false;  // the read ran into the end of the data
};

// One read of at most 199 characters, up to and including a line feed.
Piece next_piece(std::string_view text, std::size_t start) {
    std::size_t i = start;
    for (std::size_t chars = 0; chars < piece_chars; ++chars) {
        if (i == text.size()) return {i, true};
        const char c = text[i++];
        while (i < text.size() && is_continuation(static_cast<unsigned char>(text[i]))) ++i;
        if (c == '\n') return {i, false};
    }
    return {i, false};  // a full piece stops before the end, so one more read follows
}

std::string read_beginning(std::ifstream& file, bool& whole) {
    std::string bytes(read_limit + 1, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    whole = bytes.size() <= read_limit;
    if (!whole) bytes.resize(read_limit);
    return bytes;
}

}  // namespace

std::vector<std::string> licence_paths(std::string_view executable_path) {
    const std::filesystem::path folder = path_from_utf8(executable_path).parent_path();
    return {utf8_from_path(folder / "gpl.txt"),
            utf8_from_path(folder.parent_path() / "share" / "kurvilo" / "gpl.txt")};
}

std::string licence_text(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        std::ifstream file(path_from_utf8(path), std::ios::binary);
        if (!file) continue;
        bool whole = true;
        const std::string bytes = read_beginning(file, whole);
        return licence_text_from_bytes(bytes, whole);
    }
    std::string tried;
    for (const std::string& path : paths) tried += path + "\r\n";
    return tried;
}

std::string licence_text_from_bytes(std::string_view bytes, bool whole) {
    const std::string text = is_utf8(bytes, whole) ? std::string(bytes) : utf8_from_cp1252(bytes);
    const std::size_t budget = licence_text_limit - licence_cut_note.size() - 2;
    std::string out;
    bool cut = !whole;
    for (std::size_t start = 0;;) {
        const Piece piece = next_piece(text, start);
        std::string_view line = std::string_view(text).substr(start, piece.end - start);
        line = line.substr(0, line.find('\r'));
        if (out.size() + line.size() + 2 > budget) {
            cut = true;
            break;
        }
        out.append(line).append("\r\n");
        if (piece.met_end) break;
        start = piece.end;
    }
    if (cut) out.append(licence_cut_note).append("\r\n");
    return out;
}

std::string licence_display_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Carriage returns only come in the CR LF added after each piece.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool bare_line_feed = text[i] == '\n' && (i == 0 || text[i - 1] != '\r');
        const bool line_feed_before_break = bare_line_feed && text.substr(i + 1, 2) == "\r\n";
        if (text[i] == '\r' || line_feed_before_break) continue;
        out += text[i];
    }
    return out;
}

}  // namespace kurvilo
