// Fontconfig keeps a few allocations until exit on purpose; sanitizer builds of the Qt tests
// would otherwise fail on them. Only the leak checker calls this.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
