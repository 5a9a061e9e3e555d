#pragma once
// The project file (".QVO"): the whole scene or one object group, written in the newest form
// and read in all three, replacing the scene or merging into it. The undo stack writes and
// reads its full snapshots through the same two routines in the undo form.
#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* ProjectFileMagic = "BRVK3D-QV-BIN010";
// The thumbnail at the head of a project file (ProjectThumbnail holds the opened one).
inline constexpr int ThumbnailFileWidth = 80;
inline constexpr int ThumbnailFileHeight = 60;

inline std::int32_t WrittenFileSize = 0;  // length of the file just written, 0 when none
inline std::uint8_t UndoFileFailed = 0;   // a snapshot write failed or its read was refused
inline std::uint8_t ReplaceScene = 1;     // the read replaces the scene; clear: it merges
inline double FileVersion = 0;            // VERSION of the file being read
inline std::uint8_t SelectionReadMode = 0;   // a project file is being read
inline std::uint8_t MergeReplacesSingletons = 0;  // the background library's merge

// What the pre-scan found.
inline std::int16_t FileLightCount = 0;  // lights other than ambient lights
inline std::int16_t FileMaxKeyCount = 0;
inline std::uint8_t FileHasAmbientLight = 0, FileHasCamera = 0, FileHasBackground = 0, FileHasParallelLight = 0;
inline std::int16_t FileAmbientPosition = 0, FileCameraPosition = 0, FileBackgroundPosition = 0;
inline std::int32_t FileObjectBlockCount = 0;  // object blocks counted in the file
inline std::int64_t FilePointSum = 0;          // the points the object blocks declare
inline std::int64_t FileFacetTotal = 0;
inline std::int32_t ReservePointCount = 0;     // POINTS of the header

// What the block readers report.
inline std::uint8_t AmbientLightRead = 0, CameraRead = 0, BackgroundRead = 0;
// FrameShiftedOnLoad (KeysShiftedOnLoad): the conversion of an older file's keys moved keys one
// frame later; the reader then moves the current, remembered and end frames too.
inline std::uint8_t LegacyStarFieldRead = 0, FrameShiftedOnLoad = 0;
inline std::int32_t SavedFrameOnLoad = 0;

// The merge: which of the file's singletons replace the scene's (set by the merge dialog),
// the tree slots (depth, key) of the ones it does not take, -1 when none.
inline std::int16_t MergeTakeAmbient = 0, MergeTakeCamera = 0, MergeTakeBackground = 0, MergeTakeParallelLights = 1;
struct SkippedTreeSlot {
    std::int32_t depth = -1;
    std::int32_t key = -1;
};
inline SkippedTreeSlot SkippedAmbientTreeSlot, SkippedCameraTreeSlot, SkippedBackgroundTreeSlot;
inline std::int32_t MergeTreeKeyBase = 0;
inline std::int32_t ObjectCountBeforeRead = 0;

// Writes the file at CurrentFilePath: mode 1 the whole scene, mode 2 the objects visible in
// the current group. WrittenFileSize and WriteFailed tell the outcome; a failed save leaves an
// older file at the path as it was.
void SaveSceneFile(int mode);
// Reads the file at CurrentFilePath, replacing the scene when ReplaceScene is set and merging
// otherwise. A refused file (missing, damaged, cut short, too big) leaves the scene as it was
// with one message. True when the file was read (not refused).
bool LoadSceneFile();
// Counts what the file holds, from the line after the header to the end.
void PreScanSceneFile();
// Every object group gets a current object that the tools can work on.
void FixCurrentObjectsAfterLoad();
// Older files kept a fire object's frame where the fire was made, not at its lamp.
void ConvertOldFireObjects();
// The text of the DATE line.
std::string FileDateText();
