/*
 * Turns the command-line text into a pending file and fills the global path strings from one
 * folder by plain concatenation, which is why the folder must bring its own separator.
 */
#include "model/program_paths.h"

#include <algorithm>

#include "platform/sys/paths.h"

namespace {

std::string Trimmed(const std::string& s) {
    const auto isBlank = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t a = 0, b = s.size();
    while (a < b && isBlank(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && isBlank(static_cast<unsigned char>(s[b - 1]))) --b;
    // For blank-only input a has reached s.size(), and substr there with length 0 is a valid empty
    // string.
    return s.substr(a, b - a);
}

}  // namespace

void TakeCommandLineFile(const std::string& argumentText) {
    std::string path = Trimmed(argumentText);
    // Trimming comes first, so blanks just inside the quotes stay in the path.
    path.erase(std::remove(path.begin(), path.end(), '"'), path.end());
    DroppedFilePath = path;
    DroppedFilePending = (!path.empty() && plat::IsRegularFile(path)) ? 255 : 0;
}

void BuildProgramPaths(const std::string& folder) {
    ProgramFolderPath = folder;
    HelpFile = folder + "QVRN.CHM";
    IconFolder = folder + "ICONS\\";
    SettingsFile = folder + "QVRN.INI";
    // Drops earlier entries; slots 0..3 are filled next and slot 4 stays empty.
    BitmapSearchPaths.assign(5, std::string());
    for (int k = 0; k <= 3; ++k) BitmapSearchPaths[k] = folder + "BITMAP\\";
    ParticleFolder = folder + "PARTICLE\\*.*";
    ProjectName = "Project1.qvo";
    DefaultProjectPath = folder + "PROJECTS\\" + ProjectName;
    TempFolder = folder + "TEMP\\";
    SplashPictureName = ":ridizu01";
}
