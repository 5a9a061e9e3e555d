#pragma once
// The blocks inside a project file, called by the project file's writer and reader.
// Stand-in: the settings, object, particle-system and selection blocks are not built yet;
// the writers write nothing and the object-list reader passes over every key it meets.

// The settings block between its two rules of "=" (mode 1 whole scene, 2 one group).
void WriteSettingsBlock(int mode);
// The block of object n.
void WriteSceneObject(int n);
// The block of particle system s.
void WriteParticleSystemBlock(int s);
// The undo form's selection block.
void WriteSelectionBlock();
// Reads the rest of the file up to ">EOF", making an object of every object block.
void ReadObjectList();
// Shows the merge options and sets MergeTakeAmbient .. MergeTakeParallelLights.
void RunMergeDialog();
// Stores a row read from a file at the object's own row: depth, key (plus MergeTreeKeyBase
// when merging), the object itself; raises NextTreeOrderKey past the key.
void SetObjectTreePosition(int row, int depth, int key);
