// The cloud layers page of the background editor driven through its window: the clouds switch
// and the type list, adding, duplicating and deleting layers with their keys, the value rows
// with the density's shown form, the stripes, the keys a change records, and commands that
// arrive for a layer count the buttons no longer allow.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "animation/animation_state.h"
#include "animation/key_recording.h"
#include "background_editor_fixture.h"
#include "environment/background_keys.h"
#include "environment/background_model.h"
#include "environment/background_type_panel.h"
#include "environment/sky_cloud_page.h"
#include "environment/sky_tables.h"
#include "model/key_tables.h"
#include "platform/ui/controls_list.h"
#include "project/project_state.h"
#include "ui/control_tables.h"
#include "ui/dialog_loop.h"

namespace environment_test {
namespace {

// Second index of TrackKeyCount and third index of KeyFrame wherever these tests look up the
// background's keys; the object index beside it is BackgroundObject - 1.
constexpr int BackgroundTrack = 3;

// Each test sets the globals, lets OpenWith run the queued clicks, typed values and checks in one
// window session, and compares the globals afterwards. Values that exist only while the window is
// open, such as shown texts and enabled flags, are copied into locals by a ThenCheck step.
class CloudPageTest : public BackgroundEditorTest {
protected:
    // The base set-up goes first, so that the values assigned here are the ones the window opens
    // with.
    void SetUp() override {
        BackgroundEditorTest::SetUp();
        BackgroundType = 2;
        SkyCloudsOn = 1;
        SkyEditorPage = 1;
        CurrentFrame = 0;
    }
    // `count` layers, each from the added-layer preset with its height telling it apart.
    static void Layers(int count, int current) {
        // Holds the index of the last layer, not the number of layers: three layers give 2.
        CloudLayerLast = static_cast<std::int16_t>(count - 1);
        for (int n = 0; n < count; ++n) {
            // The preset comes before the height, as it would otherwise overwrite the height that
            // marks the layer. Layer 0 gets 0.05, layer 1 gets 0.10 and layer 3 gets 0.20.
            SetDefaultCloudLayer(n);
            CloudLayerTable[static_cast<std::size_t>(n)].Height = 0.05 * (n + 1);
            FillCloudLayerKeys(n);
        }
        CurrentCloudLayer = static_cast<std::int16_t>(current);
    }
    static bool Enabled(int command) {
        // Slot gives 0 for a command without a control, so a missing button counts as not enabled.
        const int s = Slot(command);
        return s && ControlEnabled[static_cast<std::size_t>(s)] != 0;
    }
    // A command that reaches the editor's switch without a click (a letter key, a late click).
    static void Arrives(int command) {
        // Writing the event and the command directly goes past the button and its enabled state,
        // which leaves the layer limits to the handler itself.
        BackgroundEditorEvent = DialogCommandPending;
        DialogCommand = command;
        HandleBackgroundEditorCommand();
    }
    // TrackKeyCount holds the index of the last key and keys are numbered from 0, hence the + 1: a
    // stored 0 means one key.
    static int Keys() { return TrackKeyCount(BackgroundObject - 1, BackgroundTrack) + 1; }
};

TEST_F(CloudPageTest, SwitchingTheCloudsOffGivesTheSkyWithoutCloudsOnTheSameListEntry) {
    int entry = -1;
    OpenWith([&] {
        ThenClick(&DialogWindowHandle, 123);
        // Read before the list is picked again, so the entry 1 is the result of the switch alone.
        // Picking that same entry afterwards must leave type 1 in place and not bring the clouds
        // back.
        ThenCheck([&] { entry = plat::GetListIndex(d28h1Combo); });
        ThenPick(&d28h1Combo, 1);  // the sky entry again
    });
    EXPECT_EQ(BackgroundType, 1);
    EXPECT_EQ(SkyCloudsOn, 0);
    EXPECT_EQ(entry, 1);
}

// Heights identify the layers after a deletion. With ten layers and layer 4 deleted, layer 3
// becomes current, and its height is 0.05 * 4 = 0.20. With layer 0 of three deleted, index 0 stays
// current but now holds the former layer 1 with 0.10.
TEST_F(CloudPageTest, AddingAndDeletingLayersMovesTheCurrentLayerAndTheButtons) {
    const struct {
        int layers, current, command;
        int lastAfter, currentAfter;
        double currentHeight;  // the height that tells which former layer is current
        bool addOn, deleteOn;
    } cases[] = {
        {9, 3, 55, 9, 9, -1, false, true},         // the tenth layer: no more adding
        {10, 4, 56, 8, 3, 0.20, true, true},       // deleting one of ten allows adding again
        {3, 0, 56, 1, 0, 0.10, true, true},        // layer 0 deleted: the former layer 1 is current
        {3, 2, 56, 1, 1, 0.10, true, true},        // the last deleted: layer 1 is current
        {2, 1, 56, 0, 0, 0.05, true, false},       // one layer left: no deleting
        {10, 2, 200, 10 - 1, 9, -1, false, true},  // a duplicate can be the tenth too
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.layers) + " layers, command " + std::to_string(c.command));
        Layers(c.layers, c.current);
        // The duplicate's row says ten layers, which is the number after the command, so the table
        // is set up again with nine to leave room for one more.
        if (c.command == 200) Layers(9, c.current);
        // Each flag starts as the opposite of what is expected, so the test fails if the check
        // inside the window never runs.
        bool add = !c.addOn, dup = !c.addOn, del = !c.deleteOn;
        std::string listed;
        OpenWith([&] {
            ThenClick(&DialogWindowHandle, c.command);
            ThenCheck([&] {
                add = Enabled(55);
                dup = Enabled(200);
                del = Enabled(56);
                // List entries are numbered from 1 and the layer index from 0, so a last index of
                // 9 must show as "Layer 10".
                listed = plat::ListItem(ComboCloudLayer, plat::ListCount(ComboCloudLayer) - 1);
            });
        });
        EXPECT_EQ(CloudLayerLast, c.lastAfter);
        EXPECT_EQ(CurrentCloudLayer, c.currentAfter);
        // Rows that add a layer carry -1 and skip this, since the height only serves to recognise
        // a layer that remained after a deletion.
        if (c.currentHeight > 0) EXPECT_DOUBLE_EQ(CloudLayerTable[CurrentCloudLayer].Height, c.currentHeight);
        EXPECT_EQ(add, c.addOn);
        // Duplicating has the same limit as adding, so both buttons are held to addOn.
        EXPECT_EQ(dup, c.addOn);
        EXPECT_EQ(del, c.deleteOn);
        EXPECT_EQ(listed, "Layer " + std::to_string(c.lastAfter + 1));
    }
}

