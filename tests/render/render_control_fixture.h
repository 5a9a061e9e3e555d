#pragma once
// A fresh scene with lights, a camera and a background object made the way the program makes
// them, for the tests of what a render switches, moves and puts back.
#include <gtest/gtest.h>

#include "../model/object_scene.h"
#include "environment/light_defaults.h"
#include "model/object_columns.h"
#include "model/scene_tables.h"
#include "render/render_settings.h"

namespace render_control_test {

class RenderControlScene : public ::testing::Test {
protected:
    void SetUp() override {
        test_scene::FreshScene();
        RenderFlags.assign(2, 0);
        ParticlesActive = 0;
        MotionBlurActive = FieldRenderingActive = 0;
        MotionBlurInbetweens = 0;
    }

    // A light of the kind (0 ambient .. 3 spot) at p, visible in the current group.
    static int AddLight(int kind, test_scene::Point p = {0, 0, 0}) {
        const int n = test_scene::AddObject({p}, {}, KindLight);
        for (int a = 0; a < 3; ++a) ObjectCenter(n, a) = p[a];
        LightKind[n] = static_cast<std::int16_t>(kind);
        LightList[++LightCount] = static_cast<std::int16_t>(n);
        ObjectVisible(ObjectGroup, n) = 1;
        return n;
    }
    static int AddVisible(int kind = KindMesh) {
        const int n = test_scene::AddObject({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 2, 3}}, kind);
        ObjectVisible(ObjectGroup, n) = 1;
        return n;
    }
    // Keys 1.. of n's on/off track at the frames, each on (true) or off.
    static void KeyOnOff(int n, std::initializer_list<std::pair<int, bool>> keys) {
        int k = 0;
        for (const auto& [frame, on] : keys) {
            ++k;
            KeyFrame(k, n - 1, 4) = frame;
            KeyOff(k, n - 1) = on ? 1 : 0;
        }
        TrackKeyCount(n - 1, 4) = static_cast<std::int16_t>(k);
    }
};

}  // namespace render_control_test
