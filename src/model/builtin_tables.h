#pragma once
// Fixed tables that the program builds at start-up from its own data: drawing
// patterns, the indexed colours of DXF files, built-in colour maps, the cell
// tables of the ray tracer, noise and flake tables, smoothing kernels, the
// soft-shadow sample offsets, the formula calculator's key labels, and the
// seeded random tables of the noise and the clouds.
#include <cstdint>
#include <string>
#include <vector>

#include "model/material_records.h"
#include "model/table.h"

// ---- Drawing patterns: 32 x 32 polygon stipples, rows 0..31 ----
inline std::vector<std::uint32_t> HatchStipple;
inline std::vector<std::uint32_t> TransparencyStipple1;  // densest
inline std::vector<std::uint32_t> TransparencyStipple2;
inline std::vector<std::uint32_t> TransparencyStipple3;
inline std::vector<std::uint32_t> TransparencyStipple4;
inline std::vector<std::uint32_t> TransparencyStipple5;  // sparsest

// ---- Indexed colours of DXF colour numbers: [0..255, 0..2] red, green, blue 0..1 ----
inline Table<double, 2> IndexedColor;

// ---- Built-in colour maps (those of new materials are in model/object_defaults.h) ----
inline ColorMapRecord RainbowColorMap{};
inline ColorMapRecord Rainbow2ColorMap{};
inline ColorMapRecord FlareColorMap1{};
inline ColorMapRecord FlareColorMap2{};
inline ColorMapRecord FlareColorMap3{};
inline ColorMapRecord HaloColorMap{};
inline ColorMapRecord RingColorMap{};
inline ColorMapRecord LandscapeColorMap{};  // the landscape editor's map (start: 24 entries)

// ---- Cell tables of the ray tracer: a mesh box cut into 4 x 4 x 4 cells ----
inline Table<std::uint8_t, 3> CellNumber;   // [0..3, 0..3, 0..3] = x + 4y + 16z
inline Table<std::uint8_t, 4> SectorTable;  // [0..15, 0..3, 0..3, 0..1]

// ---- Other data tables ----
inline Table<std::uint8_t, 3> NoiseOffsetTable;  // [0..2, 0..6, 0..1]
inline Table<std::uint8_t, 3> FlakeMasks;        // [mask 0..3, column 0..6, row 0..6]
inline Table<double, 2> SmoothKernel3;           // [0..2, 0..2]
inline Table<double, 2> SmoothKernel5;           // [0..4, 0..4]
inline Table<double, 2> SmoothKernel7;           // [0..6, 0..6]
inline Table<double, 2> SmoothKernel9;           // [0..8, 0..8]
inline std::int16_t MaxHaloRadius = 25;          // largest object halo radius in pixels
inline Table<std::int16_t, 2> SoftShadowSamples; // [1..97, 0..1] offsets x, y
inline std::vector<std::string> CalculatorFunctionName;  // [0..33]
inline std::vector<double> NoiseOctaveAmplitudes;        // [0..12]

// ---- Random tables ----
inline std::vector<std::int32_t> NoisePermutation256;   // [0..255]
inline std::vector<std::int16_t> NoisePermutation1024;  // [0..1023]
inline Table<float, 2> CloudDensityTables;              // [0..11, 0..1023]
inline Table<std::uint8_t, 3> NoiseLattice;             // [0..15, 0..15, 0..15]
inline std::int32_t NoiseTableSize = 0;    // 16
inline std::int32_t NoiseLatticeLast = 0;  // 15
inline std::int32_t NoiseTableScale = 0;   // 16 x 128
inline std::int32_t NoiseTableLast = 0;    // 1023
// [channel 0..3, corner 0..7, axis 0..2]: channel 3 the corner (bx, by, bz) of
// corner = 4 bx + 2 by + bz, channels 0, 1, 2 that corner moved by 1 along x, y, z.
inline Table<std::uint8_t, 3> VectorNoiseCornerOffsets;

// Builds HatchStipple: row 0 = 0x01010101, each later row the one above
// rotated right by one bit.
void BuildHatchStipple();
// Builds TransparencyStipple1..5.
void BuildTransparencyStipples();
// Fills IndexedColor.
void ReadIndexedColors();
// Fills the built-in colour maps of the sky, the lens effects and the landscapes.
void FillBuiltinColorMaps();
// Fills CellNumber and SectorTable.
void FillCellTables();
// Fills NoiseOffsetTable and FlakeMasks.
void FillNoiseOffsetsAndFlakeMasks();
// Fills the four smoothing kernels.
void FillSmoothKernels();
// Fills SoftShadowSamples with its 97 offsets.
void FillSoftShadowSamples();
// Fills CalculatorFunctionName.
void FillCalculatorFunctionNames();
// Fills NoiseOctaveAmplitudes.
void FillNoiseOctaveAmplitudes();
// Fills the two noise permutations (seed 99) and column 11 of the cloud
// density tables (seed 999).
void FillRandomTables();
// Fills NoiseLattice (seed 33), its size values and VectorNoiseCornerOffsets.
void BuildNoiseLattice();
// Fills VectorNoiseCornerOffsets.
void FillVectorNoiseCornerOffsets();

// Rotates a 32-bit row right by k places.
std::uint32_t RotateRight32(std::uint32_t v, int k);
