#pragma once
// The material block at the end of every geometric object's block.
// Stand-in: the material block is not built yet; nothing is written and no key is known, so
// a file's material keys are passed over.
#include <string>

void WriteMaterialBlock(int mode, int n);
// Reads one material key of object n; false when the key is not a material key.
bool ReadMaterialKey(int n, const std::string& key);
// Clears the material reader's state for a new object.
void StartMaterialReading();
