#pragma once
// The background object and the values of the sky: their defaults, the picture of the
// background, a plain black sky, and the cloud layers kept in step with the background keys.

// The background object "BACKGRND" (kind 333) with its gizmo cube 30 units wide, made
// BackgroundObject, with every background value at its default.
void CreateBackgroundObject();
// Every background value at its default; the star field keeps the values an older file's
// star-field block brought while LegacyStarFieldRead is set (its intensity becomes 1).
void SetBackgroundDefaults();
// The picture of the background: "SUNSET.JPG" on bitmap layer 0 of the background object,
// bilinear, left off until the type becomes the picture.
void SetDefaultBackgroundBitmap();
// A plain black sky: the colour map of the scene and of every background key becomes one black
// entry; type sky, no clouds, atmosphere, ground fog, rainbow or rain. Stars and layers stay.
void ResetBackgroundEffects();
// Cloud layer n with its defaults: the first-layer preset for 0, the added-layer preset above;
// the layer's work values stay.
void SetDefaultCloudLayer(int n);
// The twelve key components of cloud layer n, as it is now, into every background key.
void FillCloudLayerKeys(int n);
// Layers n + 1 .. CloudLayerLast move down one place in the table and in every background key;
// CloudLayerLast is the caller's to lower. Nothing moves for the last layer.
void DeleteCloudLayer(int n);
