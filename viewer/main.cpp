// Entry of the desktop viewer: hands over to the Qt application at once.
#include "platform/qt/qt_app.h"

int main(int argc, char** argv) { return kurvilo::run_qt_app(argc, argv); }
