#pragma once
// Key paths of animated objects while a frame is shown: a square at every position key, the
// segments between them (straight, or a Catmull-Rom spline where the key asks for one) and a
// mark at every frame along the way, spaced by the keys' ease values.
//
// The path of object o runs through keys s0..K of its position track (K = TrackKeyCount): s0 is
// 1 when key 1 lies at frame 1 (the rest state is then no frame of the animation), else 0. Path
// point j holds key s0 + j in world space, in KeyPathPoint.

// Pass 0 draws into the drawing surface of the plane view being drawn (every path object but
// the camera); pass 1 draws on the window after the picture (the camera alone).
void DrawMotionPaths(int pass);
// Builds KeyPathPoint for o (row is o's tree row) and draws its path in CurrentViewport: a plane
// view through DrawPlaneKeyPath, the camera view through DrawCameraKeyPath.
void DrawObjectKeyPath(int row, int o, int pass);
// Scales KeyPathPoint 0..n by the present scale of every ancestor of o about its centre,
// outermost first, each inner pivot carried along by the scales outside it.
void ApplyAncestorScalesToPath(int o, int n);
// The path of o (points 0..n) in the current plane view.
void DrawPlaneKeyPath(int o, int n, bool startsAtKey1, int pass, int s0);
// The inner frame marks of the spline segment in SplineControlX/Y/Z from the pen position.
void DrawPlanePathSpline(bool onWindow, int frames, double easeOut, double easeIn);

// The camera view's key path from KeyPathPoint 0..b, which it moves into camera space; point r
// is key r + k.
void DrawCameraKeyPath(int a, int b, bool startsAtKey1, int k);
// The inner points of one spline span from the current path point.
void DrawCameraPathSpline(int frames, double easeOut, double easeIn);
