/*
 * Spreads nine language lines over a table of 15 entries and builds the menu bar from it. The
 * texts must be read before the bar is built, or its titles and items are empty.
 */
#include "render/render_menu_texts.h"

#include "platform/ui/menu.h"
#include "ui/language_text.h"

namespace {

// Where each line of the section goes in the table.
constexpr int kEntryOfLine[10] = {0, 0, 1, 3, 4, 5, 7, 9, 11, 12};

}  // namespace

void ReadRenderWindowMenuTexts() {
    RenderWindowMenuTable.assign(15, std::string());
    ReadLanguageSection(246, 1, 9);
    for (int line = 1; line <= 9; ++line) RenderWindowMenuTable[kEntryOfLine[line]] = LanguageLine[line];
}

plat::MenuId BuildRenderWindowMenu() {
    const auto& t = RenderWindowMenuTable;
    const plat::MenuId bar = plat::CreateMenuBar();
    const plat::MenuId file = plat::CreatePopupMenu();
    plat::AppendMenuItem(file, 0, RenderMenuSavePicture, t[1]);
    plat::AppendSeparator(file);
    plat::AppendMenuItem(file, 0, RenderMenuPlay, t[3]);
    plat::AppendMenuItem(file, 0, RenderMenuSaveAvi, t[4]);
    plat::AppendMenuItem(file, 0, RenderMenuSaveFrames, t[5]);
    plat::AppendSeparator(file);
    plat::AppendMenuItem(file, 0, RenderMenuStop, t[7]);
    plat::AppendSeparator(file);
    plat::AppendMenuItem(file, 0, RenderMenuClose, t[9]);
    // The title comes from entry 0, which is no command.
    plat::AppendSubmenu(bar, file, t[0]);
    const plat::MenuId window = plat::CreatePopupMenu();
    plat::AppendMenuItem(window, 0, RenderMenuFit, t[12]);
    plat::AppendSubmenu(bar, window, t[11]);
    return bar;
}
