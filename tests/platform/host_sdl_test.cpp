// The SDL2 host with SDL's offscreen video driver: starts, shows frames and stops cleanly.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/host/sdl_host.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

using namespace plat;

namespace {

TEST(HostSdlTest, StartsPresentsAFrameAndShutsDown) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!driver || std::string(driver) != "offscreen") GTEST_SKIP() << "needs SDL_VIDEODRIVER=offscreen";
    std::string error;
    ASSERT_TRUE(StartSdlHost(640, 480, "Quorvane test", &error)) << error;
    EXPECT_TRUE(SdlHostRunning());
    EXPECT_EQ(ScreenWidth(), 640);
    EXPECT_EQ(ScreenHeight(), 480);
    WindowParams p;
    p.rect = {20, 20, 300, 200};
    p.title = "Main";
    WindowId w = CreateWindow(p);
    int paints = 0;
    Bind(w, EventKind::Paint, [&](Event&) { ++paints; });
    InvalidateRect(w, nullptr);
    DoEvents();
    PresentSdlHost();
    EXPECT_GE(SdlHostPresentCount(), 1);
    EXPECT_EQ(paints, 1);
    StopSdlHost();
    EXPECT_FALSE(SdlHostRunning());
    EXPECT_FALSE(WindowExists(w));
}

TEST(HostSdlTest, KeysMapToVirtualKeys) {
    EXPECT_EQ(VirtualKeyFromSdl('a'), 'A');
    EXPECT_EQ(VirtualKeyFromSdl('z'), 'Z');
    EXPECT_EQ(VirtualKeyFromSdl('7'), '7');
    EXPECT_EQ(VirtualKeyFromSdl(27), vk::Escape);
    EXPECT_EQ(VirtualKeyFromSdl('\r'), vk::Return);
    EXPECT_EQ(VirtualKeyFromSdl(' '), vk::Space);
    EXPECT_EQ(VirtualKeyFromSdl('~'), 0);
}

}  // namespace

namespace {

TEST(HostSdlDeathTest, WithoutADisplayTheProgramSaysSoAndStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "no-such-display-driver", 1);
            StartSdlHostOrExit(640, 480, "Quorvane");
        },
        ::testing::ExitedWithCode(1), "display");
}

}  // namespace
