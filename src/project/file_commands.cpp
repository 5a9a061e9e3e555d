// The file commands and dropped files.
#include "project/file_commands.h"

#include <algorithm>
#include <cctype>

#include "exchange/exchange_formats.h"
#include "materials/library_settings.h"
#include "model/program_paths.h"
#include "model/scene_tables.h"
#include "platform/sys/paths.h"
#include "platform/ui/message_box.h"
#include "project/file_dialogs.h"
#include "project/path_checks.h"
#include "project/project_file.h"
#include "project/project_state.h"
#include "render/render_window.h"
#include "shell/command_ids.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"
#include "ui/language_text.h"
#include "ui/messages.h"

namespace {

enum class Format { None, Project, Dxf, Raw, Studio3ds, Vrml, DirectX };

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Open and Merge go by the last three characters of the path.
Format OpenFormat(const std::string& path) {
    const std::string e = Upper(path.size() >= 3 ? path.substr(path.size() - 3) : path);
    if (e == "QVO") return Format::Project;
    if (e == "DXF") return Format::Dxf;
    if (e == "RAW") return Format::Raw;
    if (e == "3DS") return Format::Studio3ds;
    return Format::None;
}

// The saves go by the text after the last ".", so that the one-letter "X" is found.
Format SaveFormat(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    const std::string e = dot == std::string::npos ? std::string() : Upper(path.substr(dot + 1));
    if (e == "QVO") return Format::Project;
    if (e == "DXF") return Format::Dxf;
    if (e == "RAW") return Format::Raw;
    if (e == "3DS") return Format::Studio3ds;
    if (e == "WRL") return Format::Vrml;
    if (e == "X") return Format::DirectX;
    return Format::None;
}

std::string WithLineBreaks(std::string text) {
    std::replace(text.begin(), text.end(), '|', '\n');
    return text;
}

// Open over a changed scene: Yes goes on (the changes are dropped by the read).
bool DropChangesAsked() {
    ReadLanguageSection(279, 1, 2);
    MoveRenderWindowAside();
    const std::string text = LanguageLine[1] + "'" + ProjectName + "'" + " \n" + LanguageLine[2];
    return plat::MessageBox(MainWindow, WithLineBreaks(text), ProgramTitle, plat::BoxButtons::YesNo,
                            plat::BoxIcon::Warning) == plat::kIdYes;
}

bool FileToRead(const std::string& path) { return CheckFilePath(path, false, false) == 1 && plat::IsRegularFile(path); }

// True when the file was read into the scene.
bool Import(Format f) {
    switch (f) {
        case Format::Dxf:
            return RunDxfImportDialog();
        case Format::Raw:
            return RunRawImportDialog();
        case Format::Studio3ds:
            return Import3dsFile();
        default:
            return false;
    }
}

// Writes the scene, or the current group, into another program's format. An export leaves the
// project as it was: its name, title, recent list, path and modified state; only the next Save
// asks for a name again, so that it does not write into the export.
void Export(Format f, int which) {
    const std::string projectPath = ProjectFilePath;
    const std::uint8_t modified = SceneModified;
    switch (f) {
        case Format::Dxf:
            ExportDxfFile(which);
            break;
        case Format::Raw:
            ExportRawFile(which);
            break;
        case Format::Studio3ds:
            Export3dsFile(which);
            break;
        case Format::Vrml:
            RunVrmlExportDialog();
            break;
        case Format::DirectX:
            ExportDirectXFile(which);
            break;
        default:
            return;
    }
    ProjectFilePath = projectPath;
    SceneModified = modified;
    SceneNeedsFileName = 1;
}

void Save(std::int32_t id) {
    ReadLanguageSection(94, 1, 1);
    const std::string title = LanguageLine[1];
    // A name chosen in a dialog becomes the project's only once the file is written.
    bool chosen = true;
    if (ProjectLibraryOpen) {
        ChooseProjectLibraryFile(4, title);
    } else if (RecentProject.empty() || RecentProject[0].empty() || SceneNeedsFileName) {
        ChooseSceneFileToSave(1, title);
    } else {
        CurrentFilePath = RecentProject[0];
        chosen = false;
    }
    if (CheckFilePath(CurrentFilePath, true, false) != 1 || CurrentFilePath.find('.') == std::string::npos) return;
    const std::string path = CurrentFilePath;
    const int which = id == CommandSaveGroup ? 2 : 1;
    const Format f = SaveFormat(path);
    if (f == Format::Project) {
        SaveSceneFile(which);
        if (chosen && !WriteFailed && WrittenFileSize > 0) MakeCurrentProject(path);
        if (which == 2) SceneNeedsFileName = 1;
    } else if (f == Format::None) {
        QueueUnwritableTypeMessage(path);
    } else {
        Export(f, which);
    }
}

void Open() {
    ReplaceScene = 1;
    if (DroppedFilePending) {
        CurrentFilePath = DroppedFilePath;
    } else {
        ReadLanguageSection(95, 1, 1);
        ChooseSceneFileToOpen(1, LanguageLine[1]);
    }
    const std::string path = CurrentFilePath;
    if (!FileToRead(path)) return;
    const Format f = OpenFormat(path);
    if (f == Format::Project) {
        // A refused file never becomes the current project: Save would write over it.
        if (LoadSceneFile()) MakeCurrentProject(path);
    } else if (f != Format::None && Import(f)) {
        // A cancelled or refused import leaves the current project as it was.
        SceneNeedsFileName = 1;
        MakeCurrentProject(path);
    }
}

void Merge() {
    if (DroppedFilePending) {
        CurrentFilePath = DroppedFilePath;
    } else {
        ReadLanguageSection(96, 1, 1);
        ChooseSceneFileToOpen(1, LanguageLine[1]);
    }
    const std::string path = CurrentFilePath;
    if (!FileToRead(path)) return;
    const Format f = OpenFormat(path);
    if (f == Format::Project) {
        ReadLanguageSection(101, 1, 8);
        LoadSceneFile();
    } else {
        Import(f);
    }
}

}  // namespace

void RunFileCommand(std::int32_t id) {
    ReplaceScene = 0;
    if (id == CommandOpenMerge[0]) {
        if (!SceneModified || DropChangesAsked()) Open();
    } else if (id == CommandOpenMerge[1]) {
        Merge();
    } else if (id == CommandSave || id == CommandSaveAs || id == CommandSaveGroup) {
        Save(id);
    }
    ReplaceScene = 1;  // every other reader of projects replaces unless told otherwise
}

void OpenDroppedFile(const std::vector<std::string>& files) {
    if (files.empty()) return;
    DroppedFilePath = files.front();
    DroppedFilePending = 255;
    RunFileCommand(CommandOpenMerge[0]);
    DroppedFilePending = 0;
    DroppedFileOpened = 255;
}
