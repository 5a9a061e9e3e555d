#pragma once
// The pictures a render samples: the bitmap layers of the materials, the light
// maps of parallel and spot lights, the background picture (layer 0 of the
// background object) and the autostereogram pattern (layer 0 of object 0).
// They are read once before the render, shared by every object that uses the
// same file on the same layer index, swapped per frame for image sequences and
// released after the render. The pixel blocks themselves live in the picture
// block store (picture_blocks.h); LoadedBitmapPixels and LoadedImageBuffer hold
// their handles.
//
// Block layout: rows from the top, each row LoadedBitmapWidth pixels of 3 bytes
// (red, green, blue) or 4 (a fourth byte of transparency, 255 = clear, for
// layers with AlphaOn); when reduced copies are made, the copy of
// max(1, w div 4) x max(1, h div 4) pixels follows, then the copy of a quarter
// of that again.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/table.h"
#include "project/line_layer.h"  // CurrentFilePath: the file being read

inline constexpr int BitmapLayerLast = 11;  // layers 0..11
inline constexpr int ImageSlotLast = 5000;  // slots 1..5000 per layer index
inline constexpr int BitmapSizeLimit = 32767;  // the sizes are kept in 16 bits

// ---- The distinct pictures of each layer index, slots 1..LoadedImageCount[layer] ----
inline std::vector<std::int16_t> LoadedImageCount = std::vector<std::int16_t>(BitmapLayerLast + 1);
inline Table<std::int32_t, 2> LoadedImageBuffer;         // [layer, slot] the block the slot owns; 0 empty
inline Table<std::string, 2> LoadedImageFile;            // [layer, slot] file name as the layer gives it
inline Table<std::int16_t, 2> LoadedImageOwner;          // [layer, slot] object that read it
inline Table<std::int16_t, 2> LoadedImageFolder;         // [layer, slot] BitmapSearchPaths index it came from
inline Table<std::int32_t, 2> LoadedImageSequenceFirst;  // [layer, slot] first number; -1 no sequence
inline Table<std::int32_t, 2> LoadedImageSequenceLast;   // [layer, slot] last number
inline Table<std::uint8_t, 2> LoadedImageReduce;         // [layer, slot] 1: the block gets reduced copies

// ---- Scalars ----
// Byte 0: 255 when a picture failed to load (the render does not start); byte 2
// is the star field's busy flag.
inline std::array<std::uint8_t, 4> BitmapLoadError{};
inline std::uint8_t RenderBitmapsHeld = 0;   // 255 while pixel blocks are held
inline std::uint8_t BitmapPathPreset = 0;    // 255: CurrentFilePath names the file; no search
inline std::int16_t BitmapFoundFolder = 0;   // BitmapSearchPaths index of the last file found
inline std::uint8_t LoadImageSizeOnly = 0;   // 255: a read only asks for the picture's size
inline std::int32_t ImageDimsWidth = 100, ImageDimsHeight = 100;  // result of a size-only read
// The layer being loaded or sampled; each thread sets its own before it samples.
inline thread_local std::int16_t BitmapLayerIndex = 0;

// Dimensions the slot tables and empties them.
void DimRenderBitmapTables();

// Loads the pictures of a render; the result is BitmapLoadError[0] (0 = success).
void LoadRenderBitmaps();
// Swaps the picture of every sequence slot to the one of the frame (1-based).
void LoadAnimatedBitmapFrames(std::int32_t frame);
// Releases every picture block; every entry that named one reads as empty.
void FreeRenderBitmaps();

// Reads layer BitmapLayerIndex of the object into its LoadedBitmap.. entries, or
// with LoadImageSizeOnly only its size into ImageDimsWidth and ImageDimsHeight.
// Failures queue a message and set BitmapLoadError[0].
void LoadBitmapLayerImage(std::int16_t object);
// Looks for BitmapLayerFile[layer, object] in the project's folder, then in the
// four bitmap folders; true when found, with the file's path and BitmapFoundFolder.
bool FindBitmapFile(std::int16_t layer, std::int16_t object, std::string& path);
// Reads the alpha picture of layer BitmapLayerIndex of the object from the folder
// of BitmapSearchPaths[folder] and makes its grey values the fourth byte of the
// layer's block.
void LoadAlphaImage(std::int16_t object, std::int16_t folder);
// Appends the two reduced copies to the block of a slot.
void BuildReducedCopies(std::int16_t layer, std::int16_t slot);
// The number formed by the trailing digits of the name's part before its first
// ".", or -1 when that part ends in no digit (or the digits exceed 32 bits).
std::int32_t SequenceNumberOfName(const std::string& name);

// The bytes of layer's picture for the object; nullptr when it has none.
std::uint8_t* LoadedBitmapData(int layer, int object);
// The folder part of BitmapSearchPaths[index]: up to and including its last
// separator ("\" or "/"); empty when there is none.
std::string BitmapSearchFolder(int index);
