// The 3-D text dialog's preview. Stand-in: the painting waits for the 3-D text dialog.
#include "generators/text_preview.h"

#include "generators/generator_settings.h"
#include "ui/program_windows.h"

namespace {
constexpr int TextDialogId = 45;  // the 3-D text dialog's owner id of Win_4
}  // namespace

void FontRenderFrame_Paint() {}

void FollowTypedText(const std::string& text) {
    if (Win4DialogId != TextDialogId) return;
    TextObjectString = text;
    FontRenderFrame_Paint();
}
