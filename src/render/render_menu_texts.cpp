#include "render/render_menu_texts.h"

#include "ui/language_text.h"

void ReadRenderWindowMenuTexts() {
    RenderWindowMenuText.assign(14, std::string());
    ReadLanguageSection(246, 1, 9);
    for (int i = 1; i <= 9; ++i) RenderWindowMenuText[i] = LanguageLine[i];
}
