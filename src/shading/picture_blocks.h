#pragma once
// The pixel blocks of the pictures a render samples. A block is named by a
// handle (the value kept in LoadedBitmapPixels and LoadedImageBuffer); several
// entries may name one block. A handle is never given out twice, so the handle
// of a released block reads as empty wherever it is still written down.
#include <cstddef>
#include <cstdint>

// Largest block the store hands out, in bytes; a larger request fails like an
// exhausted memory. Tests lower it to reach the out-of-memory paths.
inline std::size_t PictureBlockByteLimit = static_cast<std::size_t>(1) << 40;

// Takes over a buffer from std::malloc (or the imaging readers) of size bytes;
// returns its new handle (> 0). On failure the buffer is released and 0 returned.
std::int32_t AdoptPictureBlock(std::uint8_t* data, std::size_t size);
// A buffer of size bytes from std::malloc, or nullptr when it is larger than
// PictureBlockByteLimit or memory is exhausted.
std::uint8_t* AllocatePictureBuffer(std::size_t size);

// The block's bytes and size; nullptr and 0 for 0 and for released handles.
std::uint8_t* PictureBlockData(std::int32_t handle);
std::size_t PictureBlockSize(std::int32_t handle);

// Enlarges the block to size bytes, keeping its bytes and its handle. False when
// memory runs out; the block then keeps its old size.
bool GrowPictureBlock(std::int32_t handle, std::size_t size);
// Puts a new malloc'd buffer under an existing handle, releasing the old bytes.
void ReplacePictureBlock(std::int32_t handle, std::uint8_t* data, std::size_t size);

void ReleasePictureBlock(std::int32_t handle);
// Releases every block; returns how many there were.
int ReleaseAllPictureBlocks();
int PictureBlockCount();
