#pragma once
// An object's position, orientation and scale at a frame, from the keys of its position (0),
// rotation (1) and scale (2) tracks. Each track finds its own key span and eased fraction
// (animation/key_ease.h); on a key's frame, and after the last key, the key's values hold
// exactly.
//
// Rotation: between keys s and p the axes of key s turn about key p's stored axis by the part f
// of key p's stored angle (the turn that takes key s's axes onto key p's), the angle taken as
// stored, never reduced by whole turns: 4 pi turns the object twice over the span, a negative
// angle turns it the other way.
// Position: the straight line from key s to key p, or, when the track holds two keys or more
// besides the rest key and key s has its spline flag, the Catmull-Rom segment through the keys
// s - 1, s, p, p + 1 with the eased fraction as its parameter.
// Scale: the straight line per axis.
#include "model/matrix.h"

// Object n's orientation and position at CurrentFrame in world terms. L is the frame-to-world
// rotation of n's reference frame: AxisFrameA gets L times the interpolated axis vectors, the
// transform target the reference frame's centre (point 6) plus L times the interpolated position.
void InterpolateRotationAndPosition(int n, const Matrix3& L);
// Object n's orientation (with `rotation`) into AxisFrameA and position (with `position`) into
// the transform target at `frame`, in n's reference-frame coordinates (the position relative to
// the reference centre); CurrentFrame is not read.
void InterpolatePlacementAt(int n, int frame, bool rotation, bool position);
// The axis lengths of object n's scale track at CurrentFrame (1, 1, 1 for an object without key
// rows).
void InterpolateScaleKey(int n, double& x, double& y, double& z);

// The spline position of object n's position track between key s and the key after it at the
// eased fraction f, into the transform target. The control points are the keys s - 1 .. s + 2,
// limited to the track's keys and, when the track has a key at frame 1 (`startsAtFrame1`), kept
// off the rest key, which is then not part of the path. A span whose ends lie within 1e-7 of
// each other on every axis stays at its later end.
void SplineKeyPosition(int n, bool startsAtFrame1, int s, double f);
// The Catmull-Rom segment from control point 1 to 2 of SplineControlX..Z at parameter f, per axis,
// into the transform target.
void EvaluateKeySpline(double f);
