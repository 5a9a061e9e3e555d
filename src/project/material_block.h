#pragma once
// The material block at the end of every geometric object's block (and of material files):
// surface and fire values, the procedural texture, bump, colour interpolation, waves and the
// object halo, the texture frame, then the landscape and bitmap layers (project/material_layers.h).
#include <cstdint>
#include <string>

// The state of the material reader for one object: the landscape layer being read (-1 none)
// and the kind of an old bitmap key sequence (-1 none).
inline std::int16_t LandscapeLayerCounter = -1;
inline std::int16_t LegacyBitmapKind = -1;

void WriteMaterialBlock(int n);
// Reads the value lines of one material key of object n. False when the key is not a
// material key (nothing read). `key` may come back holding a line the reader read ahead,
// which the caller then takes as its next key.
bool ReadMaterialKey(int n, std::string& key);
// Clears the material reader's state for a new object.
void StartMaterialReading();
// Once object n's whole material is read (its keys may stand in any order, and ">AREALIGHT_ON"
// before or after them): an area light never gleams.
void FinishMaterialReading(int n);

// The colour-map lines after ">TEXTURE_COLORMAP" (and the background's colour maps).
struct ColorMapRecord;
void WriteColorMapLines(const ColorMapRecord& map);
// Reads them; a count line that is a key line reads as an empty map and comes back in
// `pending` for the caller to take as its next key.
void ReadColorMapLines(ColorMapRecord& map, std::string& pending);
// The entry lines of a colour map whose count line was read (count 1..30): the colour of entry 1,
// then for each further entry its position line (the fraction x 100 rounded, held in
// lowestPosition..highestPosition) and its colour line (each channel held in 0..255). Entry 1's
// position byte takes the count. False when a line was missing, cut or no number.
bool ReadColorMapEntries(ColorMapRecord& map, int count, int lowestPosition, int highestPosition);
// The four lines of texture frame k of object n, its origin relative to the base centre.
void WriteTextureFrame(int n, int k);
void ReadTextureFrame(int n, int k);
