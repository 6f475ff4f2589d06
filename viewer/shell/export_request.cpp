// The export's words in any order; every option takes the next word as its value.
#include "shell/export_request.h"

#include "platform/image_format.h"

#include <cstdio>

namespace kurvilo {

namespace {

// Turns the words of a command line into an ExportRequest or into the first error met, in one pass
// from left to right. Each value is converted as soon as its option is read, and a repeated option
// overwrites the earlier value. Whether the span options go together is not judged here, since
// choose_span does that with the open log.
std::optional<std::pair<int, int>> parse_size(const std::string& text) {
    int width = 0;
    int height = 0;
    char rest = 0;
    // The %c after the second number catches leftover text: "800x600" fills two fields and passes,
    // "800x600a" fills three and "800" only one, so both are refused.
    if (std::sscanf(text.c_str(), "%dx%d%c", &width, &height, &rest) != 2) return std::nullopt;
    if (width < 1 || height < 1 || width > export_side_max || height > export_side_max) return std::nullopt;
    return std::pair{width, height};
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::string bad_instant(const std::string& option, const std::string& text) {
    return option + " " + quoted(text) + ": kein Datum der Form TT.MM.JJJJ hh:mm:ss (z. B. 13.01.2026 06:00:00)";
}

}  // namespace

std::string export_usage_text() {
    return std::string(
               "Aufruf: kurvilo --export BILDDATEI [--export-data DATEI.csv] [--size BREITExHOEHE]\n"
               "                [--from \"TT.MM.JJJJ hh:mm:ss\"] [--to \"TT.MM.JJJJ hh:mm:ss\" | --last 24h] LOGDATEI\n"
               "  BILDDATEI endet auf ") +
           image_extensions_text +
           "; Standardgröße 800x600\n"
           "  --export-data schreibt die Zeilen des Zeitraums als Aufzeichnung; es geht auch ohne --export\n"
           "  --last nimmt eine Zahl mit s, m, h oder d, von der letzten Zeile zurück gezählt\n";
}

bool asks_for_export(const std::vector<std::string>& words) {
    for (const std::string& word : words)
        if (word == "--export" || word == "--export-data") return true;
    return false;
}

std::variant<ExportRequest, ExportUsageError> parse_export_request(const std::vector<std::string>& words) {
    ExportRequest request;
    bool have_log = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        const bool takes_value = word == "--export" || word == "--export-data" || word == "--size" ||
                                 word == "--from" || word == "--to" || word == "--last";
        // This must come before the value is read, or words[++i] below would run past the end.
        if (takes_value && i + 1 == words.size()) return ExportUsageError{word + " ohne Wert", true};
        if (!takes_value) {
            // have_log, not a filled path, marks the log as given, so an empty word counts as a
            // log too.
            if (have_log) return ExportUsageError{"mehr als eine Logdatei: " + quoted(word), true};
            request.log_path = word;
            have_log = true;
            continue;
        }
        const std::string& value = words[++i];
        // An empty path in the request means that the output was not asked for, so an empty value
        // has to be refused here.
        if ((word == "--export" || word == "--export-data") && value.empty())
            return ExportUsageError{word + " ohne Dateinamen", true};
        if (word == "--export") {
            request.image_path = value;
        } else if (word == "--export-data") {
            request.data_path = value;
        } else if (word == "--size") {
            const auto size = parse_size(value);
            if (!size)
                return ExportUsageError{"ungültige Größe " + quoted(value) + " (erwartet z. B. 800x600, höchstens " +
                                        std::to_string(export_side_max) + "x" + std::to_string(export_side_max) + ")"};
            std::tie(request.width, request.height) = *size;
        } else if (word == "--last") {
            request.span.last_seconds = parse_duration(value);
            if (!request.span.last_seconds)
                return ExportUsageError{"--last " + quoted(value) + ": keine Dauer wie 30m, 24h oder 7d"};
        } else {
            // takes_value leaves only --from and --to for this branch; an option added there
            // without a branch of its own would be read as --to.
            std::optional<Instant>& target = word == "--from" ? request.span.from : request.span.to;
            target = parse_span_instant(value);
            if (!target) return ExportUsageError{bad_instant(word, value)};
        }
    }
    // The message stays empty, so the usage text alone answers a missing output or log.
    if ((request.image_path.empty() && request.data_path.empty()) || !have_log) return ExportUsageError{"", true};
    return request;
}

}  // namespace kurvilo
