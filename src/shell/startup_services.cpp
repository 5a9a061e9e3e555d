#include "shell/startup_services.h"

#include "model/program_paths.h"
#include "platform/sys/paths.h"
#include "ui/messages.h"

void ReadSystemColors() {}

void LoadSettingsFile() {
    if (!plat::IsRegularFile(SettingsFile)) QueueSettingsFileMessage();
}

void LoadPrimitiveBitmaps() {}

void LoadObjectSelectBitmaps() {}

void ShowSplashWindow() {}

void CreateMainWindows(int mode) {}

void RunMainModeLoop() {}
