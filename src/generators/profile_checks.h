#pragma once
// The checks a capped profile passes before it is built: windings (outer contour clockwise,
// holes anticlockwise, y upwards), bridges that join every hole to the outer contour into one
// simple polygon, and the test for crossing edges.
#include <cstdint>

// True when the polygon ProfileX / ProfileY [1..n] winds like an outer contour (clockwise):
// an ear-clipping pass finds n - 2 ears. Deletes the ears' points from the work contour.
bool IsContourWindingOk(int n);
// Reverses every contour of the template whose winding is wrong and sets
// ContourWindingChanged when it did; reloads the points of the work contour.
void FixContourWindings();
// True when the segment (px, py)-(qx, qy) crosses or touches an edge of contours 0..h of the
// work contour, or when every edge is parallel to it.
bool IsBridgeBlocked(int h, double px, double py, double qx, double qy);
// Merges contours 1..ContourCount into contour 0 through bridges, one hole at a time: in the
// template and in the work contour, ProfilePointCount = TemplatePointCount afterwards. When
// no free bridge is left for the holes still open (or the tables cannot take the bridge's two
// points) it stops, clears BuildAllowed and returns false; the profile is then half merged
// and the caller restores it.
bool BridgeContourHoles();
// Sets BuildAllowed to 1, or clears it when two edges of the work contour cross or when every
// pair of edges is parallel.
void CheckProfileCrossings();
