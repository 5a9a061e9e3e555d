#pragma once
// What the scene model asks of the interactive tools: picks, sub-selections, the box
// accumulators' reset, single selection and the storing of an object's bounds.
#include <cstdint>

inline int32_t LastPickedPoint = 0;
inline int32_t LastPickedFacet = 0;
inline int16_t HasSubSelection = 0;    // some object has selected points or facets
inline int16_t CameraObject = 0;       // object number of the camera
// Camera position in world space; kept equal to the camera object's centre.
inline double CameraPositionX = 0, CameraPositionY = 0, CameraPositionZ = 0;
inline int16_t KinematicsMode = 0;     // 0 none, 1 and 2 the move tool's kinematics modes
inline int16_t TextureMode = 0;        // 1: the transform tools act on a texture layer
// The scene or the selection changed under the tools; their loops refresh their panels.
inline uint8_t ToolStateDirty = 0;
inline uint8_t SceneChanged = 0;
// The scene was read anew at another frame; the tool loops reset instead of refreshing.
inline uint8_t SceneReloaded = 0;
inline uint8_t SceneReloadedTool = 0;

// Clears n's point and facet selection bits in every group and its sub-selection summary.
void ClearObjectSubSelection(int n);
// The same in the current object group only.
void ClearObjectSubSelectionInGroup(int n);
// Clears every sub-selection when there is one, then, with `markViews`, marks the plane views
// dirty.
void ClearSubSelections(bool markViews);
// Box accumulators to +FarDistance (minima) and -FarDistance (maxima).
void ResetBoxAccumulators();
// Widens the box accumulators to take in the point (x, y, z).
void GrowBoxAccumulators(double x, double y, double z);
// Deselects objects 1..n-1 in the current group, selects n and makes it current.
void SelectSingleObject(int n);
// Removes n's degenerate facets, then stores the box accumulators as n's box, oriented box
// and centre (rest = true: its rest box, rest oriented box and rest centre).
void UpdateObjectBounds(int n, bool rest);
