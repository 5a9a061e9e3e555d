#pragma once
// One line of the common texts (ui/language_text.h) by number, such as an undo step's name.
#include <string>

// Line k of CommonText; an empty text when k is outside the loaded lines.
const std::string& CommonTextLine(int k);
