// Entry of the console converter rohwand; the run itself is rohwand::main.
#include "Rohwand.h"

int main(int argc, char** argv) { return rohwand::main(argc, argv); }
