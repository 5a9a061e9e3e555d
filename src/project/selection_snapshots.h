#pragma once
// The selection block and the two small snapshots of the undo stack: the selection (objects
// visible and selected per object group, the current objects, the point and facet selections)
// and the view centre (the pan position of the plane views). Objects are stored by their row in
// the object tree, so a block reads back only into a scene of the same tree order. The files
// are written and read in the undo form of the line layer; the path is CurrentFilePath.
#include <cstdint>

inline constexpr const char* SelectionSnapshotMagic = "BRVK3D-QV-UOBSEL";
inline constexpr const char* ViewCenterSnapshotMagic = "BRVK3D-QV-UWP";

// The block from its key ">UNDO_OBSEL" on, at the current place of the file being written.
void WriteSelectionBlock();
// Reads the block after its key line. Point and facet selections are taken over only when
// `frame` (the frame of the state being restored) is 0 or less.
void ReadSelectionBlock(std::int32_t frame);

// Set WrittenFileSize; a refused path or a failed write sets UndoFileFailed.
void WriteSelectionSnapshot();
void WriteViewCenterSnapshot();
// Read and refresh the display; a refused or missing file or a wrong magic sets UndoFileFailed.
void ReadSelectionSnapshot();
void ReadViewCenterSnapshot();
