#pragma once
// The file dialogs of the program: the project and model files (open, merge, save, export),
// the project library, the libraries and editors with their own file types, pictures to read
// and pictures or videos to write. Each routine builds the filter list, the start file and the
// extension chosen in advance, shows the platform's dialog for the owner window and leaves the
// chosen path in CurrentFilePath (empty when cancelled).
//
// Owner windows are given by number: 1 the main window, 3 the profile editor, 4 and 5 the
// dialog windows, 6 the render window, 8 the nested dialog window; any other number shows no
// dialog and leaves the start file in CurrentFilePath. Paths treat "/" like "\".
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/dialogs_file.h"

inline std::string LastImagePath;        // the picture chosen last in the picture dialog
inline std::string LastImageExtension;   // its last three characters
inline std::string LastPictureOutputPath;
inline std::string LastVideoOutputPath;

// kind 0 open, 1 save, 2 folder (a save dialog proposing the name "path" in the start folder).
// The start file is ProjectFilePath with its extension replaced by `extension`.
void ChooseLibraryFile(std::int16_t window, std::int16_t kind, const std::string& extension,
                       const std::string& caption);
// Projects and models to open or merge, starting at the most recent project.
void ChooseSceneFileToOpen(std::int16_t window, const std::string& caption);
// A project file in the project library; the extension is forced to "qvo" and the path is kept
// in ProjectLibraryFolder (emptied when the path is refused). The caller makes it the current
// project once it is written.
void ChooseProjectLibraryFile(std::int16_t window, const std::string& caption);
// Projects and exports to save; the caller makes the path the current project once the file
// is written.
void ChooseSceneFileToSave(std::int16_t window, const std::string& caption);
// A picture to read; remembers the choice (a cancel forgets it).
void ChooseImageFile(std::int16_t window, const std::string& caption);
// A picture (video false) or an AVI video to write.
void ChooseOutputFile(std::int16_t window, const std::string& caption, bool video);

// Moves the first of pairs 2..count whose pattern equals `pattern` (without case) to the front,
// the pairs before it one place down; the list is unchanged when none matches.
void MoveFilterToFront(int count, const std::string& pattern, std::vector<plat::FileFilter>& filters);

// The start path with its extension replaced: kept when it already ends in the extension;
// otherwise the text after the last "." of the file name becomes the extension, or "." and the
// extension are appended to a name without one.
std::string ReplaceFileExtension(const std::string& path, const std::string& extension);
// The text after the last "\" or "/" (the whole text without one).
std::string FileNameOfPath(const std::string& path);
// Makes the path the current project: recent projects, ProjectName, title, settings.
void MakeCurrentProject(const std::string& path);
