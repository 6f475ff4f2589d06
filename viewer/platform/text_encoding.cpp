// Conversions between Windows-1252 file bytes and UTF-8 text.
#include "platform/text_encoding.h"

#include <array>
#include <cstdint>

namespace kurvilo {
namespace {

// Code points of the bytes 0x80 to 0x9F. The five bytes Windows-1252 leaves undefined map
// to the C1 control of the same number, as Windows itself converts them, so that every byte
// survives a round trip.
constexpr std::array<char32_t, 32> high_controls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Bytes below 0x80 and from 0xA0 up equal their code points, so only the 32 between them need the
// table: 0x93 is entry 19, which is 0x201C.
char32_t windows1252_code_point(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? high_controls[byte - 0x80] : char32_t(byte);
}

// The inverse of windows1252_code_point. U+0080 itself has no byte, since 0x80 stands for 0x20AC,
// while U+0081 is in the table and maps back to 0x81.
std::optional<unsigned char> windows1252_byte(char32_t code_point) {
    if (code_point < 0x80 || (code_point >= 0xA0 && code_point <= 0xFF)) {
        return static_cast<unsigned char>(code_point);
    }
    for (std::size_t i = 0; i < high_controls.size(); ++i) {
        if (high_controls[i] == code_point) return static_cast<unsigned char>(0x80 + i);
    }
    return std::nullopt;
}

// Three bytes are the longest form written here, so cp must stay below 0x10000. The one caller
// passes Windows-1252 code points, of which 0x2122 is the largest. 0x20AC becomes E2 82 AC.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Length of the well-formed UTF-8 sequence at text[i] and its code point; 0 when malformed.
std::size_t utf8_sequence(std::string_view text, std::size_t i, char32_t& cp) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        cp = lead;
        return 1;
    }
    std::size_t length = 0;
    char32_t min = 0;
    // 0xC0 and 0xC1 could only begin overlong forms of ASCII, and leads above 0xF4 would pass
    // 0x10FFFF, so neither range is accepted.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, min = 0x80, cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, min = 0x800, cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, min = 0x10000, cp = lead & 0x07;
    } else {
        return 0;
    }
    // Must come before the loop, which reads the continuation bytes without a bounds check of its
    // own.
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    // The minimum turns away overlong forms: E0 80 80 decodes to 0, below 0x800. cp has been
    // overwritten by then, so callers may use it only when the length is not 0.
    return cp < min || cp > 0x10FFFF || surrogate ? 0 : length;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
    char32_t cp = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = utf8_sequence(bytes, i, cp);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string windows1252_to_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) append_utf8(out, windows1252_code_point(static_cast<unsigned char>(c)));
    return out;
}

// All or nothing: one malformed sequence or one character without a byte discards the whole
// result.
std::optional<std::string> utf8_to_windows1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    char32_t cp = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t length = utf8_sequence(utf8, i, cp);
        if (length == 0) return std::nullopt;
        const auto byte = windows1252_byte(cp);
        if (!byte) return std::nullopt;
        out += static_cast<char>(*byte);
        i += length;
    }
    return out;
}

std::string decode_file_text(std::string_view bytes) {
    return is_valid_utf8(bytes) ? std::string(bytes) : windows1252_to_utf8(bytes);
}

std::string encode_file_text(std::string_view utf8) {
    // Malformed UTF-8 also gives none here, and so passes through byte for byte.
    auto narrow = utf8_to_windows1252(utf8);
    return narrow ? std::move(*narrow) : std::string(utf8);
}

std::string cut_to_chars(std::string_view utf8, std::size_t max_chars) {
    std::size_t end = 0;
    for (std::size_t count = 0; end < utf8.size() && count < max_chars; ++count) {
        // end moves by whole sequences and never past the size. "aäb" cut to 2 characters ends at
        // byte 3, after both bytes of the ä.
        char32_t cp = 0;
        const std::size_t length = utf8_sequence(utf8, end, cp);
        end += length == 0 ? 1 : length;  // a stray byte counts as one character
    }
    return std::string(utf8.substr(0, end));
}

std::size_t character_count(std::string_view utf8) {
    std::size_t chars = 0;
    // The comparison adds 0 or 1. A stray continuation byte adds nothing here, whereas
    // cut_to_chars counts it as a character.
    for (const char c : utf8) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return chars;
}

}  // namespace kurvilo
