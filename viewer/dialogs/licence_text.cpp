// Reading gpl.txt for the licence dialog. Pieces count characters, not bytes, so the UTF-8
// text is never split inside a character.
#include "dialogs/licence_text.h"

#include "platform/data_files.h"
#include "platform/files.h"
#include "platform/text_encoding.h"

#include <algorithm>
#include <cstdio>

namespace kurvilo {
namespace {

constexpr std::size_t piece_chars = 199;
// Far more than 64 KB of text can come from; a larger file is cut in any case.
constexpr std::size_t read_limit = 1024 * 1024;

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The bytes as UTF-8 text. A partial read may end inside a character; up to three bytes of
// such a cut character are dropped rather than taking the whole text for Windows-1252.
std::string text_of_bytes(std::string_view bytes, bool whole) {
    for (std::size_t dropped = 0; dropped <= (whole ? 0 : std::min<std::size_t>(3, bytes.size())); ++dropped) {
        const std::string_view kept = bytes.substr(0, bytes.size() - dropped);
        if (is_valid_utf8(kept)) return std::string(kept);
    }
    return windows1252_to_utf8(bytes);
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

std::string read_beginning(std::FILE* file, bool& whole) {
    std::string bytes(read_limit + 1, '\0');
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    whole = bytes.size() <= read_limit;
    if (!whole) bytes.resize(read_limit);
    return bytes;
}

}  // namespace

std::string licence_text(std::string_view executable_path) {
    const std::string path = find_data_file(executable_path, "gpl.txt");
    if (std::FILE* file = path.empty() ? nullptr : open_file(path, "rb")) {
        bool whole = true;
        const std::string bytes = read_beginning(file, whole);
        std::fclose(file);
        return licence_text_from_bytes(bytes, whole);
    }
    std::string tried;
    for (const std::string& candidate : data_file_candidates(executable_path, "gpl.txt")) tried += candidate + "\r\n";
    return tried;
}

std::string licence_text_from_bytes(std::string_view bytes, bool whole) {
    const std::string text = text_of_bytes(bytes, whole);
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
