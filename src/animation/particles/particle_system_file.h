#pragma once
// Particle-system files (".PTL"): one system written, every system of a file appended behind the
// scene's last one; and the copy of one system slot into another.
#include <string>

inline constexpr const char* ParticleSystemFileMagic = "BRVK3D-PARTICLESYSTEM";

// Copies every value of system slot `source` (0..99), name and description included, into slot
// `target`; the source stays as it was.
void CopyParticleSystem(int source, int target);

// Asks for a file in the dialog window and writes system s into it; the file names no reference
// object. A save that fails queues message 143 and leaves an existing file as it was.
void SaveParticleSystemFile(int s);
// Asks for a file and appends every system block in it behind the last system while slots
// last; a file of another kind queues message 142 (particle-system line) and adds nothing.
void LoadParticleSystemFile();

// The lines of a particle-system file of system s on the open channel 1.
void WriteParticleSystemFileLines(int s);
// Reads the file at `path` and appends its systems, each brought into the editor's ranges; a
// file that ends early keeps the systems read before its end. False, with nothing added, when
// the file cannot be opened or its header is not a particle-system file's.
bool ReadParticleSystemFile(const std::string& path);
