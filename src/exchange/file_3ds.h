#pragma once
// Binary 3DS files (chunks of a 16-bit id, a 32-bit length that counts the 6-byte header, and
// the content; every number little-endian): meshes with their edge visibility, the first
// material of each mesh, the ambient colour and point and spot lights, read into new objects
// and written from the scene. A 3DS point (x, y, z) is the program's (x, z, y).
#include <cstdint>

// The chunk ids both directions know.
namespace chunk3ds {
inline constexpr std::uint16_t Main = 0x4D4D, Version = 0x0002, MeshData = 0x3D3D, Ambient = 0x2100;
inline constexpr std::uint16_t NamedObject = 0x4000, TriObject = 0x4100, PointArray = 0x4110, FaceArray = 0x4120;
inline constexpr std::uint16_t MaterialGroup = 0x4130, SmoothGroup = 0x4150;
inline constexpr std::uint16_t DirectLight = 0x4600, SpotLight = 0x4610, LightOff = 0x4620;
inline constexpr std::uint16_t MaterialEntry = 0xAFFF, MaterialName = 0xA000, MaterialAmbient = 0xA010;
inline constexpr std::uint16_t MaterialDiffuse = 0xA020, MaterialSpecular = 0xA030, MaterialShininess = 0xA040;
inline constexpr std::uint16_t MaterialShineStrength = 0xA041, MaterialTransparency = 0xA050;
inline constexpr std::uint16_t MaterialSelfIllum = 0xA080, KeyframeData = 0xB000;
inline constexpr std::uint16_t ColorFloat = 0x0010, Color24 = 0x0011, IntPercent = 0x0030, FloatPercent = 0x0031;
}  // namespace chunk3ds

// QueueWrongFileMessage: a 3DS file was expected.
inline constexpr int Studio3dsFileKind = 21;

// Reads the file at CurrentFilePath: replacing the scene when ReplaceScene is odd, adding to it
// otherwise. The whole file is checked before anything changes: a missing file, a file that is
// no 3DS file, a damaged one (a chunk outside its parent, a count beyond its chunk, a corner
// beyond its object's points, geometry outside a named mesh, a name without its end) or one
// holding a number that is not finite is refused with a message naming it, and so is a file
// for which there is no room; the scene stays as it was. True once the file was read into the scene.
bool Import3dsFile();

// Whole objects a..b (new ones of an import) shrink by 10, 100 or 1000 when their farthest
// coordinate lies beyond WorldLimit; returns the factor applied (1 when none).
double ScaleImported3dsObjects(int a, int b);

// Writes the file at CurrentFilePath: mode 1 every object, 2 the objects visible in the
// current object group. Meshes of more than 65,535 points or facets go out as several named
// objects (name, name_2, name_3 ...). Names are cut to what the format holds, ten bytes for an
// object and sixteen for a material, and kept apart ("Hyperboloid" is "Hyperboloi", a second
// name cut alike "Hyperbol_2"). Ground planes are written no larger than the rest of the scene
// (exchange/export_planes.h). A file that cannot be written whole is not put in place: an older
// file of the name stays, and a message names it.
void Export3dsFile(int mode);

// Writes the bytes on channel 1 charged against WriteBudget; when the budget would not keep
// more than 100 bytes, writes nothing and sets WriteFailed.
void Write3dsBytes(const void* bytes, std::int32_t count);
// A COLOR_24 chunk, each component clamped to 0..1, times 255, rounded.
void Write3dsColor24(double r, double g, double b);
// A FLOAT_PERCENTAGE chunk.
void Write3dsFloatPercent(double value);
