#pragma once
// The profile editor's tools, each in a small dialog in window 4 that closes after Create:
// - the ellipse and spring dialog (the ellipse fills an empty work contour; the wire spring is a
//   new object), in the variant EllipseDialogSpring chooses;
// - the profile tool dialog: the whole profile swept along a helix (ProfileToolMode 1, through
//   the extrusion builder's spring mode) or a round tube along the work contour (mode 3);
// - the three-mode lathe tool: a lathe whose chosen radii rise and fall in bumps, dents or
//   waves round the turn (the lathe builder's wave mode).
// The helix settings (ShapeRadiusA, ShapeRadiusB, SpringStepsPerTurn, SpringTurns, HelixPitch)
// are the builders' (generators/builder_state.h); the wave settings the lathe builder's.
#include <cstdint>

// Which tool runs: 1 the helix sweep, 3 the tube along the path (both while the profile tool
// dialog is open), 2 while the spring is built; 0 otherwise.
inline std::uint8_t ProfileToolMode = 0;
// The ellipse and spring dialog shows the spring (1) or the ellipse (0).
inline std::uint8_t EllipseDialogSpring = 0;

inline double TubeRadius = 10;               // 1..9999.9
inline std::int16_t TubeCaps = 1;            // an open tube gets caps at both ends
inline double EllipseOffset = 0;             // x of a full ellipse's centre; 0: a half ellipse on the axis
inline std::int16_t SpringWireSegments = 3;  // points round the wire, 3..50
inline double SpringWireRadius = 5;          // 1..9999.9

// The three dialogs, opened by the profile editor's commands (108 and 112 in the lathe editor,
// 112 and 114 in the extrusion editor, 113 the lathe tool).
void RunEllipseSpringDialog();
void RunProfileToolDialog();
void RunLatheToolDialog();

// Their controls, loops and command switches (DialogLoopState 273 with DialogCommand).
void BuildEllipseSpringDialog();
void RunEllipseSpringDialogLoop();
void HandleEllipseSpringCommand();
void BuildProfileToolDialog();
void RunProfileToolDialogLoop();
void HandleProfileToolCommand();
void BuildLatheToolDialog();
void RunLatheToolDialogLoop();
void HandleLatheToolCommand();

// The picture of lathe tool mode n (1 bumps, 2 dents, 3 waves) in red arcs inside PanelRect
// panel n of the dialog window; the window's paint calls it while the lathe tool owns it.
void DrawLatheModePicture(int n);

// Start-up values of the tools' own settings.
void SetProfileToolDefaults();
