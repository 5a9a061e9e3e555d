// The file commands, dropped files, the path check of the writers and clearing the scene.
#include "project/file_commands.h"

#include <algorithm>
#include <cstdio>

#include "animation/track_services.h"
#include "environment/light_defaults.h"
#include "model/object_columns.h"
#include "model/call_record.h"
#include "model/capacity.h"
#include "model/program_paths.h"
#include "model/scene_tables.h"
#include "platform/sys/paths.h"
#include "project/project_state.h"
#include "shell/command_ids.h"
#include "shell/tree_rows.h"
#include "shell/viewport_redraw.h"
#include "tools/tool_services.h"
#include "ui/messages.h"

namespace {

bool NamesAFolder(const std::string& path) {
    return path.empty() || path == "\\" || path.back() == '\\' || path.back() == '/';
}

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

std::int32_t CheckFilePath(const std::string& path, bool refuseReadOnly, bool testCreate) {
    if (NamesAFolder(path)) return 0;
    try {
        if (refuseReadOnly && plat::IsRegularFile(path) && plat::IsWriteProtected(path)) {
            QueueReadOnlyFileMessage(path);
            return 0;
        }
        if (testCreate) {
            std::FILE* f = std::fopen(plat::ResolvePath(path).c_str(), "ab");
            if (!f) {
                QueueBadPathMessage(path);
                return 0;
            }
            std::fclose(f);
        }
    } catch (...) {
        QueueBadPathMessage(path);
        return 0;
    }
    return 1;
}

// Stand-in: empties the tables the default scene fills; lacks the pools' contents and the
// animation columns of the scene files.
void ClearScene() {
    ObjectCount = 0;
    LightCount = 0;
    CameraObject = 0;
    BackgroundObject = 0;
    std::fill(ObjectName.begin(), ObjectName.end(), std::string());
    ObjectVisible.Fill(0);
    ObjectSelected.Fill(0);
    std::fill(CurrentObject.begin(), CurrentObject.end(), 0);
    ClearTreeRows();
    EnsureMeshCapacity(-1, 0);
    EnsureAnimationKeyCapacity(50, 20, 0, true);
    CurrentFrame = 0;
    SetAllViewportsDirty(true);
    PostPaintToDirtyViewports();
    SceneNeedsFileName = 255;
    SceneModified = 0;
    ObjectGroup = 1;
}
