#pragma once
// A scratch folder with a frame cache of numbered frames, the save dialogs answered as a user
// answers them, and the limit on file size that makes a disk run full at a chosen byte.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "../external_tools.h"
#include "../project/project_test_support.h"
#include "animation/animation_settings.h"
#include "platform/host/headless.h"
#include "platform/ui/controls_edit.h"
#include "platform/ui/dialogs_common.h"
#include "platform/ui/keys.h"
#include "render/frame_cache.h"
#include "render/render_buffers.h"
#include "render/render_settings.h"
#include "render/render_window.h"

namespace qvtest {

// The byte of frame k at pixel (x, y), channel c: every frame, row and channel tell apart.
inline std::uint8_t FrameByte(int k, int x, int y, int c) {
    return static_cast<std::uint8_t>(k * 37 + x * 11 + y * 7 + c * 101);
}

inline std::vector<std::uint8_t> FramePicture(int k, int w, int h) {
    std::vector<std::uint8_t> p(static_cast<std::size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) p[(static_cast<std::size_t>(y) * w + x) * 3 + c] = FrameByte(k, x, y, c);
    return p;
}

// Files written by this process stop growing at `bytes` (a disk that runs full there); the
// limit goes when the guard does.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::int64_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldSignal_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit r = old_;
        r.rlim_cur = static_cast<rlim_t>(bytes);
        ::setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::signal(SIGXFSZ, oldSignal_);
    }

private:
    rlimit old_{};
    sighandler_t oldSignal_{};
};

class RenderOutputTest : public ::testing::Test, public ProjectFolderTest {
protected:
    void SetUp() override {
        // Every line of the imaging message names its section, whichever error chose the line.
        std::string text;
        for (int n : {143, 203, 244, 245}) {
            text += "#" + std::to_string(n) + "\n";
            for (int line = 1; line <= (n == 203 ? 11 : 1); ++line) text += "'" + std::to_string(n) + ".1'\n";
        }
        WriteBytes(Dir() / "texts.txt", text + "EOF\n");
        BuildLanguageIndex();
        MessageState = 0;
    }
    void TearDown() override {
        PlaybackPlaying = 0;
        DeleteFrameCache();
        ImageBuffer.clear();
        RenderWindowImageWidth = RenderWindowImageHeight = 0;
        FieldRenderingActive = 0;
        FieldDominance = 0;
        PlaybackFrame = 0;
        PlaybackFilePosition = 0;
    }
    // A cache of n frames of w x h made as an animation render makes it, frame k holding
    // FramePicture(k).
    void MakeCache(int w, int h, int n, double fps = 25) {
        ImageWidth = RenderWindowImageWidth = w;
        ImageHeight = RenderWindowImageHeight = h;
        ImageBuffer.assign(static_cast<std::size_t>(w) * h * 3, 0);
        AnimStartFrame = 1;
        AnimEndFrame = n;
        ASSERT_TRUE(CreateFrameCache());
        for (int k = 1; k <= n; ++k) {
            ImageBuffer = FramePicture(k, w, h);
            AppendFrameToCache();
            ASSERT_EQ(MessageState, 0u);
        }
        CachedFramesPerSecond = fps;
        CachedFrameInterval = 1 / fps;
        AnimationNotSaved = 255;
        ImageBuffer.assign(ImageBuffer.size(), 0);
    }
    // Runs the command; when its save dialog shows, types the name (a path in the test's
    // folder) and presses Enter (and Y when the dialog asks to replace a file of that name),
    // or Esc for an empty name. Returns whether a dialog showed.
    bool RunAnswering(const std::function<void()>& command, const std::string& name) {
        bool shown = false;
        const bool replaces = !name.empty() && std::filesystem::exists(Path(name));
        host_.SetIdleHandler([&] {
            if (!plat::ActiveCommonDialog()) return;
            host_.SetIdleHandler(nullptr);
            shown = true;
            if (name.empty()) {
                host_.Key(plat::vk::Escape, 27);
                return;
            }
            host_.KeyWith(plat::kCtrlBit, plat::vk::KeyA);
            host_.Type(Path(name));
            host_.Key(plat::vk::Return, 13);
            if (replaces) host_.Key(plat::vk::KeyA + 'Y' - 'A', 'y');
        });
        command();
        host_.SetIdleHandler(nullptr);
        return shown;
    }
    plat::HeadlessHost host_{1280, 1024};
};

}  // namespace qvtest
