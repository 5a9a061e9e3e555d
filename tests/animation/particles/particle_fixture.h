/*
 * Builds and clears the global state that particle tests share: scene, particle tables, animation
 * range, message queue, clock and message box hook, with a scratch folder on disk. SetUp rebuilds
 * that state before a test body, and TearDown removes the hooks, counts and folder after it. A
 * routine that opens a file dialog is run through a helper that answers it from the host's idle
 * handler. The free functions turn files and system slots into strings, so a test can compare them
 * whole. A derived fixture has to call the base SetUp before its own changes, because the base
 * resets the tables.
 */
#pragma once
// Particle systems over a small scene: the program's own language text, fresh particle tables,
// a scratch folder, and the dialog host that answers the file dialogs with a path.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../../model/object_scene.h"
#include "animation/animation_defaults.h"
#include "animation/animation_settings.h"
#include "animation/particle_simulation.h"
#include "animation/particle_tables.h"
#include "platform/host/headless.h"
#include "platform/sys/clock.h"
#include "platform/sys/disk.h"
#include "platform/sys/paths.h"
#include "platform/ui/dialogs_common.h"
#include "platform/ui/dialogs_file.h"
#include "platform/ui/keys.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"
#include "project/line_layer.h"
#include "render/animation_render.h"
#include "ui/language_text.h"
#include "ui/messages.h"

