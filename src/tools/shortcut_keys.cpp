// The shortcut keys the tool loops turn into commands, taken from the typed characters.
#include "tools/shortcut_keys.h"

#include <string>

#include "animation/track_services.h"
#include "desk/command_ids.h"
#include "model/program_paths.h"

namespace {

// The language and animation state are read when a key arrives, so the table itself can stay
// constant.
enum class KeyCondition { Always, Animating, English, German };

struct Shortcut {
    int character;  // Ctrl+letter arrives as the control character 1..26
    int command;
    KeyCondition condition;
};

// Takes an uppercase letter only: 'S' gives 83 - 65 + 1 = 19, while 's' would give 51, outside the
// control range.
constexpr int Ctrl(char letter) { return letter - 'A' + 1; }

// Matching is case-sensitive, so 's' and 'S' are separate commands. 'B' stands in two rows whose
// conditions cannot hold together.
constexpr Shortcut Shortcuts[] = {
    {Ctrl('N'), CommandNew, KeyCondition::Always},
    {Ctrl('O'), CommandOpenMerge[0], KeyCondition::Always},
    {Ctrl('S'), CommandSave, KeyCondition::Always},
    {Ctrl('Z'), CommandUndo, KeyCondition::Always},
    {Ctrl('Y'), CommandRedo, KeyCondition::Always},
    {'A', CommandAnimationEditor, KeyCondition::Animating},
    {'O', CommandObjectTree, KeyCondition::Always},
    {'L', CommandLightEditor, KeyCondition::Always},
    {'M', CommandMaterialEditor, KeyCondition::Always},
    {'B', CommandBackgroundColors[0], KeyCondition::English},
    {'R', CommandRenderSettings, KeyCondition::English},
    {'H', CommandBackgroundColors[0], KeyCondition::German},
    {'B', CommandRenderSettings, KeyCondition::German},
    {'s', CommandRenderStillPreview, KeyCondition::Always},
    {'f', CommandRenderStill, KeyCondition::Always},
    {'S', CommandRenderAnimationPreview, KeyCondition::Always},
    {'F', CommandRenderAnimation, KeyCondition::Always},
};

bool Holds(KeyCondition c) {
    switch (c) {
        case KeyCondition::Always: return true;
        case KeyCondition::Animating: return CurrentFrame > 0;
        // With any code other than "GB" or "D", the keys 'B', 'R' and 'H' give no command.
        case KeyCondition::English: return LanguageCode == "GB";
        case KeyCondition::German: return LanguageCode == "D";
    }
    return false;
}

}  // namespace

int ShortcutCommand(int character) {
    // A row whose condition fails does not end the search: under "D", 'B' passes the English row
    // and reaches CommandRenderSettings further down.
    for (const Shortcut& s : Shortcuts)
        if (s.character == character && Holds(s.condition)) return s.command;
    return 0;
}
