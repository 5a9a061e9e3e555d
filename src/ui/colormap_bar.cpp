// Colour-map bars.
#include "ui/colormap_bar.h"

#include <algorithm>
#include <cmath>

#include "materials/material_records.h"
#include "ui/buttons_pixels.h"
#include "ui/control_paint.h"
#include "ui/control_paint_hooks.h"
#include "ui/control_tables.h"

using namespace ctlpix;

void InstallColorMapBarProcedures() { ControlKindProcs.DrawColorMapBar = &DrawColorMapBar; }

namespace {
const bool kBarInstalled = (InstallColorMapBarProcedures(), true);
}

int CreateColorMapBar(plat::WindowId window, int left, int top, int width, int height, const ColorMapRecord* map) {
    InstallColorMapBarProcedures();
    const int slot = ClaimControlSlot(window, 0, KindColorMapBar, false);
    if (slot == 0) return 0;
    ControlLeft[slot] = static_cast<std::int16_t>(left);
    ControlTop[slot] = static_cast<std::int16_t>(top);
    ControlRight[slot] = static_cast<std::int16_t>(left + width - 1);
    ControlBottom[slot] = static_cast<std::int16_t>(top + height - 1);
    ControlDetailTable[slot].ColorMap = map;
    InvalidateControl(window, slot);
    return slot;
}

void DrawColorMapBar(plat::Dc& dc, int slot) {
    if (ControlDetailTable[slot].Hidden) return;
    const int L = ControlLeft[slot], T = ControlTop[slot], Rt = ControlRight[slot], Bt = ControlBottom[slot];
    DrawSunkenBorder(dc, L, T, Rt, Bt);
    const ColorMapRecord* m = ControlDetailTable[slot].ColorMap;
    if (!m) {
        FillRectColor(dc, C(UiFaceRgb), L + 1, T + 1, Rt - 1, Bt - 1);
        return;
    }
    const int n = std::min<int>(m->Entries[0].Position, 30);
    const int W = Rt - L - 1;
    int pr = m->Entries[0].Red, pg = m->Entries[0].Green, pb = m->Entries[0].Blue;
    int end = L;
    for (int i = 2; i <= n; ++i) {
        const auto& e = m->Entries[i - 1];
        const int start = end + 1;
        end = std::min(Rt - 1, L + static_cast<int>(std::lround(e.Position / 100.0 * W)));
        const int s = end - start;
        if (s >= 1) {
            for (int x = start; x <= end; ++x) {
                const int k = x - start;
                auto mix = [k, s](int a, int b) { return a + static_cast<int>(std::lround(k * (b - a) / double(s))); };
                VLine(dc, RgbColor(mix(pr, e.Red), mix(pg, e.Green), mix(pb, e.Blue)), x, T + 1, Bt - 1);
            }
        }
        pr = e.Red;
        pg = e.Green;
        pb = e.Blue;
    }
    if (end + 1 <= Rt - 1) FillRectColor(dc, RgbColor(pr, pg, pb), end + 1, T + 1, Rt - 1, Bt - 1);
}
