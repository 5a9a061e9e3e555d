// Keys at frame 40 from the rain and snow page and the star-field page: each animated value
// adds one background key that holds the whole state of the background; every other value adds
// none.
#include <gtest/gtest.h>

#include <string>

#include "sky_effect_pages_fixture.h"

namespace environment_test {
namespace {

using RainStarKeys = SkyEffectPageTest;

TEST_F(RainStarKeys, EachKeyedValueAddsOneKeyHoldingTheWholeStateAndTheOthersNone) {
    const struct {
        int page, command;
        const char* typed;  // nullptr: a click
        int keysAdded;
    } cases[] = {
        {5, 206, nullptr, 0}, {5, 229, nullptr, 0}, {5, 230, nullptr, 1}, {5, 207, "1234", 1}, {5, 211, "0.5", 0},
        {5, 224, "0.5", 0},   {5, 214, "0.5", 1},   {5, 218, "0.5", 1},   {5, 227, "0.5", 1},  {6, 216, nullptr, 0},
        {6, 264, nullptr, 0}, {6, 244, nullptr, 0}, {6, 245, "77", 0},    {6, 247, "0.5", 0},  {6, 263, "0.5", 1},
        {6, 267, "0.5", 1},   {6, 271, "0.5", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.command) + (c.typed ? std::string(" typed ") + c.typed : " clicked"));
        OpenOnPage(c.page);
        PrecipitationCount = 30000;
        PrecipitationVelocity = PrecipitationWindFactor = PrecipitationTurbulence = 0.25;
        StarFieldIntensity = StarFieldVelocity = 0.25;
        TrackKeyCount(BackgroundObject - 1, BackgroundTrack) = 0;  // only the key at frame 0
        CurrentFrame = 40;
        const int before = Keys();
        OpenWith([&] {
            if (c.typed)
                ThenType(&DialogWindowHandle, c.command, c.typed);
            else
                ThenClick(&DialogWindowHandle, c.command);
        });
        EXPECT_EQ(Keys() - before, c.keysAdded);
        const int k = KeyAt(40);
        EXPECT_EQ(k >= 0, c.keysAdded == 1);
        if (k >= 0) ExpectKeyHoldsTheState(k);
    }
}

}  // namespace
}  // namespace environment_test
