// The splash window at start-up and the About window, both on the test clock. A small probe
// window in the screen's corner takes a scripted mouse move on every turn of their loops (they
// poll and never wait), so the test looks at the screen while they run and scripts what the
// user does next.
#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/startup.h"
#include "desk/command_ids.h"
#include "dialog_fixture.h"
#include "model/program_paths.h"
#include "opener_fixture.h"
#include "probe_fixture.h"
#include "platform/image/imaging.h"
#include "platform/sys/clock.h"
#include "platform/ui/events.h"
#include "shell/menu_commands.h"
#include "shell/splash_about.h"
#include "shell/web_links.h"
#include "ui/buttons.h"

namespace shell_test {
namespace {

constexpr int kPictureWidth = 318, kPictureHeight = 110;
using Picture = std::vector<plat::Pixel>;

// The carried picture k read from the program's data with the platform's BMP reader.
Picture CarriedPicture(int k) {
    // The longest name takes 23 characters plus the closing zero, so 32 are enough; k = 1 gives
    // ridizu01.bmp.
    char name[32];
    std::snprintf(name, sizeof name, "/resources/ridizu%02d.bmp", k);
    plat::ImageSource* source = plat::ISOpenFileSource(std::string(QV_DATA) + name);
    int w = 0, h = 0;
    std::uint8_t* rgb = source ? plat::ISReadBMPToRGB(source, w, h) : nullptr;
    if (source) plat::ISCloseSource(source);
    Picture p;
    // A file that cannot be read, or one of another size, leaves the picture empty. Callers
    // therefore assert the size before they index into it.
    if (rgb && w == kPictureWidth && h == kPictureHeight)
        for (int i = 0; i < w * h; ++i) p.push_back(plat::PixelRgb(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]));
    plat::ISFree(rgb);
    return p;
}

// The set-up only starts the host and does not call the base class's own set-up, because the case
// runs the start-up chain itself with the probe already in place.
class SplashTest : public ShellDialogTest {
protected:
    void SetUp() override { StartHost(); }
    void TearDown() override {
        plat::SetTestClock(false);
        ShellDialogTest::TearDown();
    }
};

TEST_F(SplashTest, TheSplashIsCentredShowsTheFirstPictureAndGoesBeforeTheMainWindowOpens) {
    struct Seen {
        std::int64_t tick;
        bool splash, main;
        plat::Rect rect;
    };
    std::vector<Seen> seen;
    Picture picture;
    // Stays -1 if no turn ever saw the splash, which cannot pass for a count of matching pixels.
    int pictureMatches = -1;
    const Picture expected = CarriedPicture(1);
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(kPictureWidth * kPictureHeight));
    plat::SetTestClock(true, 5000);
    Probe probe(*host_, [&](int) {
        const plat::WindowId splash = plat::FindWindowByName("frm2");
        Seen s{plat::TickCount(), splash != 0 && plat::IsVisible(splash), MainWindow != 0, {}};
        if (s.splash) {
            s.rect = plat::GetWindowRect(splash);
            // Counted anew on each turn, so the value checked at the end belongs to the last turn
            // that saw the splash and is no sum over turns.
            pictureMatches = 0;
            // Every third pixel in both directions is compared. The picture starts one pixel in
            // from the window's corner, hence x + 1 and y + 1 on the window's side only.
            for (int y = 0; y < kPictureHeight; y += 3)
                for (int x = 0; x < kPictureWidth; x += 3)
                    pictureMatches += plat::GetWindowPixel(splash, x + 1, y + 1) == expected[y * kPictureWidth + x];
        }
        seen.push_back(s);
    });
    probe.Next();
    char prog[] = "quorvane";
    char* argv[] = {prog};
    PrepareRun(1, argv);
    // A handle left from an earlier case would count as an open main window in every turn, so it
    // is cleared before the chain starts.
    MainWindow = 0;
    ASSERT_TRUE(StartUpChain());

    const auto first = std::find_if(seen.begin(), seen.end(), [](const Seen& s) { return s.splash; });
    ASSERT_NE(first, seen.end());
    const auto last = std::find_if(seen.rbegin(), seen.rend(), [](const Seen& s) { return s.splash; });
    for (const Seen& s : seen)
        if (s.splash) {
            EXPECT_FALSE(s.main);
            EXPECT_EQ(s.rect.left, (1280 - 320) / 2);
            // On the 1280 by 1024 screen the centred splash has its corner at (480, 443).
            EXPECT_EQ(s.rect.top, (1024 - 138) / 2);
            EXPECT_EQ(s.rect.Width(), 320);
            EXPECT_EQ(s.rect.Height(), 138);
        }
    // Shown for a little more than 750 ms of the clock, polled in short steps.
    EXPECT_GE(last->tick - first->tick, 740);
    EXPECT_LE(last->tick - first->tick, 760);
    // At least 21 sightings within 760 ms leave 20 gaps or more, so the steps average 38 ms at
    // most.
    EXPECT_GT(std::count_if(seen.begin(), seen.end(), [](const Seen& s) { return s.splash; }), 20);
    // The columns 0, 3 to 315 are 106 and the rows 0, 3 to 108 are 37, so all 3922 samples must
    // match.
    EXPECT_EQ(pictureMatches, ((kPictureWidth + 2) / 3) * ((kPictureHeight + 2) / 3));
    // Gone once the start-up is over, its picture freed.
    EXPECT_EQ(plat::FindWindowByName("frm2"), 0);
    EXPECT_EQ(SplashForm, 0);
    EXPECT_EQ(SplashPicture, 0u);
    EXPECT_NE(MainWindow, 0);
}

class AboutTest : public ShellDialogTest {
protected:
    void SetUp() override {
        ShellDialogTest::SetUp();
        // Switched only after the base class has started the program; the ticks compared in the
        // cases all come from this clock.
        plat::SetTestClock(true, 100000);
        AboutFrameTick = 0;  // a window opened earlier on the real clock left a later tick
        opener_ = std::make_unique<RecordingOpener>();
    }
    void TearDown() override {
        plat::SetTestClock(false);
        opener_.reset();
        ShellDialogTest::TearDown();
    }
    // Clicks the control with the command, then comes back to the probe.
    void ClickThenBack(Probe& probe, int command) {
        ClickSlot(SlotOf(DialogWindowHandle, command));
        probe.Next();
    }
    std::unique_ptr<RecordingOpener> opener_;
};

TEST_F(AboutTest, TheFigureWalksThroughAllTwelvePicturesEachForAtLeast90Ms) {
    // Index 0 stays empty, so that pictures[k] is the carried picture number k.
    std::vector<Picture> pictures(13);
    for (int k = 1; k <= 12; ++k) {
        pictures[k] = CarriedPicture(k);
        ASSERT_EQ(pictures[k].size(), static_cast<std::size_t>(kPictureWidth * kPictureHeight)) << k;
    }
    // The pixels where the pictures differ tell them apart.
    std::vector<int> telling;
    for (int i = 0; i < kPictureWidth * kPictureHeight; ++i)
        for (int k = 2; k <= 12; ++k)
            if (pictures[k][i] != pictures[1][i]) {
                // One differing picture is enough to take the pixel in; the break keeps it from
                // entering the list twice.
                telling.push_back(i);
                break;
            }
    ASSERT_FALSE(telling.empty());
    auto shownPicture = [&]() {
        // The picture lies one pixel inside the first panel. An index turns back into a place by
        // the width: 1000 is column 46 in row 3, since 3 * 318 = 954.
        const int left = PanelRect[0][0] + 1, top = PanelRect[0][1] + 1;
        for (int k = 1; k <= 12; ++k) {
            bool all = true;
            for (int i : telling)
                if (plat::GetWindowPixel(DialogWindowHandle, left + i % kPictureWidth, top + i / kPictureWidth) !=
                    pictures[k][i]) {
                    all = false;
                    break;
                }
            if (all) return k;
        }
        // No picture matches in full, for instance while none is painted yet; the caller skips
        // such a turn.
        return 0;
    };
    struct Change {
        int picture;
        std::int64_t tick;
    };
    std::vector<Change> changes;
    Probe probe(*host_, [&](int turn) {
        if (!plat::WindowExists(DialogWindowHandle)) return;
        const int k = shownPicture();
        // Only a picture other than the last one is noted, so each tick is the first sight of that
        // picture and the difference of two neighbours is the time it stood.
        if (k != 0 && (changes.empty() || changes.back().picture != k)) changes.push_back({k, plat::TickCount()});
        if (turn == 160) {
            host_->Key(plat::vk::Return, 13);
            probe.Stop();
        }
    });
    // The first move is asked for before the command, because the window's loop runs inside
    // RunMenuCommand and the checks follow once Return has closed it.
    probe.Next();
    RunMenuCommand(CommandAbout);

    // The loop below reads changes[0] to changes[12], so a shorter list has to end the case here.
    ASSERT_GE(changes.size(), 13u);
    // The first picture noted is the second one; after the twelfth the walk begins again at 1, and
    // the closing 2 shows that it goes on.
    const std::vector<int> expected = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1, 2};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(changes[i].picture, expected[i]) << i;
        if (i > 0) {
            EXPECT_GE(changes[i].tick - changes[i - 1].tick, 90) << i;
        }
    }
    EXPECT_EQ(DialogWindowHandle, 0);
    EXPECT_EQ(Win4DialogId, 0);
    EXPECT_TRUE(AboutFrames.empty());
    EXPECT_TRUE(plat::IsEnabled(MainWindow));
}

TEST_F(AboutTest, TheLinkAndTheExtraLineFollowTheLanguage) {
    struct Case {
        std::string code;
        std::string opened;
        bool extraLine;
    } cases[] = {{"D", WebPageGerman, false}, {"GB", WebPageMain, true}};
    for (const Case& c : cases) {
        LanguageCode = c.code;
        std::vector<std::string> labels;
        Probe probe(*host_, [&](int turn) {
            if (turn == 2) {
                // The captions are read while the window is open; after Return its controls can no
                // longer be asked. The link is clicked in the same turn, and the window closes
                // four turns later.
                labels = Captions(DialogWindowHandle, KindLabel);
                ClickThenBack(probe, 3);
            } else if (turn == 6) {
                host_->Key(plat::vk::Return, 13);
                probe.Stop();
            }
        });
        probe.Next();
        RunMenuCommand(CommandAbout);
        const bool extra = std::find(labels.begin(), labels.end(), "English edition") != labels.end();
        EXPECT_EQ(extra, c.extraLine) << c.code;
        EXPECT_EQ(labels.size(), c.extraLine ? 5u : 4u) << c.code;
    }
    // The recorder lives through both runs, so it holds one page for each language, in the order
    // of the cases.
    EXPECT_EQ(opener_->Opened(2), (std::vector<std::string>{WebPageGerman, WebPageMain}));
    LanguageCode = "GB";
}

TEST_F(AboutTest, TheCloseBoxClosesItAndItReopensWhereItWasClosed) {
    plat::Rect openedAt{}, closedAt{}, reopenedAt{};
    {
        // The inner block ends this probe before the second one is made on the same host.
        Probe probe(*host_, [&](int turn) {
            if (turn == 2) {
                const plat::Rect r = openedAt = plat::GetWindowRect(DialogWindowHandle);
                // The caption is held 10 pixels below the top edge and dragged by 70 across and 50
                // down, which gives the 70 checked at the end.
                host_->Drag(r.left + 40, r.top + 10, r.left + 110, r.top + 60);
                probe.Next();
            } else if (turn == 4) {
                closedAt = plat::GetWindowRect(DialogWindowHandle);
                const int f = plat::GetSystemMetric(plat::Metric::FixedFrameWidth);
                const int ch = plat::GetSystemMetric(plat::Metric::CaptionHeight);
                // Middle of the close box: its right edge lies two pixels inside the frame and it
                // is ch - 2 wide. With a frame of 3 and a caption of 26 that is 17 pixels left of
                // the window's right edge and 16 below its top.
                host_->Click(closedAt.right - f - 2 - (ch - 2) / 2, closedAt.top + f + ch / 2);
                probe.Stop();
            }
        });
        probe.Next();
        RunMenuCommand(CommandAbout);
    }
    EXPECT_EQ(DialogWindowHandle, 0);
    Probe probe(*host_, [&](int turn) {
        if (turn == 1) {
            reopenedAt = plat::GetWindowRect(DialogWindowHandle);
            host_->Key(plat::vk::Return, 13);
            probe.Stop();
        }
    });
    probe.Next();
    RunMenuCommand(CommandAbout);
    EXPECT_EQ(closedAt.left, openedAt.left + 70);
    EXPECT_EQ(reopenedAt.left, closedAt.left);
    EXPECT_EQ(reopenedAt.top, closedAt.top);
}

}  // namespace
}  // namespace shell_test
