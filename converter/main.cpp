// Entry of the console converter rohwand; the run itself is rohwand::main. "--version" and
// "--help" as the only argument answer here, before any file is touched.
#include "Rohwand.h"
#include "program_version.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr char help_text[] =
    "Benutzung:\n"
    "  rohwand <rohdatei> [configdatei] [zieldatei]\n"
    "  rohwand --version\n"
    "  rohwand --help\n"
    "\n"
    "Wandelt eine Rohdatei mit der Konfiguration (Standard config.txt) in ein Messprotokoll\n"
    "(Standard temp.csv). Exit-Status 0 nach einem vollständigen Lauf, sonst 255.\n"
    "Converts a raw data file into a measurement log; see rohwand(1).\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("rohwand %s\n", kurvilo::program_version);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(help_text, stdout);
        return 0;
    }
    return rohwand::main(argc, argv);
}
