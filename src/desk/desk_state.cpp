/*
 * Fills the tool bars' button table, one column per button list, with rows counted from 1.
 */
#include "desk/desk_state.h"

#include <initializer_list>

void FillModeToolBarLayout() {
    ModeToolBarLayout.Dim(3, ToolButtonIdSpan);
    auto column = [](int c, std::initializer_list<int> buttons) {
        int row = 1;
        for (int b : buttons) ModeToolBarLayout(c, row++) = static_cast<std::int16_t>(1000 + b);
    };
    column(0, {36, 46, 35, 1,  25, 8,  9,  10, 23, 30, 12, 13, 37, 21, 19, 20, 43, 27, 22,
               26, 14, 2,  3,  4,  5,  6,  38, 39, 28, 47, 32, 33, 34, 44, 29, 41, 40, 42});
    column(1, {15, 16, 14, 18});
    column(2, {45, 15, 17, 14, 18});
    // Rows 1 to 20 get 1100 to 1119, so the last one equals ToolButtonIdSpan.
    for (int row = 1; row <= 20; ++row) ModeToolBarLayout(3, row) = static_cast<std::int16_t>(1000 + 99 + row);
}
