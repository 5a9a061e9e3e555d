#pragma once
// Carrying one scale step (ScaleFactorX, ScaleFactorY, ScaleFactorZ) out on the scene: the
// selected objects with the hidden descendants that follow them, or the selected points and
// facets, along the world axes or along an object's own axes, about a pivot. Analytic shapes
// stay exact: an object the step would distort is only carried with its centre. While animating
// the object axes change only the top objects' frames and scale keys are recorded; a step that
// takes a box beyond WorldLimit is taken back by the reciprocal step.
#include <cstdint>

// 1: only the top objects are scaled; their descendants stay (children button 26).
inline std::int16_t ScaleWithoutChildren = 0;
// While animating: the scale key of a top object is recorded relative (later keys follow).
inline std::int16_t RelativeScaleKeys = 0;

// Applies the step to the selection when SelectionExists; queues message 141 and takes the step
// back when a box leaves WorldLimit; recomputes the selection box and redraws.
void ApplyScale();
// One pass over the scene in tree order (the step, its keys, the evaluation or re-deformation).
void ScaleSelectionObjects();
// Object n along the world axes about (PivotX, PivotY, PivotZ); top: n has no selected ancestor.
void ScaleObjectInWorldAxes(int n, bool top);
// Object n by the cached matrix about the pivot.
void ScaleObjectInObjectAxes(int n, bool top);
// The points of n selected in the current group (a patch's control points, then tessellated
// again), by the world factors or by the cached matrix; n's bounds follow.
void ScaleSelectedPointsInWorldAxes(int n);
void ScaleSelectedPointsByMatrix(int n);
