// Stand-ins of the start-up steps that later shell work replaces: the settings file and the
// byte colours derived after reading it.
#include "shell/startup_services.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "model/program_paths.h"
#include "platform/sys/paths.h"
#include "shell/shell_state.h"
#include "ui/messages.h"
#include "viewport/viewport_draw.h"

// Stand-in: lacks the reading of the settings file; only its absence is reported.
void LoadSettingsFile() {
    if (!plat::IsRegularFile(SettingsFile)) QueueSettingsFileMessage();
}

// Stand-in: derives the background only.
void DeriveViewportByteColors() {
    auto byte = [](double v) { return static_cast<std::uint8_t>(std::clamp(std::floor(v * 255 + 0.5), 0.0, 255.0)); };
    ViewportBackgroundRed = byte(ViewportColors(4, 1));
    ViewportBackgroundGreen = byte(ViewportColors(4, 2));
    ViewportBackgroundBlue = byte(ViewportColors(4, 3));
}
