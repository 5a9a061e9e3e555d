#pragma once
// The material file (".MAT"): one object's material as a text file of the line layer
// (project/line_layer.h). After the header ("BRVK3D-MATERIAL", "VERSION", the version, "DATE",
// the date) comes an 80 x 60 thumbnail of the editor's last preview, then the material block
// exactly as project files write it, then ">EOF".
#include <string>

inline constexpr const char* MaterialFileMagic = "BRVK3D-MATERIAL";
inline constexpr int MaterialThumbWidth = 80;
inline constexpr int MaterialThumbHeight = 60;

// Writes the material of object n to CurrentFilePath. `saved` is set once the path has passed
// its check (an existing write-protected file is refused with message 244) and the writing began.
// The thumbnail is the preview picture (PreviewBuffer) scaled to 80 x 60 and sharpened; when
// either step fails it is left out with message 203. The file replaces an existing one only when
// it was written whole: a write that fails (the disk budget ran out) leaves the old file as it
// was and queues message 143 naming the file.
void SaveMaterialFile(int n, bool& saved);

// Opens the material file on channel 1 and checks the whole of it before anything changes: the
// header, every typed block and the thumbnail lying inside the file, every value readable and
// the file's own ">EOF" line present. The file is read once into a spare object slot for that,
// so that the check and the read follow the same keys. True: the file stays open, positioned at
// the line after the date, for ReadMaterialFileBody. False: the file is closed, message 142
// (line 4) naming the file is queued and nothing has changed.
bool OpenCheckedMaterialFile(const std::string& path, int n);
// Resets object n's material to the new-object defaults (its light values kept, its anchor
// texts cleared) and reads the checked file's material into it; closes the file.
void ReadMaterialFileBody(int n);
