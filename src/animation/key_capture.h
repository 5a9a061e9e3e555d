#pragma once
// Storing an object's present state into one key of one of its tracks, the options that carry
// the later keys along with a change, and the colour packing of the light keys.
#include <cstdint>

// A colour of bytes 0..255 as the light keys keep it: red + green x 256 + blue x 65536.
std::uint32_t PackKeyColor(int red, int green, int blue);
// A colour component 0..1 packed with the others, each byte the component x 255 rounded.
std::uint32_t PackKeyColor(double red, double green, double blue);
// The byte of channel c (0 red, 1 green, 2 blue) of a packed colour.
int KeyColorChannel(std::uint32_t packed, int c);

// Stores object n's present state for track t into key slot k, whose frame the caller has set:
// 0 the centre against the reference frame, 1 the axes against it (CaptureRotationKey), 2 the
// axis lengths, 3 the light, area light, camera or background values, 4 the on/off flip of a
// new key, 5 the deformer's values, 6 the material. trackMask is the caller's mask, explicitKey
// whether n is the object the user changed, newKey whether slot k was just inserted; they
// matter for tracks 1 and 4 only. KeyCaptureOptions carry the later keys along: bit 0 moves
// later position keys by the move, bit 2 scales later scale keys, bit 1 (with a rotation
// capture) turns later position and rotation keys.
void CaptureKeyState(int n, int k, int32_t trackMask, int t, bool explicitKey, bool newKey);

// The rotation key k of object n: its axes against the reference frame, the axis and angle of
// the turn from key k - 1 (and of key k + 1 from it), and the joint angles. Acts for a new key
// or an explicit rotation (explicitKey and bit 1 in trackMask) only. A new key between two keys
// that no rotation made takes a share of the later key's turn in proportion to the frames.
// While RotationKeyAxisEdited is set key k keeps its stored axis and angle.
void CaptureRotationKey(int n, int k, int32_t trackMask, bool explicitKey, bool newKey);
// Row 3 and the angle of rotation key k of object n (k above 0): the turn that takes the axes
// of key k - 1 onto those of key k; a key left without a predecessor after a deletion gets its
// turn from the key now before it.
void RecomputeRotationKeyTurn(int n, int k);
// A new on/off key k takes the opposite state of key k - 1, and every later key is inverted,
// so that the object switches at key k's frame and the later keys keep their alternation.
void FlipOnOffKey(int n, int k);
// The position keys after CurrentFrame turned about the pivot by the cached rotation.
void RotateLaterPositionKeys(int n);
// The axes and rotation axes of the rotation keys after CurrentFrame turned by the cached
// rotation; their angles stay.
void RotateLaterRotationKeys(int n);
