#pragma once
// The blocks of a project file that belong to the lights, camera, background and selection
// (the settings, animation and particle-system blocks have headers of their own).
// Stand-in: the selection block is not built yet. Its writer writes nothing and its
// reader passes over the block to its end key, so that such files still read.
#include <array>
#include <string>

void WriteSelectionBlock();
// The light block (light_block.cpp).
void WriteLightBlock(int n);
// The camera block (camera_block.cpp).
void WriteCameraBlock(int n);
// The background block (background_block.cpp) and the conversions of older backgrounds.
void WriteBackgroundBlock(int n);
void BuildLegacyBackgroundColorMap(const std::array<int, 3>& c1, const std::array<int, 3>& c2, const std::array<int, 3>& c3,
                                   int ratio, double& fogR, double& fogG, double& fogB);
void ConvertLegacyFogBackground(double fogValue, double fogR, double fogG, double fogB);

// Each reader is called after its block's first key and reads to its end key (or ">EOF").
void ReadSelectionBlock();
void ReadLightBlock();
void ReadCameraBlock();
void ReadBackgroundBlock();
void ReadLegacyStarFieldBlock();

// Shows the merge options and sets MergeTakeAmbient .. MergeTakeParallelLights.
void RunMergeDialog();
