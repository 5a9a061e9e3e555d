#pragma once
// The keyed values of geometric objects at the current frame: an area light's colour and range
// (track 3), a deformer's bend, twist and curve (track 5), the joint angles that rotation keys
// carry for kinematic chains (track 1) and the material (track 6). Each reads the key span
// earlier..later of its own track with that track's eased fraction.

// Area light n: LightRecord ColorR, ColorG, ColorB from the key colour bytes / 255, moved
// linearly and never rounded back to bytes; MaxDistance by the whole-number rule.
void InterpolateAreaLightKeys(int n, int earlier, int later);
// Deformer of object n: BendScale, TwistAngle and CurveScale linearly. The twist takes the
// straight way between its values (350 to 10 passes 180), not the shorter turn; the deformer's
// axis and modes are left alone.
void InterpolateDeformerKeys(int n, int earlier, int later);
// JointAngles of object n, linearly and straight, without folding through 360.
void InterpolateJointAngleKeys(int n, int earlier, int later);

// Material of object n from its 52 key bytes and 8 key percentages: every byte becomes
// (a + f (b - a)) / 255 and every percentage (a + f (b - a)) / 100, unrounded, except byte 11,
// the halo radius, which is kept as a whole number. Bytes 0..2 colour 1, 3..5 specular colour,
// 6 reflection, 7 shininess, 8 roughness, 9 transparency, 10 gleaming, 11 halo radius, 12..14
// halo colour, 15..17 colour 2, 18 bump noise, then per landscape layer L (19 + 11 L) its
// colour 1, colour 2, height blend, angle blend, noise distortion, patchiness and patch blend;
// percentage 0 the density, 1 the bump scale, 2 + 2 L layer L's height, 3 + 2 L its slope
// angle. Every other material value is left alone.
void InterpolateMaterialKeys(int n, int earlier, int later);
