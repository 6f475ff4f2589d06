// The warnings of a run: what it passed over without stopping (unknown keys, short lines, dates
// the pattern did not find, years out of range, times that go back, empty cells, an unfinished
// last line). They go to standard
// error after the run, so the log, the exit status and standard output stay as they were.
#include "Rohwand.h"

#include <cinttypes>

namespace rohwand {
namespace {

const char* lines_word(std::int64_t n) { return n == 1 ? "Zeile" : "Zeilen"; }
const char* fields_word(int n) { return n == 1 ? "Feld" : "Felder"; }
const char* cells_word(std::int64_t n) { return n == 1 ? "leere Zelle" : "leere Zellen"; }

// A time as the run writes it: with the three digits of the fraction when its rows carry them,
// so that two rows within one second do not read as the same time.
std::string local_text(Converter& c, Instant t) {
    CivilTime local{};
    if (!c.clock.breakdown(kurvilo::whole_seconds(t), local)) local = CivilTime{0, 0, 0, 0, 0, 0};
    char text[80];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", local.day, local.month, local.year, local.hour,
                  local.minute, local.second);
    if (!c.fractions) return text;
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03d", static_cast<int>(kurvilo::fraction_microseconds(t) / 1000));
    return text + std::string(fraction);
}

// Length of the UTF-8 sequence starting at p, or 0 when the bytes there are not one.
std::size_t utf8_sequence(const unsigned char* p, const unsigned char* end) {
    const unsigned char b = *p;
    const std::size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || static_cast<std::size_t>(end - p) < n || (n == 2 && b < 0xC2)) return 0;
    for (std::size_t i = 1; i < n; ++i)
        if ((p[i] & 0xC0) != 0x80) return 0;
    return n;
}

bool is_utf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const std::size_t n = utf8_sequence(p, end);
        if (n == 0) return false;
        p += n;
    }
    return true;
}

}  // namespace

std::string first_characters(std::string_view text, std::size_t limit) {
    const bool utf8 = is_utf8(text);
    const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = begin + text.size();
    const auto* p = begin;
    for (std::size_t characters = 0; p < end && characters < limit; ++characters) p += utf8 ? utf8_sequence(p, end) : 1;
    std::string out(text.substr(0, static_cast<std::size_t>(p - begin)));
    if (p < end) out += "...";
    return out;
}

void tell_warnings(Converter& c, bool after_open_line) {
    const Warnings& w = c.warnings;
    std::fflush(c.console);   // after what standard output said so far, also on a shared terminal
    std::FILE* out = c.warning_console;
    const bool any = !w.configuration.empty() || w.short_lines || w.incomplete_times || w.years_out_of_range ||
                     w.backwards || w.empty_cells || w.unfinished_last_line;
    if (!any) return;
    if (after_open_line || c.progress_shown) std::fputc('\n', out);
    for (const std::string& line : w.configuration) std::fputs(line.c_str(), out);
    if (w.short_lines)
        std::fprintf(out, "Warnung: %" PRId64 " %s mit zu wenigen Feldern \xC3\xBC" "bersprungen (Zeile %" PRId64 ": %d %s, Spalten=%d)!\n",
                     w.short_lines, lines_word(w.short_lines), w.first_short_line, w.first_short_fields,
                     fields_word(w.first_short_fields), c.settings.Inspalten);
    if (w.incomplete_times)
        std::fprintf(out, "Warnung: bei %" PRId64 " %s fand das Zeitformat einen Teil von Datum oder Uhrzeit nicht (zuerst Zeile %" PRId64 ")!\n",
                     w.incomplete_times, lines_word(w.incomplete_times), w.first_incomplete_line);
    if (w.years_out_of_range)
        std::fprintf(out, "Warnung: %" PRId64 " %s mit einem Jahr au\xC3\x9F" "erhalb von %" PRId64 " bis %" PRId64
                          " \xC3\xBC" "bersprungen (zuerst Zeile %" PRId64 ": Jahr %" PRId64 ")!\n",
                     w.years_out_of_range, lines_word(w.years_out_of_range), first_year, last_year, w.first_year_line,
                     w.first_year);
    if (w.backwards)
        std::fprintf(out, "Warnung: bei %" PRId64 " %s geht die Zeit zur\xC3\xBC" "ck oder bleibt stehen (zuerst Zeile %" PRId64 ": %s nach %s)!\n",
                     w.backwards, lines_word(w.backwards), w.first_backwards_line,
                     local_text(c, w.first_backwards_time).c_str(), local_text(c, w.first_backwards_previous).c_str());
    if (w.empty_cells) {
        std::fprintf(out, "Warnung: %" PRId64 " %s, die eine Formel liest (zuerst Zeile %" PRId64 ", X%d): ", w.empty_cells,
                     cells_word(w.empty_cells), w.first_empty_line, w.first_empty_index);
        if (c.settings.LeereZellen != 0)
            std::fputs("die Ausgabe bleibt dort leer!\n", out);
        else
            std::fprintf(out, "%s den Wert der Zeile davor, anfangs 0; LeereZellen=1 l\xC3\xA4sst die Ausgabe dort leer!\n",
                         w.empty_cells == 1 ? "sie beh\xC3\xA4lt" : "sie behalten");
    }
    if (w.unfinished_last_line)
        std::fprintf(out, "Warnung: letzte Zeile ohne Zeilenumbruch nicht umgesetzt: \"%s\"\n", w.last_line.c_str());
    std::fflush(out);
}

}  // namespace rohwand
