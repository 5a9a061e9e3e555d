#pragma once
// Storing an object's present state into one key of one of its tracks, and the colour packing
// of the light keys.
#include <cstdint>

// A colour of bytes 0..255 as the light keys keep it: red + green x 256 + blue x 65536.
std::uint32_t PackKeyColor(int red, int green, int blue);
// A colour component 0..1 packed with the others, each byte the component x 255 rounded.
std::uint32_t PackKeyColor(double red, double green, double blue);
// The byte of channel c (0 red, 1 green, 2 blue) of a packed colour.
int KeyColorChannel(std::uint32_t packed, int c);

// Stores object n's present state for track t into key slot k: 0 the position against the
// reference frame, 1 the axes against it and the joint angles, 2 the axis lengths, 3 the light,
// area light, camera or background values, 5 the deformer's values, 6 the material.
// Stand-in: as a key that exists and is not new; lacks the rotation from the key before, the
// capture options that carry later keys along and the on/off flip of a new key.
void CaptureKeyState(int n, int k, int t);
