#pragma once
// The program's folder and the paths built from it at start-up, the language
// and version, and the file named on the command line.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/draw_bitmap.h"  // IconFolder, folder + "ICONS\"

inline std::string LanguageCode;        // "GB" English, "D" German
inline std::string ProgramVersionText;  // written after "VERSION" in every file

inline std::string ProgramFolderPath;  // the program's folder, ending in a separator
inline std::string HelpFile;           // folder + "QVRN.CHM"
inline std::string SettingsFile;       // folder + "QVRN.INI"
inline std::vector<std::string> BitmapSearchPaths = std::vector<std::string>(5);  // [0..4]
inline std::string ParticleFolder;      // folder + "PARTICLE\*.*"
inline std::string ProjectName;         // "Project1.qvo"
inline std::string DefaultProjectPath;  // folder + "PROJECTS\" + ProjectName
inline std::string ProjectFilePath;     // folder + "*.*": where the first file dialog starts
inline std::string SplashPictureName;   // ":ridizu01"
// 1: the snapshot files and other temporary files go to TempFolder; 0: to the
// platform's temporary folder.
inline std::int32_t TempFolderMode = 0;
inline std::string TempFolder;  // folder + "TEMP\\" until the settings change it

// The file named on the command line: the argument text trimmed, every double
// quote removed; pending (255) only when such a file exists.
inline std::string DroppedFilePath;
inline std::uint8_t DroppedFilePending = 0;

// Takes the command line's argument text into DroppedFilePath and sets
// DroppedFilePending.
void TakeCommandLineFile(const std::string& argumentText);

// Sets the folder and every path built from it (the folder ends in a separator).
void BuildProgramPaths(const std::string& folder);
