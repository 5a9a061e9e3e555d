#pragma once
// The profile editor (tool modes 5 extrusion and 8 lathe) as the main mode loop runs it.
// Stand-in: an empty window Win_3 over the viewport area and a loop that carries out its menu's
// exit, help and back-to-the-scene commands; lacks the profiles, their drawing and the tools.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/ui_types.h"

inline plat::WindowId ProfileWindowHandle = 0;  // Win_3 while open
inline std::int32_t ProfileEditorBitmap = 0;    // back buffer of Win_3 (1 while it exists)
inline std::int32_t ProfileTracingBitmap = 0;   // the loaded tracing picture, 0 when none

// Stores each viewport window's placement and state in its record, closes the windows without
// freeing their buffers and opens Win_3 over the viewport area.
void EnterProfileEditorWindow();
// Runs the editor until it is left ("Back to the scene", command 105) or the program ends (107).
void RunProfileEditor();
// Re-creates the viewport windows from their stored layout, keeping slot order and numbers.
void RestoreViewportWindows();
void DrawProfileEditor();
// At a left press in Win_3: picks the profile point near MouseX, MouseY or inserts one.
// Stand-in: records its call (model/call_record.h).
void PickProfilePoint();
// On each move of that press: moves the current profile point to MouseX, MouseY.
// Stand-in: records its call.
void DragProfilePoint();
// Deletes every landscape undo file (the end of the program).
void DeleteLandscapeUndoFiles();
// Loads a picture by name from the picture folders into an RGB block; false when it cannot be
// loaded (no message when report is false).
bool LoadImageRGB(const std::string& file, std::int32_t& width, std::int32_t& height, bool report,
                  std::vector<std::uint8_t>& pixels);
