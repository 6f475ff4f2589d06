// The keys and characters the main window answers, and the key help box.
#pragma once

#include "platform/host.h"

namespace kurvilo {

// The virtual keys with an action; every other key is ignored.
enum class Key { left, right, up, down, home, end, f1 };

// Modifier state that belongs to a key message.
struct KeyModifiers {
    bool shift = false;
    bool ctrl = false;  // the left or the right Ctrl key
};

inline constexpr const char* key_help_title = "Tastenbelegung";
inline constexpr const char* key_help_text =
    "Pfeil links oder rechts: Verschieben horizontal um einen kleinen Schritt\n"
    "<Strg>- Pfeil links oder rechts: um einen großen Schritt\n"
    "Pfeil hoch oder runter: Verschieben vertikal um ein Zehntel\n"
    "+: horizontal Vergrößern, -: horizontal Verkleinern\n"
    "h: vertikal Vergrößern (höher), n: vertikal Verkleinern (niedriger)\n"
    "<Umschalt>- Pfeil links: zurück zur vorherigen Ansicht\n"
    "w: Werte an die Ansicht anpassen\n"
    "<Strg>- Mausrad: vertikal Zoomen um den Mauszeiger\n"
    "<Umschalt>- Ziehen: auf das Rechteck Zoomen (Werte und Zeit)";

void show_key_help(Host& host);

}  // namespace kurvilo