namespace particle_test {

namespace fs = std::filesystem;

// Binary mode keeps line ends as they are on disk. A file that cannot be opened reads as an empty
// string, so it looks the same as an empty file.
inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces what the file held. The stream is a temporary, so it is flushed and closed when the
// statement ends and the file can be read back at once.
inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Lines as the line layer writes them: LF then CR after each.
inline std::string Lines(const std::vector<std::string>& lines) {
    // For example {"a", "b"} gives "a\n\rb\n\r"; an empty list gives an empty string.
    std::string s;
    for (const std::string& l : lines) s += l + "\n\r";
    return s;
}

// Every value of system slot s, the reference object included, as text to compare.
inline std::vector<std::string> SystemValues(int s) {
    std::vector<std::string> v;
    const auto n = static_cast<std::size_t>(s);
    // Each entry carries its name, so a failed comparison of two lists shows which value differs.
    auto add = [&](const char* name, auto value) {
        std::ostringstream o;
        // 17 significant digits tell any two different doubles apart, so equal text means equal
        // values.
        o.precision(17);
        // The unary plus promotes byte-sized values to int; without it the stream would print them
        // as characters.
        o << name << "=" << +value;
        v.push_back(o.str());
    };
    auto add3 = [&](const char* name, const ParticleTriple& t) {
        std::ostringstream o;
        o.precision(17);
        o << name << "=" << t[0] << ";" << t[1] << ";" << t[2];
        v.push_back(o.str());
    };
    v.push_back("name=" + ParticleSystemName[n]);
    v.push_back("text=" + ParticleSystemText[n]);
    add("ref", ParticleRefObject[n]);
    add("no", ParticleNo[n]), add("noV", ParticleNoVar[n]);
    add("start", ParticleStartFrame[n]), add("end", ParticleEndFrame[n]);
    add("every", ParticleGenEveryNFrame[n]), add("everyV", ParticleGenEveryNFrameVar[n]);
    add("over", ParticleGenOverNFrame[n]), add("overV", ParticleGenOverNFrameVar[n]);
    add("life", ParticleLifetime[n]), add("lifeV", ParticleLifetimeVar[n]);
    add("random", ParticleRandom[n]);
    add3("genPosition", ParticleGenPosition[n]), add3("genRotate", ParticleGenRotate[n]);
    add("genScale", ParticleGenScale[n]), add("genScaleV", ParticleGenScaleVar[n]);
    add("align", ParticleAlignToVVector[n]), add("axis", ParticleVVectorAxis[n]);
    add("angle", ParticleVVectorAngle[n]);
    add("velocity", ParticleVVectorVelocity[n]), add("velocityV", ParticleVVectorVelocityVar[n]);
    add3("rotation", ParticleRotation[n]), add3("rotationV", ParticleRotationVar[n]);
    add("follow", ParticleAddObjectMovement[n]);
    add("acceleration", ParticleAcceleration[n]), add("accelerationV", ParticleAccelerationVar[n]);
    add("aVector", ParticleAVector[n]), add("friction", ParticleFriction[n]);
    add("turbulence", ParticleTurbulenceOn[n]), add("turbulenceStrength", ParticleTurbulenceStrength[n]);
    add("whirl", ParticleWhirlwindOn[n]), add("whirlSense", ParticleWhirlwindOrientation[n]);
    add("inner", ParticleWhirlInnerVelocity[n]), add("innerV", ParticleWhirlInnerVelocityVar[n]);
    add("outer", ParticleWhirlOuterVelocity[n]), add("outerV", ParticleWhirlOuterVelocityVar[n]);
    add("fade", ParticleIntensityDecreaseOn[n]), add("decrease", ParticleIntensityDecrease[n]);
    add("decreaseV", ParticleIntensityDecreaseVar[n]), add("pulse", ParticleIntensityPulseOn[n]);
    add("collision", ParticleCollisionTestOn[n]), add("collisionMode", ParticleCollisionTestMode[n]);
    add("reflexion", ParticleReflexion[n]), add("reflexionV", ParticleReflexionVar[n]);
    return v;
}

// Gives object n an upright frame of unit axes about the centre c (objects the test scene makes
// have none).
inline void UprightFrame(int n, double cx, double cy, double cz) {
    // Points come in pairs along x, y and z, the negative end first, and point 6 is the centre.
    // About (0.5, 0.5, 0.5) the x pair is (0, 0.5, 0.5) and (1, 0.5, 0.5), so each axis has length
    // 1.
    const double points[7][3] = {{cx - 0.5, cy, cz}, {cx + 0.5, cy, cz}, {cx, cy - 0.5, cz}, {cx, cy + 0.5, cz},
                                 {cx, cy, cz - 0.5}, {cx, cy, cz + 0.5}, {cx, cy, cz}};
    for (int k = 0; k < 7; ++k)
        for (int a = 0; a < 3; ++a) ObjectFrame(n, k, a) = points[k][a];
}

class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_scene::FreshScene();
        // The path has to be set before the index is built from it.
        LanguageFilePath = ":gb";
        BuildLanguageIndex();
        AnimFrameCount = 1;
        SetAnimationEditorDefaults();
        // Slot 0 is reset too, although the systems in use are counted from 1.
        for (int s = 0; s < ParticleSlots; ++s) InitParticleSystem(s);
        // Set after the defaults so that these values stand: a range of one frame, with the
        // current frame before it.
        AnimStartFrame = 1, AnimEndFrame = 1, CurrentFrame = 0;
        ParticleObjectSerial = 0;
        // Clears the flags but keeps the table's size.
        ParticleCopyFlag.assign(ParticleCopyFlag.size(), 0);
        QueuedMessageCount = 0;
        MessageState = 0;
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir_ = fs::temp_directory_path() / ("qv_particles_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        plat::SetTestClock(true);
        // The user agrees to replace a file he chose to save over.
        plat::SetMessageBoxHook([](const plat::MessageBoxSpec& spec) -> std::optional<int> {
            // Yes is given only to a box that offers it; for other boxes the hook returns no
            // answer.
            const bool yes = std::find(spec.results.begin(), spec.results.end(), plat::kIdYes) != spec.results.end();
            return yes ? std::optional<int>(plat::kIdYes) : std::nullopt;
        });
    }
    void TearDown() override {
        // Channel 1 is closed before the folder is removed, in case a test left a file open there.
        CloseFileChannel(1);
        plat::ClearFreeDiskSpaceOverride();
        plat::SetTestClock(false);
        plat::SetMessageBoxHook(nullptr);
        ParticleSystemCount = 0;
        LiveParticleCount = 0;
        QueuedMessageCount = 0;
        // With an error code remove_all reports a failure here instead of throwing out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // Runs the routine; its file dialog is answered with `path` (Esc when empty).
    void WithDialogAnswer(const std::string& path, const std::function<void()>& routine) {
        dialogs_ = 0;
        host_.SetIdleHandler([&] {
            // The handler also runs while no dialog is open; it then waits for a later call.
            if (!plat::ActiveCommonDialog()) return;
            ++dialogs_;
            dialogTitle_ = plat::GetTitle(plat::ActiveCommonDialog());
            // The handler takes itself off, so one call answers a single dialog and dialogs_ ends
            // as 0 or 1.
            host_.SetIdleHandler(nullptr);
            if (path.empty()) {
                host_.Key(plat::vk::Escape, 27);
                return;
            }
            // Ctrl+A selects the text already in the field, so the typed path replaces it instead
            // of being added to it.
            host_.KeyWith(plat::kCtrlBit, plat::vk::KeyA);
            host_.Type(path);
            host_.Key(plat::vk::Return, 13);
        });
        routine();
        // Needed when the routine opened no dialog: the handler refers to this call's arguments
        // and must not outlive it.
        host_.SetIdleHandler(nullptr);
    }
    // Messages count from 1; an index above the count gives an empty string, so a test can compare
    // without checking the count first.
    std::string QueuedText(int i) const {
        return i <= QueuedMessageCount ? QueuedMessage[static_cast<std::size_t>(i)] : "";
    }

    plat::HeadlessHost host_{1280, 1024};
    fs::path dir_;
    int dialogs_ = 0;
    std::string dialogTitle_;
};

}  // namespace particle_test
