// Stand-in of the start-up step that later shell work replaces: the settings file.
#include "shell/startup_services.h"

#include "model/program_paths.h"
#include "platform/sys/paths.h"
#include "ui/messages.h"

// Stand-in: lacks the reading of the settings file; only its absence is reported.
void LoadSettingsFile() {
    if (!plat::IsRegularFile(SettingsFile)) QueueSettingsFileMessage();
}
