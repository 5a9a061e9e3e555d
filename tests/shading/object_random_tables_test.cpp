/*
 * Checks which rows of the random table FillObjectRandomTables writes and from which seed. SetUp
 * floods the global table with a marker value, a test then flips material switches and fills a
 * range of objects, and Row copies an object's 256 entries out for comparison with the marker or
 * with the sequence Expected draws itself. Switches and table are global, so the defaults and the
 * marker have to be back in place before a new case starts.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "model/scene_objects.h"
#include "model/seeded_random.h"
#include "render/object_random_tables.h"
#include "shading_fixture.h"

namespace {

using shading_test::ShadingScene;

constexpr float Untouched = 0.125f;

class ObjectRandomTables : public ShadingScene {
protected:
    void SetUp() override {
        ShadingScene::SetUp();
        ObjectRandomTable.Fill(Untouched);
        ObjectCount = shading_test::LastObject;
    }
    static std::vector<float> Row(int o) {
        std::vector<float> row(256);
        for (int h = 0; h < 256; ++h) row[h] = ObjectRandomTable(o, h);
        return row;
    }
    // 1 - 2r of the generator seeded with `seed`.
    static std::vector<float> Expected(int seed) {
        SeedableRandom r(seed);
        std::vector<float> row(256);
        // Entry h takes draw number h, so a table filled in another order fails the comparison; a
        // draw of 0.25 gives 1 - 0.5 = 0.5.
        for (float& v : row) v = static_cast<float>(1 - 2 * r.Unit());
        return row;
    }
};

TEST_F(ObjectRandomTables, WhichObjectsAreFilledWithWhichSeed) {
    struct Case {
        const char* name;
        std::function<void()> setup;  // for object 2
        int seed;                     // 0: the row stays as it was
    };
    const Case cases[] = {
        {"texture on", [] { TextureOn[2] = 1; }, 37},
        {"no reason", [] {}, 0},
        {"texture on while textures are not rendered", [] { TextureOn[2] = 1; ObjectTextureOn = 0; }, 0},
        {"landscape layers while textures are not rendered",
         [] { SurfaceRecordTable[2].LandscapeLayersOn = 1; ObjectTextureOn = 0; }, 37},
        {"waves", [] { WaveRecordTable[2].On = 1; }, 37},
        {"roughness", [] { SurfaceRecordTable[2].Roughness = 0.1f; }, 37},
        {"fire object: its own seed", [] { ObjectRecordTable[2].IsFire = 1; SurfaceRecordTable[2].FireRandom = 0.52f; }, 52},
        {"background object: the fog's seed", [] { BackgroundObject = 2; GroundFogRandom = 0.81; ObjectTextureOn = 0; }, 81},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // The seed is a hundred times this value, so 0.37 gives 37; the fire's 0.52 and the fog's
        // 0.81 become 52 and 81 the same way.
        TextureParams(2, 3) = 0.37;
        c.setup();
        FillObjectRandomTables(1, ObjectCount);
        if (c.seed == 0) {
            EXPECT_EQ(Row(2), std::vector<float>(256, Untouched));
        } else {
            EXPECT_EQ(Row(2), Expected(c.seed));
        }
    }
}

TEST_F(ObjectRandomTables, TheSameSeedGivesTheSameRow) {
    for (int o = 1; o <= 3; ++o) TextureOn[o] = 1;
    TextureParams(1, 3) = 0.37;
    TextureParams(2, 3) = 0.37;
    TextureParams(3, 3) = 0.38;
    FillObjectRandomTables(1, 3);
    const std::vector<float> first = Row(1);
    EXPECT_EQ(Row(2), first);
    EXPECT_NE(Row(3), first);
    for (float v : first) {
        EXPECT_GE(v, -1);
        EXPECT_LE(v, 1);
    }
    // Another render fills the same rows again.
    ObjectRandomTable.Fill(0);
    // Since the rows were zeroed, equality with the first run shows that the generator was seeded
    // afresh and did not carry on from its last draw.
    FillObjectRandomTables(1, 3);
    EXPECT_EQ(Row(1), first);
}

TEST_F(ObjectRandomTables, OnlyTheObjectsOfTheRangeAreFilled) {
    for (int o = 1; o <= 3; ++o) TextureOn[o] = 1;
    // Both ends of the range are included: 2 to 2 fills exactly one row.
    FillObjectRandomTables(2, 2);
    EXPECT_EQ(Row(1), std::vector<float>(256, Untouched));
    EXPECT_NE(Row(2), std::vector<float>(256, Untouched));
    EXPECT_EQ(Row(3), std::vector<float>(256, Untouched));
}

}  // namespace
