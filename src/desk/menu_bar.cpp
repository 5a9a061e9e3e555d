// The path shortening of menu and label texts.
#include "desk/menu_bar.h"

#include <string>

std::string AbbreviatePath(const std::string& text, int maximum) {
    if (static_cast<int>(text.size()) <= maximum || maximum < 9) return text;
    return text.substr(0, 6) + "..." + text.substr(text.size() - static_cast<std::size_t>(maximum - 9));
}
