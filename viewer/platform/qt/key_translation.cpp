// The key map from Qt key codes to the virtual keys the shell answers, and the characters of
// a key press. Keypad arrows without Num Lock arrive as the arrow keys, as they do on Windows.
#include "platform/qt/key_translation.h"

#include "shell/shell.h"

#include <QKeyEvent>

#include <optional>

namespace kurvilo {

namespace {

struct KeyBinding {
    int qt_key;
    Key key;
};

constexpr KeyBinding key_bindings[] = {
    {Qt::Key_Left, Key::left}, {Qt::Key_Right, Key::right}, {Qt::Key_Up, Key::up},
    {Qt::Key_Down, Key::down}, {Qt::Key_Home, Key::home},   {Qt::Key_End, Key::end},
    {Qt::Key_F1, Key::f1},
};

std::optional<Key> shell_key_of(int qt_key) {
    for (const KeyBinding& binding : key_bindings) {
        if (binding.qt_key == qt_key) return binding.key;
    }
    return std::nullopt;
}

}  // namespace

bool deliver_key_press(Shell& shell, const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    const std::optional<Key> key = shell_key_of(event.key());
    if (key) {
        shell.on_key_down(*key, KeyModifiers{modifiers.testFlag(Qt::ShiftModifier),
                                             modifiers.testFlag(Qt::ControlModifier)});
    }
    // Alt with a letter is a menu key, not a character; Ctrl+Alt (AltGr on Windows) types.
    if (modifiers.testFlag(Qt::AltModifier) && !modifiers.testFlag(Qt::ControlModifier)) return key.has_value();
    const QList<uint> characters = event.text().toUcs4();
    for (const uint character : characters) shell.on_char(static_cast<char32_t>(character));
    return key.has_value() || !characters.isEmpty();
}

}  // namespace kurvilo
