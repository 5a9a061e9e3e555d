/*
 * Sets start-up values of the shell's shared state in separate routines, so that the start-up can
 * place each one where its order requires. ReadScreenSize asks the platform; the others write
 * fixed values.
 */
#include "shell/shell_defaults.h"

#include "desk/desk_state.h"
#include "desk/tool_mode.h"
#include "desk/viewport_layout.h"
#include "platform/ui/metrics.h"

void InitShellGlobalState() {
    UndoRequested = 0;
    RedoRequested = 0;
}

void InitShellSessionState() {
    SaveViewports = 1;
    AboutFrameCount = 12;
}

void ReadScreenSize() {
    ScreenWidth = plat::GetSystemMetric(plat::Metric::ScreenWidth);
    ScreenHeight = plat::GetSystemMetric(plat::Metric::ScreenHeight);
}

void InitViewportColors() {
    // The arguments are upper bounds, not counts: the loop writes rows 0 to 7 and columns 1 to 3.
    ViewportColors.Dim(7, 3);
    const double slots[8][3] = {{0, 0, 0},          {1, 1, 1}, {1, 0, 0}, {0, 1, 0},
                                {0.25, 0.25, 0.25}, {0, 0, 0}, {1, 1, 0}, {1, 0.5, 0}};
    for (int k = 0; k <= 7; ++k)
        for (int c = 0; c < 3; ++c) ViewportColors(k, c + 1) = slots[k][c];
    ViewportColorsStored = ViewportColors;
}

void SetShellClosingDefaults() { ToolMode = 1; }
