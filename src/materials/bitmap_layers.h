#pragma once
// The bitmap layers of an object's material as a list: a layer's record, picture name, alpha
// picture name and texture frame travel together when layers are inserted, moved, copied or
// deleted. New layers take a picture chosen in the picture dialog.

inline constexpr int BitmapLayerLimit = 12;

// Copies layer `from` of object n onto layer `to`: record, both names and frame.
void CopyBitmapLayer(int from, int to, int n);
// Swaps layers a and b of object n.
void SwapBitmapLayers(int a, int b, int n);
// Removes layer k of object n: the later layers move up one place and the count drops. When no
// layer is left, layer 0 is reset and switched off. Returns the new count.
int RemoveBitmapLayer(int k, int n);
// Fits the frame of layer k to object n: its base centre and unit base axes (fixed axes for a
// plane).
void FitBitmapLayerFrame(int k, int n);

// The picture dialog, then a new layer 0 on the chosen picture: the others move down, the new
// one takes the start values, is switched on, fitted to the object and becomes current.
void InsertBitmapLayerFromFile(int n);
// The picture dialog, then a copy of the current layer with the chosen picture appended as the
// last layer, switched on and current.
void AddBitmapLayerCopy(int n);
// The picture dialog, then the current layer takes the chosen picture.
void ReplaceBitmapLayerFile(int n);
