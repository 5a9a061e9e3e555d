#pragma once
// The block of one particle system, after the object blocks of a project file and as the body
// of a particle-system file (".PTL").

// Writes system s: mode 1 in a project file of all objects (its reference object as a file
// position), -1 in a particle-system file (no reference object).
void WriteParticleSystemBlock(int mode, int s);
// Reads the block after its ">BEGIN_OBJECT_PARTICLESYSTEM" into a new system slot; at
// ParticleSystemCapacity systems the block is passed over and dropped.
void ReadParticleSystemBlock();
