#pragma once
// The layer sub-blocks of the material block: three landscape colour layers written after
// ">TEXTURE_LSLAYERSON", up to twelve bitmap layers written after the halo, and the bitmap
// keys of files older than VERSION 7 (one colour picture or bump picture per ">BITMAP_ON"
// or ">BUMPMAP_ON").
#include <string>

void WriteLandscapeLayers(int n);
void WriteBitmapLayers(int n);
// Reads the value lines of layer key `k` of object n. False when `k` is not a layer key of
// the file's VERSION (nothing read). A sub-block passed over whole leaves the line it stopped
// at in `pending`, for the caller to take as its next key.
bool ReadLayerKey(int n, const std::string& k, std::string& pending);
