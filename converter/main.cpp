// Entry of the console converter rohwand.
#include <cstdio>

int main(int argc, char**) {
    if (argc < 2) {
        std::fputs("Benutzung:\nrohwand <rohdatei> [configdatei] [zieldatei]\n", stdout);
        return 255;
    }
    return 0;
}
