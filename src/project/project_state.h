#pragma once
// The undo stack's limits and tables and the scene file flags that start-up sets; the settings
// file reads and writes the limits and the temporary folder (model/program_paths.h), the undo
// stack (undo_stack.h) keeps its entries in the tables.
#include <cstdint>
#include <string>
#include <vector>

inline std::int32_t UndoMax = 0;       // entries the undo stack keeps, the base included (6..99)
inline std::int32_t UndoMemMax = 0;    // megabytes of snapshot files
inline std::int32_t UndoCapacity = 0;  // size of the undo tables
inline std::vector<std::string> UndoStepFile;     // [0..UndoCapacity]
inline std::vector<std::string> UndoStepName;     // [0..UndoCapacity]
inline std::vector<std::int64_t> UndoStepSize;    // [0..UndoCapacity]
inline std::int32_t UndoPosition = 0;
inline std::int32_t UndoStepCount = 0;
inline std::uint8_t SceneNeedsFileName = 0;   // the scene has no file yet
inline std::uint8_t WriteWithoutAnimation = 0;   // object blocks leave out their animation
inline std::uint8_t SaveBackgroundAnimation = 0;  // ... except when the background library keeps it
