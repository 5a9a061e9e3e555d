/*
 * Looks up one text by index, returning a reference to a shared empty string for an index out of
 * range.
 */
#include "ui/common_text.h"

#include <cstddef>

#include "ui/language_text.h"

const std::string& CommonTextLine(int k) {
    static const std::string none;
    return k >= 0 && k < static_cast<int>(CommonText.size()) ? CommonText[static_cast<std::size_t>(k)] : none;
}