TEST_F(CloudPageTest, CommandsArrivingAtTenLayersOrAtOneChangeNothing) {
    const struct { int layers, command; } cases[] = {{10, 55}, {10, 200}, {1, 56}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        Layers(c.layers, 0);
        // Cleared for each case after the layers are set up, so a mark left by an earlier case
        // cannot be taken for an effect of the command.
        SceneModified = 0;
        OpenWith([&] { ThenCheck([&] { Arrives(c.command); }); });
        EXPECT_EQ(CloudLayerLast, c.layers - 1);
        EXPECT_EQ(SceneModified, 0);
    }
}

// The source gets switches and values of its own, so a new layer that merely came from the preset
// would not match it.
TEST_F(CloudPageTest, ADuplicateEqualsTheCurrentLayerInItsValuesAndInEveryKey) {
    Layers(2, 1);
    CloudLayerRecord& source = CloudLayerTable[1];
    source.StripesOn = 1;
    source.MovementOn = 1;
    source.MoveTurbulenceOn = 1;
    source.StripeWidth = 700;
    source.Direction = 33;
    source.Random = 0.4;
    const int r = BackgroundObject - 1;
    // These keys exist before the duplicate does, so duplicating has to fill the new layer's
    // components in keys already recorded, not only at the current frame.
    for (int frame : {20, 60}) {
        CurrentFrame = frame;
        SetKeyAtCurrentFrame(BackgroundObject, 8, true);
    }
    // Frame 40 lies between the recorded keys, so the typed height inserts a key there and later
    // key indices shift.
    CurrentFrame = 40;
    OpenWith([&] {
        ThenType(&DialogWindowHandle, 61, "0.7");  // the height of layer 1 at frame 40: a key
        ThenClick(&DialogWindowHandle, 200);
    });
    ASSERT_EQ(CloudLayerLast, 2);
    EXPECT_EQ(CurrentCloudLayer, 2);
    const CloudLayerRecord& a = CloudLayerTable[1];
    const CloudLayerRecord& b = CloudLayerTable[2];
    EXPECT_DOUBLE_EQ(b.Height, 0.7);
    // The list walks the layer's real values through member pointers; the three switches are not
    // of type double and are compared separately below.
    for (double CloudLayerRecord::*f :
         {&CloudLayerRecord::Random, &CloudLayerRecord::Frequency, &CloudLayerRecord::Height,
          &CloudLayerRecord::Density, &CloudLayerRecord::Direction, &CloudLayerRecord::StripeWidth,
          &CloudLayerRecord::StripeLength, &CloudLayerRecord::StripeX, &CloudLayerRecord::StripeZ,
          &CloudLayerRecord::Velocity, &CloudLayerRecord::ColorR})
        EXPECT_DOUBLE_EQ(b.*f, a.*f);
    EXPECT_EQ(b.StripesOn, 1);
    EXPECT_EQ(b.MovementOn, 1);
    EXPECT_EQ(b.MoveTurbulenceOn, 1);
    ASSERT_EQ(Keys(), 4);  // 0, 20, 40, 60
    // The new layer's components in each key must match its present values, at frames 0, 20 and 60
    // as well as at 40, where the height was typed.
    for (int k = 0; k < Keys(); ++k)
        for (int c = 0; c < CloudKeyComponents; ++c)
            EXPECT_DOUBLE_EQ(KeyCloudLayers(k, 2, c), b.*CloudKeyField(c)) << "key at " << KeyFrame(k, r, 3);
}

// The shown number is a linear image of the stored one: 0.5 to 5 inside the layer becomes 0.01 to
// 1 in the field.
TEST_F(CloudPageTest, TheDensityIsShownAsTwoHundredthsToOne) {
    const struct {
        double density;
        const char* shown;
    } cases[] = {{0.5, "0.01"}, {5, "1.00"}};
    Layers(1, 0);
    for (const auto& c : cases) {
        CloudLayerTable[0].Density = c.density;
        std::string shown;
        OpenWith([&] { ThenCheck([&] { shown = ControlValueText[Slot(76)]; }); });
        EXPECT_EQ(shown, c.shown);
    }
    OpenWith([&] { ThenType(&DialogWindowHandle, 76, "0.5"); });
    // The way back from shown to stored: (0.5 - 0.01) / 0.99 is the share of the range, times its
    // width 4.5, plus its lower end 0.5, about 2.727.
    EXPECT_NEAR(CloudLayerTable[0].Density, 0.49 / 0.99 * 4.5 + 0.5, 1e-12);
}

TEST_F(CloudPageTest, TypedValuesAreClampedIntoTheirRanges) {
    const struct {
        int field;
        const char* typed;
        double CloudLayerRecord::*value;
        double stored;
        // Null where only the stored value is compared, as for the world limits.
        const char* shown;
    } cases[] = {
        {201, "0", &CloudLayerRecord::StripeWidth, 1, "1"},
        {201, "99999999999", &CloudLayerRecord::StripeWidth, double(WorldLimit), nullptr},
        {203, "-99999999999", &CloudLayerRecord::StripeX, -double(WorldLimit), nullptr},
        {202, "250.6", &CloudLayerRecord::StripeLength, 251, "251"},
        {59, "0", &CloudLayerRecord::Random, 0.01, "0.01"},
        {78, "2", &CloudLayerRecord::Transparency, 1, "1.00"},
        {86, "0.35", &CloudLayerRecord::Velocity, 0.35, "0.350"},
    };
    Layers(1, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " into " + std::to_string(c.field));
        std::string shown;
        OpenWith([&] {
            ThenType(&DialogWindowHandle, c.field, c.typed);
            ThenCheck([&] { shown = ControlValueText[Slot(c.field)]; });
        });
        // The stripe length also shows rounding: 250.6 is stored as 251, not just displayed that
        // way.
        EXPECT_DOUBLE_EQ(CloudLayerTable[0].*c.value, c.stored);
        if (c.shown) EXPECT_EQ(shown, c.shown);
    }
}

// The random value (59), field 74 and the stripe fields 201 and 204 expect no key; the other
// fields expect exactly one at frame 40.
TEST_F(CloudPageTest, KeyedValuesAddOneKeyAtTheFrameAndTheOthersNone) {
    const struct {
        int field;
        const char* typed;
        int keysAdded;
    } cases[] = {
        {59, "0.5", 0}, {61, "0.5", 1}, {74, "0.5", 0}, {76, "0.5", 1}, {78, "0.5", 1}, {80, "0.5", 1},  {82, "0.5", 1},
        {95, "0.5", 1}, {98, "0.5", 1}, {84, "0.5", 1}, {86, "0.5", 1}, {41, "45", 1},  {201, "123", 0}, {204, "77", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        Layers(1, 0);
        // Known starting values that differ from the typed 0.5 and 45, so the input is a real
        // change in every case.
        CloudLayerTable[0].Velocity = 0.1;
        CloudLayerTable[0].Direction = 0;
        CurrentFrame = 40;
        // Drops the key an earlier case made at frame 40. Without this the next case would find
        // that key already there, and the count would not grow.
        TrackKeyCount(BackgroundObject - 1, BackgroundTrack) = 0;  // only the rest key at frame 0
        const int before = Keys();
        bool dirty = false;
        OpenWith([&] {
            ThenType(&DialogWindowHandle, c.field, c.typed);
            ThenCheck([&] { dirty = CloudTablesDirty; });
        });
        EXPECT_EQ(Keys() - before, c.keysAdded);
        if (c.keysAdded) {
            int k = -1;
            // The key is found by its frame rather than by an assumed index.
            for (int i = 0; i < Keys(); ++i)
                if (KeyFrame(i, BackgroundObject - 1, BackgroundTrack) == 40) k = i;
            ASSERT_GE(k, 0);
            // A key records the layer's whole set of components, so all of them are compared and
            // not only the one typed.
            for (int comp = 0; comp < CloudKeyComponents; ++comp)
                EXPECT_DOUBLE_EQ(KeyCloudLayers(k, 0, comp), CloudLayerTable[0].*CloudKeyField(comp));
        }
        (void)dirty;
    }
}

}  // namespace
}  // namespace environment_test
