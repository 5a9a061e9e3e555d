#pragma once
// The background editor opened on one of its sky pages, with the steps those pages need beyond
// clicks and typed values: a spin arrow clicked, the colour dialog answered, the background's
// keys read back and key room refused.
#include <gtest/gtest.h>

#include <string>

#include "animation/animation_state.h"
#include "animation/key_recording.h"
#include "animation/track_services.h"
#include "background_editor_fixture.h"
#include "environment/background_keys.h"
#include "environment/sky_tables.h"
#include "materials/material_editor_state.h"
#include "materials/material_preview.h"
#include "model/capacity.h"
#include "model/key_tables.h"
#include "platform/sys/memory.h"
#include "platform/ui/dialogs_common.h"
#include "platform/ui/keys.h"
#include "project/project_state.h"
#include "project/undo_history.h"
#include "ui/control_tables.h"

namespace environment_test {

class SkyEffectPageTest : public BackgroundEditorTest {
protected:
    static constexpr int BackgroundTrack = 3;

    void OpenOnPage(int page) {
        BackgroundType = 2;
        SkyCloudsOn = 1;
        SkyEditorPage = static_cast<std::int16_t>(page);
        CurrentFrame = 0;
        AutoPreview = 1;
    }
    // The number of background keys and the key at a frame (-1 when none).
    static int Keys() { return TrackKeyCount(BackgroundObject - 1, BackgroundTrack) + 1; }
    static int KeyAt(int frame) {
        for (int k = 0; k < Keys(); ++k)
            if (KeyFrame(k, BackgroundObject - 1, BackgroundTrack) == frame) return k;
        return -1;
    }
    // Background keys at the frames (besides the one at frame 0).
    static void KeysAt(std::initializer_list<int> frames) {
        const int before = CurrentFrame;
        for (int f : frames) {
            CurrentFrame = f;
            SetKeyAtCurrentFrame(BackgroundObject, 8, true);
        }
        CurrentFrame = before;
    }
    // The track full, so that the next key at a new frame finds no room.
    static void FillKeyRoom() {
        const int r = BackgroundObject - 1;
        for (int k = 1; k < KeyCapacity; ++k) KeyFrame(k, r, BackgroundTrack) = k;
        TrackKeyCount(r, BackgroundTrack) = static_cast<std::int16_t>(KeyCapacity - 1);
        CurrentFrame = 500;
    }
    void ThenRefuseKeyRoom() {
        ThenCheck([] { plat::SetFreeMemoryOverride(MemoryReserve + 1000); });
    }
    void ThenAllowKeyRoom() {
        ThenCheck([] { plat::SetFreeMemoryOverride(1ull << 32); });
    }
    // One more turn of the editor's loop (the pointer moved), so that the work it defers until
    // the mouse buttons are up (the preview) is done before the next step looks.
    void ThenTurn() {
        Then([this] { host_->MouseMove(1, 1); });
    }
    // A click on the upper (up) or lower arrow of a spin field.
    void ThenClickArrow(int command, bool up) {
        Then([this, command, up] {
            const int slot = Slot(command);
            ASSERT_NE(slot, 0) << "no spin field " << command;
            const ControlDetailRecord& d = ControlDetailTable[slot];
            const int y = up ? (d.UpArrowTop + d.UpArrowBottom) / 2 : (d.DownArrowTop + d.DownArrowBottom) / 2;
            const plat::Point p = SlotPoint(slot, (d.SpinnerLeft + d.SpinnerRight) / 2, y);
            host_->Click(p.x, p.y);
            host_->MouseMove(0, 0);
        });
    }
    // Key k holds the whole current state of the background: every animated real, the colour
    // map and the components of every cloud layer in use.
    static void ExpectKeyHoldsTheState(int k) {
        for (int c = 0; c < BackgroundKeyComponents; ++c)
            if (c == 26 || BackgroundKeyTarget(c)) {
                EXPECT_DOUBLE_EQ(KeyBackgroundValues(k, c), CurrentBackgroundKeyValue(c)) << "value " << c;
            }
        const auto* map = reinterpret_cast<const std::uint8_t*>(&BackgroundColorMap);
        for (int b = 0; b < 4 * 3; ++b) EXPECT_EQ(KeyBackgroundColorMap(k, b), map[b]) << "map byte " << b;
        for (int n = 0; n <= CloudLayerLast; ++n)
            for (int c = 0; c < CloudKeyComponents; ++c)
                EXPECT_DOUBLE_EQ(KeyCloudLayers(k, n, c),
                                 CloudLayerTable[static_cast<std::size_t>(n)].*CloudKeyField(c))
                    << "layer " << n << " component " << c;
    }
};

}  // namespace environment_test
