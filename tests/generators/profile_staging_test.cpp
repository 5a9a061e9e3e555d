#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desk/tool_mode.h"
#include "generators/builder_state.h"
#include "generators/profile_staging.h"
#include "profile_fixture.h"

namespace {

using namespace profile_test;

Pt P(double x, double y, int kind, int steps) {
    return {x, y, static_cast<std::uint8_t>(kind), static_cast<std::uint8_t>(steps)};
}

const Contour kOuter = {P(0, 0, 0, 0), P(0, 40, 1, 5), P(40, 40, 1, 7), P(40, 0, 0, 0)};
const Contour kHole = {P(10, 10, 1, 3), P(30, 10, 0, 0), P(20, 30, 1, 4)};
const Contour kOther = {P(-5, 5, 0, 0), P(5, 5, 1, 9), P(5, -5, 0, 0), P(-5, -5, 1, 3), P(0, -9, 0, 0)};

// The switches a mode store keeps.
struct Switches {
    int open, capFront, capBack, bevelFront, bevelBack;
    bool operator==(const Switches&) const = default;
};
void SetSwitches(const Switches& s) {
    ContourOpen = static_cast<std::int16_t>(s.open);
    CapFront = static_cast<std::int16_t>(s.capFront);
    CapBack = static_cast<std::int16_t>(s.capBack);
    ExtrudeBevelFront = static_cast<std::int16_t>(s.bevelFront);
    ExtrudeBevelBack = static_cast<std::int16_t>(s.bevelBack);
}
Switches CurrentSwitches() { return {ContourOpen, CapFront, CapBack, ExtrudeBevelFront, ExtrudeBevelBack}; }

// What a profile is made of besides its switches.
struct ProfileState {
    Contour points;
    std::vector<std::pair<int, int>> ranges;
    int profileCount, templateCount, contourCount, currentContour;
    Contour work;
    bool operator==(const ProfileState&) const = default;
};
ProfileState CurrentProfile() {
    ProfileState s{
        TemplatePoints(TemplatePointCount), {}, ProfilePointCount, TemplatePointCount, ContourCount, CurrentContour,
        WorkPoints(ProfilePointCount)};
    for (int c = 0; c <= ContourCount; ++c) s.ranges.push_back({ContourFirstPoint[c], ContourLastPoint[c]});
    return s;
}

class ProfileStaging : public ::testing::Test {
protected:
    void SetUp() override { FreshProfile(); }
};

// A build's copy gives back every point with its kind and steps, every range and the four
// counts, and reloads the work contour with its kinds and steps.
TEST_F(ProfileStaging, TheTemplateCopyGivesTheProfileBack) {
    SetContours({kOuter, kHole}, 1);
    const ProfileState saved = CurrentProfile();
    SaveTemplateCopy();

    SetContours({kOther}, 0);
    ProfilePointCount = 2;
    TemplateLineFlags[2] = 0;
    ProfileSplineFlags[1] = 77;
    RestoreTemplateCopy();

    EXPECT_EQ(CurrentProfile(), saved);
    EXPECT_EQ(WorkPoints(3), kHole);
}

// Each editor mode keeps its own profile and switches; the lathe store has no bevels and
// leaves them alone.
TEST_F(ProfileStaging, EachModeStoreKeepsItsOwnProfileAndSwitches) {
    const Switches extrusion{0, 1, 0, 1, 0}, lathe{1, 0, 1, 0, 0};
    LatheMode = 0;
    SetContours({kOuter, kHole}, 1);
    ProfileCurrentPoint = 3;
    SetSwitches(extrusion);
    const ProfileState extrusionProfile = CurrentProfile();
    StoreModeProfile();

    LatheMode = 1;
    SetContours({kOther}, 0);
    ProfileCurrentPoint = 2;
    SetSwitches(lathe);
    const ProfileState latheProfile = CurrentProfile();
    StoreModeProfile();

    SetContours({kHole}, 0);
    ProfileCurrentPoint = 0;
    SetSwitches({0, 0, 0, 0, 1});
    LatheMode = 0;
    LoadModeProfile();
    EXPECT_EQ(CurrentProfile(), extrusionProfile);
    EXPECT_EQ(CurrentSwitches(), extrusion);
    EXPECT_EQ(ProfileCurrentPoint, 3);

    LatheMode = 1;
    SetSwitches({0, 0, 0, 1, 1});
    LoadModeProfile();
    EXPECT_EQ(CurrentProfile(), latheProfile);
    EXPECT_EQ(CurrentSwitches(), (Switches{1, 0, 1, 1, 1}));
    EXPECT_EQ(ProfileCurrentPoint, 2);
}

// A store without a profile (fresh, or stored from an empty template) gives back only its
// switches: the extrusion store starts with both caps on, the lathe store with both off.
TEST_F(ProfileStaging, AStoreWithoutAProfileLoadsOnlyItsSwitches) {
    struct Case {
        int mode;
        Switches fresh;
    };
    for (const Case c : {Case{0, {0, 1, 1, 0, 0}}, Case{1, {0, 0, 0, 1, 1}}}) {
        SCOPED_TRACE(c.mode ? "lathe" : "extrusion");
        FreshProfile();
        LatheMode = static_cast<std::int16_t>(c.mode);
        SetContours({kOuter, kHole}, 1);
        SetSwitches({1, 0, 0, 1, 1});
        const ProfileState drawn = CurrentProfile();
        LoadModeProfile();
        EXPECT_EQ(CurrentSwitches(), c.fresh);
        EXPECT_EQ(CurrentProfile(), drawn);

        // Storing an empty template drops the stored profile but keeps the switches.
        StoreModeProfile();
        TemplatePointCount = 0;
        SetSwitches({0, 1, 0, 0, 1});
        StoreModeProfile();
        SetContours({kOther}, 0);
        const ProfileState other = CurrentProfile();
        SetSwitches({1, 1, 1, 1, 1});
        LoadModeProfile();
        EXPECT_EQ(CurrentProfile(), other);
        EXPECT_EQ(CurrentSwitches(), (c.mode ? Switches{0, 1, 0, 1, 1} : Switches{0, 1, 0, 0, 1}));
    }
}

// The template holds 1599 points (template files, text parts, imported outlines); the mode
// stores keep all of them.
TEST_F(ProfileStaging, AFullTemplateSurvivesBothModeStores) {
    Contour big;
    for (int p = 1; p <= 1599; ++p) big.push_back(P(p, -0.5 * p, p % 2, p % 7));
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode ? "lathe" : "extrusion");
        FreshProfile();
        LatheMode = static_cast<std::int16_t>(mode);
        SetContours({big}, 0);
        StoreModeProfile();
        SetContours({kOther}, 0);
        LoadModeProfile();
        ASSERT_EQ(TemplatePointCount, 1599);
        EXPECT_EQ(TemplatePoints(1599), big);
        EXPECT_EQ(WorkPoints(ProfilePointCount), big);
    }
}

}  // namespace
