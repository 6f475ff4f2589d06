// On an X display Qt also talks to D-Bus, whose library keeps a buffer until exit, and
// fontconfig keeps a few allocations on purpose; sanitizer builds would otherwise fail on them.
// Only the leak checker calls this.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }
