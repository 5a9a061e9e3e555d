// The photon progress form during real photon-mapped pictures: Cancel pressed while a light
// shoots, a scene whose only light is ambient, and scenes with nothing for photons to land on.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desk/main_window.h"
#include "lighting_fixture.h"
#include "model/light_records.h"
#include "platform/host/headless.h"
#include "platform/sys/clock.h"
#include "platform/ui/controls_basic.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"
#include "ray_scene_fixture.h"
#include "raytrace/photon_balance.h"
#include "raytrace/photon_maps.h"
#include "raytrace/photon_progress.h"
#include "raytrace/photon_records.h"
#include "render/render_buffers.h"
#include "render/render_progress.h"
#include "ui/language_text.h"
#include "ui/standard_texts.h"

namespace ray_geometry_test {
namespace {

constexpr int Lamp = 4999;

// What the form showed at one pump of the window system.
struct Seen {
    bool form = false;
    std::string caption, status;
};

class PhotonBuildFormTest : public RayScene {
protected:
    void SetUp() override {
        RayScene::SetUp();
        host_ = std::make_unique<plat::HeadlessHost>(1024, 768);
        LanguageFilePath = ":gb";
        BuildLanguageIndex();
        ReadLanguageSection(130, 1, 5);
        StandardButtonText2 = LanguageLine[2];
        CharWidth = 9, CharHeight = 15;
        RenderWindowOpen = 0, RenderWindowHandle = 0;
        PhotonMapOn = 1, PhotonMapIllumination = 1, CausticPhotonMapOn = 0;
        PhotonMapPoolNo = CausticPhotonMapPoolNo = 50;
        PhotonMapsBuilt = 0;
        GlobalGatherRadius = 0;
        plat::SetMessageBoxHook([this](const plat::MessageBoxSpec& spec) -> std::optional<int> {
            asked_.push_back(spec.text);
            countAtQuestion_ = GlobalPhotonCount;
            seenAtQuestion_ = seen_.size();
            statusAtQuestion_ = plat::GetControlText(plat::FindWindowByName("PhotonProgressLabel"));
            return spec.results.at(answer_);
        });
        // Every key message the pump hands over notes what the form shows at that moment.
        plat::SetKeyPreview([this](int msg, int, bool&) {
            if (msg != plat::kMsgKeyDown) return;
            Seen s;
            if (const plat::WindowId form = plat::FindWindowByName("PhotonProgress")) {
                s.form = true;
                s.caption = plat::GetTitle(form);
                s.status = plat::GetControlText(plat::FindWindowByName("PhotonProgressLabel"));
            }
            seen_.push_back(s);
        });
    }
    void TearDown() override {
        plat::SetMessageBoxHook(nullptr);
        plat::SetKeyPreview(nullptr);
        ClosePhotonProgress();
        ReleasePhotonMaps();
        PhotonMapsBuilt = 0;
        PhotonMapOn = PhotonMapIllumination = 0;
        PhotonMapPoolNo = CausticPhotonMapPoolNo = 0;
        CancelMark.clear();
        host_.reset();
    }

    // A white wall facing the camera, 30 units behind a white point light of range 1000.
    int WallAndLamp(int photons) {
        const int wall = Square(-30, 30, -30, 30, 40);
        Colour(wall, 1, 1, 1);
        lighting_test::ListLight(Lamp, 2, {1, 1, 1});
        ObjectName[Lamp] = "Lamp";
        LightRecordTable[Lamp].PhotonCount = photons;
        LightRecordTable[Lamp].PhotonEnergyCorrection = LightRecordTable[Lamp].CausticEnergyCorrection = 1;
        LightPosition(Lamp, 0) = 0, LightPosition(Lamp, 1) = 0, LightPosition(Lamp, 2) = 10;
        return wall;
    }
    // Keys pressed while the picture is made, each handed over at one pump.
    void PressKeys(int n) {
        for (int i = 0; i < n; ++i) host_->Key(plat::vk::Shift);
    }
    static bool Balanced(const std::vector<PhotonRecord>& map, int count) {
        for (int i = 0; i < count; ++i)
            if (map[static_cast<std::size_t>(i)].Flags != 0) return true;
        return false;
    }

    std::unique_ptr<plat::HeadlessHost> host_;
    std::vector<std::string> asked_;
    int answer_ = 1;
    int countAtQuestion_ = -1;
    std::size_t seenAtQuestion_ = 0;
    std::string statusAtQuestion_;
    std::vector<Seen> seen_;
};

TEST_F(PhotonBuildFormTest, CancelWhileALightShootsStopsAtTheNextAttemptAndTracesNoPicture) {
    WallAndLamp(40000);
    // Left alone, the lamp fills the map, which is balanced, and the picture is traced.
    Render();
    const int full = GlobalPhotonCount;
    ASSERT_GT(full, 2000);
    EXPECT_TRUE(Balanced(GlobalPhotonMap, full));
    EXPECT_GT(GlobalGatherRadius, 0);
    EXPECT_GT(Pixel(80, 60, 0), 0);
    EXPECT_TRUE(asked_.empty());
    ReleasePhotonMaps();
    PhotonMapsBuilt = 0;
    GlobalGatherRadius = 0;
    ImageBuffer.assign(ImageBuffer.size(), 0);

    // The form opens where it opened before: the user clicks its Cancel button and stops.
    ShowPhotonProgress("");
    const plat::WindowId button = plat::FindWindowByName("PhotonProgressCancel");
    ASSERT_NE(button, 0u);
    const plat::Point at = plat::ClientToScreen(button, {10, 8});
    ClosePhotonProgress();
    host_->Click(at.x, at.y);
    PressKeys(4);
    Render();
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0], "\nStop rendering?");
    EXPECT_EQ(statusAtQuestion_, "Shooting 40000 photons from Lamp");
    EXPECT_EQ(CancelMark, "Q");
    // Not one photon after the answer; nothing balanced, no gather radius, no picture.
    EXPECT_EQ(GlobalPhotonCount, countAtQuestion_);
    EXPECT_LT(GlobalPhotonCount, full);
    // The shooting pumped no more: the keys pressed later found the form gone.
    for (std::size_t i = seenAtQuestion_; i < seen_.size(); ++i) EXPECT_FALSE(seen_[i].form) << i;
    EXPECT_FALSE(Balanced(GlobalPhotonMap, GlobalPhotonCount));
    EXPECT_EQ(GlobalGatherRadius, 0);
    EXPECT_EQ(Pixel(80, 60, 0), 0);
    EXPECT_EQ(plat::FindWindowByName("PhotonProgress"), 0u);
}

// Two lamps shot side by side and stopped from the form keep what one thread keeps at a stop: the
// photons stored up to the refresh at which the question came, in the same order, none after
// the answer, and no tree. (Which refresh takes the click is up to the window system's timing.)
TEST_F(PhotonBuildFormTest, CancelStopsLampsShotSideBySideAsOneThreadStops) {
    struct Stopped {
        std::vector<PhotonRecord> global;
        int countAtQuestion;
        std::string status;
    };
    const auto stoppedOn = [this](const char* threads) {
        RayScene::SetUp();
        PhotonMapOn = 1, PhotonMapIllumination = 1, CausticPhotonMapOn = 0;
        PhotonMapPoolNo = CausticPhotonMapPoolNo = 50;
        LightCount = 0;
        WallAndLamp(5000);
        lighting_test::ListLight(Lamp - 1, 2, {1, 1, 1});
        ObjectName[Lamp - 1] = "Lamp2";
        LightRecordTable[Lamp - 1] = LightRecordTable[Lamp];
        LightRecordTable[Lamp - 1].PhotonCount = 40000;
        LightPosition(Lamp - 1, 0) = 5, LightPosition(Lamp - 1, 1) = 0, LightPosition(Lamp - 1, 2) = 10;
        // The lamp of 40000 photons shoots first and is stopped before the other starts.
        std::swap(LightList[1], LightList[2]);
        ReleasePhotonMaps();
        PhotonMapsBuilt = 0;
        CancelMark.clear();
        asked_.clear();
        setenv("QUORVANE_RENDER_THREADS", threads, 1);
        ShowPhotonProgress("");
        const plat::Point at = plat::ClientToScreen(plat::FindWindowByName("PhotonProgressCancel"), {10, 8});
        ClosePhotonProgress();
        PressKeys(5);
        host_->Click(at.x, at.y);
        PressKeys(4);
        Render();
        unsetenv("QUORVANE_RENDER_THREADS");
        host_->RunUntilIdle();
        EXPECT_EQ(asked_.size(), 1u) << threads;
        EXPECT_EQ(CancelMark, "Q") << threads;
        EXPECT_FALSE(Balanced(GlobalPhotonMap, GlobalPhotonCount)) << threads;
        return Stopped{{GlobalPhotonMap.begin(), GlobalPhotonMap.begin() + GlobalPhotonCount}, countAtQuestion_,
                       statusAtQuestion_};
    };
    const Stopped one = stoppedOn("1"), several = stoppedOn("4");
    for (const Stopped* s : {&one, &several}) {
        EXPECT_EQ(s->status, "Shooting 40000 photons from Lamp2");
        EXPECT_EQ(static_cast<int>(s->global.size()), s->countAtQuestion) << "nothing stored after the answer";
        EXPECT_GT(s->countAtQuestion, 1000);
    }
    const std::size_t shared = std::min(one.global.size(), several.global.size());
    EXPECT_EQ(std::memcmp(several.global.data(), one.global.data(), shared * sizeof(PhotonRecord)), 0);
}

// The photon pass takes a minute, the rows take no time at all: the render window's elapsed
// time shows the minute, and the estimate made at the first rows leaves nothing to wait for.
TEST_F(PhotonBuildFormTest, TheRemainingTimeIsEstimatedFromTheRowsNotFromThePhotonPass) {
    WallAndLamp(10000);
    plat::SetTestClock(true, 5000);
    bool passTimed = false;
    plat::SetKeyPreview([&passTimed](int msg, int, bool&) {
        if (msg != plat::kMsgKeyDown || passTimed || plat::FindWindowByName("PhotonProgress") == 0) return;
        plat::AdvanceTestClock(60000);
        passTimed = true;
    });
    ResetRenderProgress();
    PressKeys(3);
    Render();
    plat::SetTestClock(false);
    ASSERT_TRUE(passTimed);
    ASSERT_GT(GlobalPhotonCount, 10);
    EXPECT_GT(ProgressRow, 1);
    EXPECT_EQ(RenderElapsed, 60000);
    EXPECT_EQ(RenderRemaining, 0);
    EXPECT_EQ(EstimateSkippedTime, 0);  // the next frame counts this pass as part of its cost
}

// Stopped from the form after a minute of shooting, the picture ends with the minute in the
// render window's elapsed time, not with no time spent.
TEST_F(PhotonBuildFormTest, APictureStoppedInThePhotonPassShowsTheTimeItTook) {
    WallAndLamp(40000);
    ShowPhotonProgress("");
    const plat::Point at = plat::ClientToScreen(plat::FindWindowByName("PhotonProgressCancel"), {10, 8});
    ClosePhotonProgress();
    plat::SetTestClock(true, 5000);
    plat::SetKeyPreview([](int msg, int, bool&) {
        if (msg == plat::kMsgKeyDown && plat::FindWindowByName("PhotonProgress") != 0) plat::AdvanceTestClock(30000);
    });
    ResetRenderProgress();
    PressKeys(2);
    host_->Click(at.x, at.y);
    Render();
    plat::SetTestClock(false);
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(CancelMark, "Q");
    EXPECT_EQ(Pixel(80, 60, 0), 0);  // nothing traced
    EXPECT_EQ(RenderElapsed, 60000);
}

// The status line names the lamp's photon target, then its caustic phase, in either language,
// each with single blanks between its words.
TEST_F(PhotonBuildFormTest, TheStatusLineReadsWellInBothPhases) {
    struct Case {
        const char* language;
        const char* shooting;
        const char* caustic;
    } cases[] = {
        {":gb", "Shooting 10000 photons from Lamp", "Shooting Caustic photons from Lamp"},
        {":de", "Aussenden von 10000 Photonen aus Lamp", "Aussenden von Caustic Photonen aus Lamp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        LanguageFilePath = c.language;
        BuildLanguageIndex();
        const int wall = WallAndLamp(10000);
        ObjectRecordTable[wall].CausticFocus = 1;
        CausticPhotonMapOn = 1;
        LightRecordTable[Lamp].CausticPhotons = 1;
        LightRecordTable[Lamp].CausticPhotonFactor = 2;
        seen_.clear();
        PressKeys(16);
        Render();
        host_->RunUntilIdle();
        std::vector<std::string> statuses;
        for (const Seen& s : seen_)
            if (s.form && (statuses.empty() || statuses.back() != s.status)) statuses.push_back(s.status);
        EXPECT_NE(std::find(statuses.begin(), statuses.end(), c.shooting), statuses.end());
        EXPECT_NE(std::find(statuses.begin(), statuses.end(), c.caustic), statuses.end());
        for (const std::string& s : statuses) EXPECT_EQ(s.find("  "), std::string::npos) << s;
        ReleasePhotonMaps();
        PhotonMapsBuilt = 0;
    }
    LanguageFilePath = ":gb";
    BuildLanguageIndex();
}

TEST_F(PhotonBuildFormTest, GoingOnAfterCancelShootsEveryPhoton) {
    WallAndLamp(40000);
    Render();
    const int full = GlobalPhotonCount;
    ReleasePhotonMaps();
    PhotonMapsBuilt = 0;
    ShowPhotonProgress("");
    const plat::Point at = plat::ClientToScreen(plat::FindWindowByName("PhotonProgressCancel"), {10, 8});
    ClosePhotonProgress();
    answer_ = 0;
    host_->Click(at.x, at.y);
    Render();
    EXPECT_EQ(asked_.size(), 1u);
    EXPECT_TRUE(CancelMark.empty());
    EXPECT_EQ(GlobalPhotonCount, full);
    EXPECT_GT(Pixel(80, 60, 0), 0);
}

TEST_F(PhotonBuildFormTest, OnlyAnAmbientLightShowsTheFormWithNoLightListed) {
    const int wall = Square(-30, 30, -30, 30, 40);
    Colour(wall, 1, 1, 1);
    PressKeys(3);
    Render();
    ASSERT_FALSE(seen_.empty());
    EXPECT_TRUE(seen_[0].form);
    EXPECT_EQ(seen_[0].caption, "Photon maps");
    EXPECT_EQ(seen_[0].status, "");
    for (const Seen& s : seen_) EXPECT_EQ(s.status.find("photons from"), std::string::npos) << s.status;
    EXPECT_EQ(GlobalPhotonCount, 0);
    EXPECT_EQ(CausticPhotonCount, 0);
    EXPECT_TRUE(CancelMark.empty());
    EXPECT_EQ(plat::FindWindowByName("PhotonProgress"), 0u);
    // The picture is traced all the same: the wall in the ambient light.
    EXPECT_EQ(Pixel(80, 60, 0), 255);
}

TEST_F(PhotonBuildFormTest, NothingForPhotonsToLandOnShowsNoForm) {
    struct Case {
        const char* what;
        bool wall, plane, wallOutOfPhotonMap;
    } cases[] = {
        {"no object", false, false, false},
        {"only a plane", false, true, false},
        {"only an object kept out of the photon map", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RayScene::SetUp();
        PhotonMapOn = 1, PhotonMapIllumination = 1;
        seen_.clear();
        if (c.wall) {
            const int wall = Square(-30, 30, -30, 30, 40);
            ObjectRecordTable[wall].NoPhotonMap = c.wallOutOfPhotonMap ? 1 : 0;
        }
        if (c.plane) PlaneAt(-20);
        LightCount = 0;
        lighting_test::ListLight(Lamp, 2, {1, 1, 1});
        ObjectName[Lamp] = "Lamp";
        LightRecordTable[Lamp].PhotonCount = 10000;
        PhotonMapsBuilt = 0;
        PressKeys(1);
        Render();
        // Opening the form pumps once, which would have handed the key over while it was up.
        for (const Seen& s : seen_) EXPECT_FALSE(s.form);
        EXPECT_TRUE(PhotonMapsBuilt & 1);
        EXPECT_EQ(GlobalPhotonCount, 0);
        EXPECT_TRUE(CancelMark.empty());
        ReleasePhotonMaps();
        host_->RunUntilIdle();
    }
}

}  // namespace
}  // namespace ray_geometry_test
