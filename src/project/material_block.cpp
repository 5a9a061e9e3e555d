#include "project/material_block.h"

void WriteMaterialBlock(int, int) {}
bool ReadMaterialKey(int, const std::string&) { return false; }
void StartMaterialReading() {}
