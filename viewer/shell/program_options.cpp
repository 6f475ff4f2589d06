// The texts of "kurvilo --version" and "kurvilo --help". The version is the project's, the
// same as the package's; the About box keeps its own text.
#include "shell/program_options.h"

#include "platform/image_format.h"
#include "program_version.h"

#include <string_view>

namespace kurvilo {

// Compares the whole word exactly, case included: {"--help"} gives help, while {"--Help"},
// {"--help", "a.log"} and an empty list all give none.
InfoOption info_option(const std::vector<std::string>& words) {
    // This test must stay ahead of words[0], which does not exist when the list is empty.
    if (words.size() != 1) return InfoOption::none;
    const std::string_view arg = words[0];
    if (arg == "--version") return InfoOption::version;
    if (arg == "--help") return InfoOption::help;
    return InfoOption::none;
}

// Starting from a std::string makes each + join text; the closing line feed is part of the result.
std::string version_text() { return std::string("kurvilo ") + program_version + "\n"; }

std::string help_text() {
    // The compiler merges neighbouring literals into one, so only image_kinds_text is joined at
    // run time. It lands in mid-sentence, between "in eine " and " (Standardgröße", so its wording
    // has to fit the German grammar there, and the spaces on both sides belong to the literals.
    return std::string("Aufruf:\n"
                       "  kurvilo [LOGDATEI [EINSTELLUNGSDATEI]] [/TOTAL]\n"
                       "  kurvilo --export BILDDATEI [--export-data DATEI.csv] [--size BREITExHOEHE]\n"
                       "          [--from \"TT.MM.JJJJ hh:mm:ss\"] [--to \"TT.MM.JJJJ hh:mm:ss\" | --last 24h] LOGDATEI\n"
                       "  kurvilo --export-data DATEI.csv [--from ...] [--to ... | --last ...] LOGDATEI\n"
                       "  kurvilo --version\n"
                       "  kurvilo --help\n"
                       "\n"
                       "Zeigt ein Messprotokoll als Kurven über der Zeit. /TOTAL passt bei jeder\n"
                       "Größenänderung des Fensters die ganze Aufzeichnung ein. --export zeichnet das Bild\n"
                       "ohne Fenster in eine ") +
           image_kinds_text +
           " (Standardgröße 800x600).\n"
           "--export-data schreibt die Zeilen des Zeitraums als Aufzeichnung. --from und --to\n"
           "begrenzen den Zeitraum; --last nimmt eine Dauer mit s, m, h oder d, von der letzten\n"
           "Zeile zurück gezählt. Zeitpunkte und Dauern dürfen Bruchteile einer Sekunde tragen\n"
           "(\"13.01.2026 06:00:00.250\", --last 1.5h).\n"
           "Shows a measurement log as curves over time; see kurvilo(1).\n";
}

}  // namespace kurvilo
