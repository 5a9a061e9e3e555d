// Fire lamps flicker for a full render: moved within the fire and dimmed by the fire's noise at
// the frame, and put back exactly afterwards.
#include "render_control_fixture.h"

#include <array>
#include <cstring>

#include "animation/track_services.h"
#include "model/builtin_tables.h"
#include "render/fire_flicker.h"

namespace render_control_test {
namespace {

class FireFlickerTest : public RenderControlScene {
protected:
    void SetUp() override {
        RenderControlScene::SetUp();
        FillRandomTables();
        FillNoiseOctaveAmplitudes();
        fire_ = AddVisible();
        lamp_ = AddLight(2, {10, 20, 30});
        TreeRowState[TreeRowOfObject(lamp_)].depth = 1;  // the lamp is the fire's child
        ObjectRecordTable[fire_].IsFire = 1;
        ObjectRecordTable[lamp_].FireChild = 1;
        LightOn[lamp_] = 1;
        LightRecord& rec = LightRecordTable[lamp_];
        rec.ColorR = 0.5f, rec.ColorG = 0.95f, rec.ColorB = 0.25f;
        SurfaceRecord& s = SurfaceRecordTable[fire_];
        s.FireFlicker = 0.8f, s.FireScale = 1, s.FireVelocity = 0.01f;
        // Edges 4 and 2 long: the jitter radius is 0.25 x 0.8 x 2 = 0.4.
        const double edges[3][3] = {{4, 0, 0}, {0, 2, 0}, {0, 0, 6}};
        for (int e = 1; e <= 3; ++e)
            for (int a = 0; a < 3; ++a) ObjectOrientedBox(fire_, e, a) = edges[e - 1][a];
        Noise(0.5f);
    }
    // Every entry of the fire's noise row the same: the noise is that value everywhere.
    void Noise(float v) {
        for (int i = 0; i <= 255; ++i) ObjectRandomTable(fire_, i) = v;
    }
    // Varied noise, so that the lamp's place depends on the time.
    void VariedNoise() {
        for (int i = 0; i <= 255; ++i) ObjectRandomTable(fire_, i) = static_cast<float>(((i * 37) % 101) / 50.0 - 1);
    }
    double At(int a) const { return ObjectCenter(lamp_, a); }
    int fire_ = 0, lamp_ = 0;
};

TEST_F(FireFlickerTest, TheLampMovesByTheNoiseWithinTheFireAndDims) {
    for (int frame : {0, 1}) {  // time 0: the noise at the lamp's own place
        CurrentFrame = frame;
        FlickerFireLamps(1);
        // Noise 0.5 on every axis: moved by 0.4 x 0.5, brightness 1 + 0.25 x 0.8 x 0.5 = 1.1.
        EXPECT_NEAR(At(0), 10.2, 1e-6) << frame;
        EXPECT_NEAR(At(1), 20.2, 1e-6) << frame;
        EXPECT_NEAR(At(2), 30.2, 1e-6) << frame;
        const LightRecord& rec = LightRecordTable[lamp_];
        EXPECT_NEAR(rec.ColorR, 0.55, 1e-6) << frame;
        EXPECT_EQ(rec.ColorG, 1.0f) << frame;  // 1.045 clamped
        EXPECT_NEAR(rec.ColorB, 0.275, 1e-6) << frame;
        FlickerFireLamps(0);
    }
}

TEST_F(FireFlickerTest, NegativeNoiseDimsButNeverBelowBlack) {
    Noise(-1);
    SurfaceRecordTable[fire_].FireFlicker = 8;  // brightness 1 - 2 = -1
    FlickerFireLamps(1);
    EXPECT_EQ(LightRecordTable[lamp_].ColorR, 0.0f);
    EXPECT_NEAR(At(0), 10 - 0.25 * 8 * 2, 1e-6);
}

TEST_F(FireFlickerTest, ModeZeroPutsTheLampBackBitForBit) {
    VariedNoise();
    const LightRecord before = LightRecordTable[lamp_];
    const double x = 10.1 / 3, y = -7.0 / 9, z = 1e-7;
    ObjectCenter(lamp_, 0) = x, ObjectCenter(lamp_, 1) = y, ObjectCenter(lamp_, 2) = z;
    CurrentFrame = 17;
    FlickerFireLamps(1);
    ASSERT_NE(At(0), x);
    FlickerFireLamps(0);
    EXPECT_EQ(At(0), x);
    EXPECT_EQ(At(1), y);
    EXPECT_EQ(At(2), z);
    EXPECT_EQ(std::memcmp(&LightRecordTable[lamp_], &before, sizeof before), 0);
}

TEST_F(FireFlickerTest, OnlySwitchedOnPointLampsOfFlickeringFiresTakePart) {
    struct Case {
        const char* what;
        void (*change)(int fire, int lamp);
    } cases[] = {
        {"flicker 0.01", [](int fire, int) { SurfaceRecordTable[fire].FireFlicker = 0.01f; }},
        {"lamp switched off or hidden", [](int, int lamp) { LightOn[lamp] = 0; }},
        {"spot light", [](int, int lamp) { LightKind[lamp] = 3; }},
        {"no fire lamp", [](int, int lamp) { ObjectRecordTable[lamp].FireChild = 0; }},
    };
    for (const Case& c : cases) {
        SetUp();
        c.change(fire_, lamp_);
        FlickerFireLamps(1);
        EXPECT_EQ(At(0), 10) << c.what;
        EXPECT_EQ(LightRecordTable[lamp_].ColorR, 0.5f) << c.what;
        FlickerFireLamps(0);
        EXPECT_EQ(At(0), 10) << c.what;
    }
}

void ExpectSame(const std::array<double, 3>& a, const std::array<double, 3>& b, const char* what, int frame) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-9) << what << ", frame " << frame << ", axis " << i;
}

// Fields number the frames 1, 3, 5 for the user's frames 1, 2, 3; motion blur with two
// in-betweens 1, 4, 7: the first pass of each frame flickers as that frame does alone.
TEST_F(FireFlickerTest, FieldsAndMotionBlurKeepTheUsersFrames) {
    VariedNoise();
    SurfaceRecordTable[fire_].FireVelocity = 0.6f;
    auto place = [this](int frame) {
        CurrentFrame = frame;
        FlickerFireLamps(1);
        const double p[3] = {At(0), At(1), At(2)};
        FlickerFireLamps(0);
        return std::array<double, 3>{p[0], p[1], p[2]};
    };
    for (int x : {1, 2, 3}) {
        MotionBlurActive = FieldRenderingActive = 0;
        const auto alone = place(x);
        FieldRenderingActive = 255;
        ExpectSame(place((x - 1) * 2 + 1), alone, "fields", x);
        FieldRenderingActive = 0;
        MotionBlurActive = 255, MotionBlurInbetweens = 2;
        ExpectSame(place((x - 1) * 3 + 1), alone, "motion blur", x);
        FieldRenderingActive = 255;
        ExpectSame(place((x - 1) * 6 + 1), alone, "both", x);
        MotionBlurInbetweens = 0;
    }
    MotionBlurActive = FieldRenderingActive = 0;
    EXPECT_NE(place(2), place(3));  // the time does move the lamp
}

}  // namespace
}  // namespace render_control_test
