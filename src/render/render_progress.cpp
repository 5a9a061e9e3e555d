// Progress of a running render: events, the stop question and the time estimate.
#include "render/render_progress.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "animation/animation_settings.h"
#include "animation/track_services.h"
#include "materials/material_editor_state.h"
#include "platform/sys/clock.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/message_box.h"
#include "render/render_run_state.h"
#include "render/render_settings.h"
#include "ui/dialog_loop.h"
#include "ui/language_text.h"
#include "ui/messages.h"

namespace {

// RenderRemaining from the rows done and left: left x elapsed / done, cut to whole
// milliseconds and held at 100 hours; 0 while nothing is done and in the precalculation. The
// time of a photon pass before the rows is no measure of the rows and is left out.
void EstimateRemaining(int b) {
    if (PrecalculationActive) {
        RenderRemaining = 0;
        return;
    }
    const std::int64_t h = ImageHeight;
    std::int64_t done = b, left = h - b - 1;
    if (AnimationRenderActive) {
        done = std::int64_t(CurrentFrame - AnimStartFrame) * h + (QuickRenderMode ? h : b);
        left = std::int64_t(AnimEndFrame - CurrentFrame) * h + (QuickRenderMode ? 0 : h - b - 1);
    }
    if (done <= 0 || left <= 0) {
        RenderRemaining = 0;
        return;
    }
    const std::int64_t spent = std::max<std::int64_t>(RenderElapsed - EstimateSkippedTime, 0);
    const double estimate = std::floor(double(left) * double(spent) / double(done));
    RenderRemaining = estimate >= double(RemainingTimeLimit) ? RemainingTimeLimit : std::int64_t(estimate);
}

// Pumps the window events; on Esc (its repeats and release let go by first) asks the stop question.
void PumpAndAnswerEsc() {
    KeyMessage = 0;
    KeyCode = 0;
    plat::DoEvents();
    if (KeyMessage == plat::kMsgChar && KeyCode == plat::vk::Escape) {
        // The key's repeats and its release go before the question shows.
        do {
            KeyMessage = 0;
            plat::DoEvents();
        } while (KeyMessage == plat::kMsgChar);
        if (AskStopQuestion() && EditorPreviewRender) DrawRenderImage(-1);
    }
}

// Once the row has moved by 6 or a second has passed (a quick preview: every call), the
// estimate and the status line.
void ShowProgress(int row) {
    if (EditorPreviewRender) return;
    const int b = std::min(row, ImageHeight - 1);
    if (!QuickRenderMode && b == ProgressRow) return;
    RenderElapsed = plat::TickCount() - RenderStartTick;
    const std::int64_t sinceEstimate = RenderElapsed - LastEstimateTime;
    if (!QuickRenderMode && sinceEstimate < 1000 && std::abs(b - ProgressRow) < 6) return;
    ProgressRow = b;
    if (sinceEstimate > 998 && !PostEffectsRunning) {
        EstimateRemaining(b);
        LastEstimateTime = RenderElapsed;
    }
    DrawRenderStatus();
}

// The tick of the last pump of UpdateRenderProgressOften.
std::int64_t LastPumpTick = 0;

}  // namespace

bool AskStopQuestion() {
    // The question may come in the middle of a dialog's work: its lines are read aside.
    const std::vector<std::string> kept(LanguageLine.begin() + 1, LanguageLine.begin() + 4);
    ReadLanguageSection(247, 1, 3);
    const std::string text = "\n" + LanguageLine[1];
    const std::vector<std::string> captions = {LanguageLine[2], LanguageLine[3]};
    std::copy(kept.begin(), kept.end(), LanguageLine.begin() + 1);
    // Esc answers with the first button: a second Esc never stops the render by itself.
    const int answer = plat::MessageBoxCustom(0, text, ProgramTitle, captions, plat::BoxIcon::Question, 1, 0);
    if (answer != 1) return false;
    CancelMark = "Q";
    return true;
}

void UpdateRenderProgress(int row) {
    PumpAndAnswerEsc();
    ShowProgress(row);
}

void UpdateRenderProgressOften(int row) {
    const std::int64_t now = plat::TickCount();
    if (plat::InputWaiting() || now - LastPumpTick >= OftenPumpInterval || now < LastPumpTick) {
        LastPumpTick = now;
        PumpAndAnswerEsc();
    }
    ShowProgress(row);
}

void ResetRenderProgress() {
    ProgressRow = 0;
    RenderStartTick = plat::TickCount();
    LastPumpTick = RenderStartTick - OftenPumpInterval;  // the first call pumps
    RenderElapsed = 0;
    RenderRemaining = 0;
    LastEstimateTime = 0;
    EstimateSkippedTime = 0;
    ProgressCellsDrawn = 0;
}
