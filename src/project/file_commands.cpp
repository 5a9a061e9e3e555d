// The file commands and dropped files.
#include "project/file_commands.h"

#include "model/call_record.h"
#include "model/program_paths.h"
#include "model/scene_tables.h"
#include "project/project_state.h"
#include "shell/command_ids.h"

namespace {

// Stand-in for the project writer: the "save" goes to StandInSavePath.
void StandInSave() {
    CurrentFilePath = StandInSavePath;
    if (CurrentFilePath.empty() || !StandInSaveSucceeds) return;
    SceneModified = 0;
    SceneNeedsFileName = 0;
}

}  // namespace

void RunFileCommand(std::int32_t id) {
    FileCommandLog.push_back(id);
    RecordStandInCall("RunFileCommand", id);
    if (id == CommandSave || id == CommandSaveAs) {
        StandInSave();
    } else if (id == CommandOpenMerge[0] || id == CommandOpenMerge[1]) {
        if (DroppedFilePending) CurrentFilePath = DroppedFilePath;
    }
}

void OpenDroppedFile(const std::vector<std::string>& files) {
    if (files.empty()) return;
    DroppedFilePath = files.front();  // the whole path, however long
    DroppedFilePending = 255;
    RunFileCommand(CommandOpenMerge[0]);
    DroppedFilePending = 0;
    DroppedFileOpened = 255;
}
