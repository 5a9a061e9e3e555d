#pragma once
// The blocks of a project file that belong to the settings, lights, camera, background,
// animation and particle systems.
// Stand-in: the settings, particle-system and animation blocks are not built yet. Their writers write nothing and their
// readers pass over the block to its end key, so that such files still read.
#include <array>
#include <string>

void WriteSettingsBlock(int mode);  // the settings block between its two rules of "="
void WriteParticleSystemBlock(int s);
// The light block (light_block.cpp).
void WriteLightBlock(int n);
// The camera block (camera_block.cpp).
void WriteCameraBlock(int n);
// The background block (background_block.cpp) and the conversions of older backgrounds.
void WriteBackgroundBlock(int n);
void BuildLegacyBackgroundColorMap(const std::array<int, 3>& c1, const std::array<int, 3>& c2, const std::array<int, 3>& c3,
                                   int ratio, double& fogR, double& fogG, double& fogB);
void ConvertLegacyFogBackground(double fogValue, double fogR, double fogG, double fogB);
void WriteAnimationData(int n);

// Each reader is called after its block's first key and reads to its end key (or ">EOF").
void ReadSettingsBlock();
void ReadParticleSystemBlock();
void ReadLightBlock();
void ReadCameraBlock();
void ReadBackgroundBlock();
void ReadLegacyStarFieldBlock();
void ReadAnimationData(int n);
