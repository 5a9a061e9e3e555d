// Copying materials between objects and keeping references in step.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../model/object_scene.h"
#include "materials/material_copy.h"

using namespace test_scene;

namespace {

// Nine objects each start with a material numbered like the object itself, so after a copy the
// number tells which object the material came from.
class MaterialCopy : public ::testing::Test {
protected:
    void SetUp() override {
        FreshScene();
        for (int n = 1; n <= 9; ++n) {
            AddTriangle(3.0 * n);
            Paint(n, n);
        }
    }
    // A material told apart by one number, in several columns.
    static void Paint(int n, int v) {
        // The value is spread over several tables, so that a copy which leaves one of them out is
        // noticed.
        MaterialColor1R[n] = v;
        SurfaceRecordTable[n].Roughness = static_cast<float>(v);
        HaloRecordTable[n].Radius = static_cast<std::uint8_t>(v);
        TextureParams(n, 7) = v;
        BitmapLayerFile(11, n) = "layer" + std::to_string(v) + ".png";
        ObjectTexts(1, n) = "anchor " + std::to_string(v);
        // Column 1 is part of the material, while column 0 holds the number of the object referred
        // to. The remainder keeps the value within 0 to 5, and MaterialOf compares with the same
        // remainder.
        TexturePattern(n, 1) = static_cast<std::int16_t>(v % 6);
    }
    // The number of the material object n holds; -1 when its columns disagree.
    static int MaterialOf(int n) {
        // Takes the number from one column and requires the others to agree with it; a half-copied
        // material gives -1 and matches no expected value.
        const int v = static_cast<int>(MaterialColor1R[n]);
        const bool same = SurfaceRecordTable[n].Roughness == v && HaloRecordTable[n].Radius == v &&
                          TextureParams(n, 7) == v && BitmapLayerFile(11, n) == "layer" + std::to_string(v) + ".png" &&
                          ObjectTexts(1, n) == "anchor " + std::to_string(v) && TexturePattern(n, 1) == v % 6;
        return same ? v : -1;
    }
};

// The pass goes up through the object numbers and copies at once. With 5 to 3 and 3 to 7, object 3
// takes 7 first and 5 then gets 7 from it. With 4 and 6 linked both ways, 4 takes 6's material,
// and 6 then reads its own back.
TEST_F(MaterialCopy, OnePassInAscendingOrder) {
    struct Case {
        const char* name;
        std::map<int, int> links;     // object -> the object it refers to
        std::map<int, int> expected;  // object -> the material it holds after one pass
    };
    const Case cases[] = {
        {"5 to 3 to 7: the chain reaches 5 in the same pass", {{5, 3}, {3, 7}}, {{3, 7}, {5, 7}, {7, 7}}},
        {"3 to 5 to 9: 3 gets the material 5 had", {{3, 5}, {5, 9}}, {{3, 5}, {5, 9}, {9, 9}}},
        {"4 and 6 refer to each other: both end with 6's old material", {{4, 6}, {6, 4}}, {{4, 6}, {6, 6}}},
        {"a reference to itself or beyond the objects is skipped",
         {{2, 2}, {8, 40}, {1, -3}},
         {{2, 2}, {8, 8}, {1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the materials and clears every reference, so that no link of an earlier case is
        // followed again.
        for (int n = 1; n <= 9; ++n) {
            Paint(n, n);
            TexturePattern(n, 0) = 0;
        }
        for (const auto& [object, to] : c.links) TexturePattern(object, 0) = static_cast<std::int16_t>(to);
        SyncReferencedMaterials();
        for (const auto& [object, material] : c.expected) EXPECT_EQ(MaterialOf(object), material) << object;
        // The pass changes materials only: each reference keeps its value, even one that is
        // skipped, such as 40 or -3.
        for (const auto& [object, to] : c.links) EXPECT_EQ(TexturePattern(object, 0), to) << object;
        for (int n = 1; n <= 9; ++n)
            if (!c.links.count(n) && !c.expected.count(n)) EXPECT_EQ(MaterialOf(n), n) << n;
    }
}

TEST_F(MaterialCopy, LinksAndCopiesEveryMaterialColumn) {
    // The destination comes first and the source second. The copy also stores the source's number
    // as the destination's reference, while the source stays without one.
    CopyMaterial(2, 6);
    EXPECT_EQ(MaterialOf(2), 6);
    EXPECT_EQ(TexturePattern(2, 0), 6);
    EXPECT_EQ(MaterialOf(6), 6);
    EXPECT_EQ(TexturePattern(6, 0), 0);

    // Onto itself only the reference changes.
    CopyMaterial(4, 4);
    EXPECT_EQ(MaterialOf(4), 4);
    EXPECT_EQ(TexturePattern(4, 0), 4);
}

TEST_F(MaterialCopy, AnAreaLightNeverGleams) {
    SurfaceRecordTable[6].GleamOn = 1;
    SurfaceRecordTable[6].Gleaming = 0.8f;
    ObjectRecordTable[2].AreaLight = 1;
    // The area light gets the rest of the material but both gleam columns are zeroed. Only the
    // destination is changed, so object 6 can still pass its gleam on to object 3.
    CopyMaterial(2, 6);
    EXPECT_EQ(SurfaceRecordTable[2].GleamOn, 0);
    EXPECT_EQ(SurfaceRecordTable[2].Gleaming, 0);
    EXPECT_EQ(SurfaceRecordTable[6].GleamOn, 1);
    CopyMaterial(3, 6);  // a plain object gleams like its source
    EXPECT_EQ(SurfaceRecordTable[3].GleamOn, 1);
    EXPECT_FLOAT_EQ(SurfaceRecordTable[3].Gleaming, 0.8f);
}

TEST_F(MaterialCopy, TextureFramesKeepTheirOffsetFromTheCentre) {
    const double source[3] = {10, 0, 0}, destination[3] = {0, 5, -2};
    for (int a = 0; a < 3; ++a) {
        ObjectBaseCenter(6, a) = source[a];
        ObjectBaseCenter(2, a) = destination[a];
        // A decoy: if the copy used the current centre instead of the base centre, the origins
        // below would be far off.
        ObjectCenter(2, a) = 100;  // the current centre does not count
    }
    for (int f : {0, 7}) {
        const double origin[3] = {12.0 + f, 1, 0.5};
        // Index 0 is the frame's origin, which moves with the object: source origin - source
        // centre + destination centre. For x that is 12 + f - 10 + 0 = 2 + f, for y 1 - 0 + 5 = 6,
        // for z 0.5 - 0 - 2 = -1.5. The direction in index 2 is copied as it is.
        for (int a = 0; a < 3; ++a) TextureLayerFrames(f, 6, 0, a) = origin[a];
        TextureLayerFrames(f, 6, 2, 0) = 0.6;
        TextureLayerFrames(f, 6, 2, 1) = 0.8;
    }
    CopyMaterial(2, 6);
    for (int f : {0, 7}) {
        SCOPED_TRACE(f);
        EXPECT_DOUBLE_EQ(TextureLayerFrames(f, 2, 0, 0), 2.0 + f);
        EXPECT_DOUBLE_EQ(TextureLayerFrames(f, 2, 0, 1), 6);
        EXPECT_DOUBLE_EQ(TextureLayerFrames(f, 2, 0, 2), -1.5);
        EXPECT_DOUBLE_EQ(TextureLayerFrames(f, 2, 2, 0), 0.6);
        EXPECT_DOUBLE_EQ(TextureLayerFrames(f, 2, 2, 1), 0.8);
    }
}

TEST_F(MaterialCopy, TheMaterialTrackFollowsUnlessTheSourceIsSlotZero) {
    constexpr int track = 6;
    const auto keys = [](int n, int count, int seed) {
        TrackKeyCount(n - 1, track) = static_cast<std::int16_t>(count);
        // The count is the index of the last key, so count + 1 keys are filled, beginning with key
        // 0.
        for (int k = 0; k <= count; ++k) {
            KeyFrame(k, n - 1, track) = seed + 10 * k;
            KeyAcceleration(k, n - 1, track, 1) = static_cast<std::int16_t>(seed + k);
            KeyMaterialBytes(k, n - 1, 51) = static_cast<std::uint8_t>(seed + k);
            KeyMaterialPercents(k, n - 1, 7) = static_cast<std::int16_t>(seed - k);
        }
    };
    keys(2, 2, 50);
    keys(6, 1, 7);

    // The scratch object in slot 0 has no track: the keys stay.
    CopyMaterial(2, 0);
    EXPECT_EQ(TrackKeyCount(1, track), 2);
    EXPECT_EQ(KeyFrame(2, 1, track), 70);

    // The source has fewer keys than the destination, so the count must drop from 2 to 1 along
    // with the new key values.
    CopyMaterial(2, 6);
    EXPECT_EQ(TrackKeyCount(1, track), 1);
    for (int k = 0; k <= 1; ++k) {
        EXPECT_EQ(KeyFrame(k, 1, track), 7 + 10 * k);
        EXPECT_EQ(KeyAcceleration(k, 1, track, 1), 7 + k);
        EXPECT_EQ(KeyMaterialBytes(k, 1, 51), 7 + k);
        EXPECT_EQ(KeyMaterialPercents(k, 1, 7), 7 - k);
    }
}

}  // namespace
