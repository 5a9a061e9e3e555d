#pragma once
// The blocks of a project file that belong to the settings, lights, camera, background,
// animation, particle systems and selection.
// Stand-in: all but the camera and light blocks are not built yet. Their writers write nothing and their
// readers pass over the block to its end key, so that such files still read.
#include <string>

void WriteSettingsBlock(int mode);  // the settings block between its two rules of "="
void WriteParticleSystemBlock(int s);
void WriteSelectionBlock();
// The light block (light_block.cpp).
void WriteLightBlock(int n);
// The camera block (camera_block.cpp).
void WriteCameraBlock(int n);
void WriteBackgroundBlock(int n);
void WriteAnimationData(int n);

// Each reader is called after its block's first key and reads to its end key (or ">EOF").
void ReadSettingsBlock();
void ReadParticleSystemBlock();
void ReadSelectionBlock();
void ReadLightBlock();
void ReadCameraBlock();
void ReadBackgroundBlock();
void ReadLegacyStarFieldBlock();
void ReadAnimationData(int n);

// Shows the merge options and sets MergeTakeAmbient .. MergeTakeParallelLights.
void RunMergeDialog();
