// The four modal dialogs of the viewer, as the main window opens them. Each returns 1 after
// "OK" and 0 after the close box; declared without Qt types beyond a forward declaration.
#pragma once

class QWidget;

namespace kurvilo {

struct AppState;
class Host;

// "Graph Eigenschaften" for one channel of the open log; 0 without opening for any other index.
// The caller repaints afterwards, whichever way it closed ("Exklusiv" acts at once).
int exec_channel_dialog(QWidget* parent, AppState& state, int channel);

// "Einstellungen"; repaints through host after "OK".
int exec_settings_dialog(QWidget* parent, AppState& state, Host& host);

// "Gehe zu Datum"; the caller records the view before. Repaints through host after "OK".
int exec_goto_dialog(QWidget* parent, AppState& state, Host& host);

// "Lizenzinformationen": gpl.txt beside the executable or in the installed data folder.
int exec_licence_dialog(QWidget* parent);

}  // namespace kurvilo
