#pragma once
// The animation editor opened in the headless program, the way the editor opens it: Win_4,
// the selection and track rows, then the window; with helpers that arrange a small scene of
// tree rows and keys and read the pixels of the sheet and the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "../model/object_scene.h"
#include "../shell/dialog_fixture.h"
#include "animation/animation_commands.h"
#include "animation/animation_settings.h"
#include "animation/animation_state.h"
#include "animation/editor/anim_editor_layout.h"
#include "animation/editor/anim_editor_state.h"
#include "animation/editor/dope_sheet.h"
#include "animation/track_services.h"
#include "desk/dialog_window_open.h"
#include "desk/dialog_windows.h"
#include "desk/tree_frame.h"
#include "desk/tree_scroll.h"
#include "model/key_tables.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "model/tree_rows.h"
#include "platform/ui/controls_scroll.h"
#include "platform/ui/metrics.h"
#include "platform/ui/window.h"
#include "ui/char_measures.h"
#include "ui/control_paint.h"
#include "ui/control_tables.h"
#include "ui/draw_primitives.h"
#include "ui/language_text.h"
#include "ui/ui_palette.h"
#include "viewport/viewport_settings.h"

namespace anim_editor_test {

constexpr int Slot35 = 35;  // DialogPosition slot and owner id of the editor

// A screen pixel 0x00RRGGBB.
constexpr std::uint32_t Px(int r, int g, int b) { return static_cast<std::uint32_t>((r << 16) | (g << 8) | b); }
inline std::uint32_t Px(const UiRgb& c) { return Px(c.r, c.g, c.b); }

class AnimEditorTest : public shell_test::ShellDialogTest {
protected:
    void TearDown() override {
        CloseEditor();
        AnimEditorSplitX = 0;  // kept by the program from one opening to the next
        ShellDialogTest::TearDown();
    }

    // Win_4 as the editor opens it, with the font measures given (0: as started).
    void OpenEditor(int charWidth = 0, int charHeight = 0) {
        if (charWidth) {
            CharWidth = charWidth;
            CharHeight = charHeight;
        }
        const plat::WindowId w = OpenDialogWindow(4, "", AnimEditorWindowWidth(), AnimEditorClientHeight(), Slot35);
        ASSERT_NE(w, 0);
        Win4DialogId = OwnerAnimationEditor;
        InitAnimEditorSelection();
        InitAnimEditorTracks();
        BuildAnimEditorLayout();
        plat::ShowWindow(w, true);
        host_->RunUntilIdle();
    }
    void CloseEditor() {
        if (!DialogWindowHandle) return;
        DestroyWindowControls(DialogWindowHandle);
        DestroyAnimEditorFrames();
        CloseDialogWindow(4, Slot35);
        Win4DialogId = 0;
    }

    static int Slot(int command) { return SlotOf(DialogWindowHandle, command); }
    // A child window's outer rectangle in Win_4's client coordinates, and a point of it on the screen.
    static plat::Rect InDialog(plat::WindowId child) { return plat::GetWindowRect(child); }
    static plat::Point OnScreenAt(plat::WindowId child, int dx, int dy) {
        const plat::Rect r = InDialog(child);
        return plat::ClientToScreen(DialogWindowHandle,
                                    {(dx < 0 ? r.right : r.left) + dx, (r.top + r.bottom) / 2 + dy});
    }

    // Puts the objects first in the tree at the depths given, the other objects after them at the
    // top level, and makes only the objects in `selected` visible and selected.
    static void Arrange(const std::vector<std::pair<int, int>>& rows, const std::vector<int>& selected = {}) {
        std::vector<int> order;
        for (const auto& [o, d] : rows) order.push_back(o);
        for (int r = 1; r <= ObjectCount; ++r) {
            const int o = TreeObjectAt[r];
            if (std::find(order.begin(), order.end(), o) == order.end()) order.push_back(o);
        }
        for (int r = 1; r <= ObjectCount; ++r) {
            TreeObjectAt[r] = static_cast<std::int16_t>(order[static_cast<std::size_t>(r - 1)]);
            TreeRowState[r].depth =
                r <= static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(r - 1)].second : 0;
            TreeRowState[r].key = r;
            TreeRowState[r].fold = 0;
        }
        for (int r = 1; r < ObjectCount; ++r)
            if (TreeRowState[r + 1].depth > TreeRowState[r].depth) TreeRowState[r].fold = 1;
        for (int o = 1; o <= ObjectCount; ++o) {
            const bool on = std::find(selected.begin(), selected.end(), o) != selected.end();
            ObjectVisible(ObjectGroup, o) = 1;
            ObjectSelected(ObjectGroup, o) = on ? 1 : 0;
        }
    }

    // Keys 1.. of track t of object o at the frames, without ease; key 0 stays the rest key.
    static void Keys(int o, int t, const std::vector<int>& frames) {
        const int r = o - 1;
        for (std::size_t k = 0; k <= frames.size(); ++k) {
            KeyFrame(static_cast<int>(k), r, t) = k == 0 ? 0 : frames[k - 1];
            KeyAcceleration(static_cast<int>(k), r, t, 0) = KeyAcceleration(static_cast<int>(k), r, t, 1) = 0;
        }
        TrackKeyCount(r, t) = static_cast<std::int16_t>(frames.size());
    }
    static void ClearTracks(int o) {
        for (int t = 0; t < 7; ++t) TrackKeyCount(o - 1, t) = 0;
        ObjectRecordTable[o].TrackMask = ObjectRecordTable[o].ShownTrackMask = 0;
        ObjectRecordTable[o].TrackCount = 0;
    }
    static int NewObject() {
        const int n = test_scene::AddTriangle(2.0 * ObjectCount);
        ClearTracks(n);
        return n;
    }

    static std::uint32_t Sheet(int x, int y) { return plat::GetWindowPixel(AnimBoxFrame, x, y); }
    static std::uint32_t Dialog(int x, int y) { return plat::GetWindowPixel(DialogWindowHandle, x, y); }
};

}  // namespace anim_editor_test
