#pragma once
// What long render loops call to keep the program answering and to show what is done.
// Stand-in: the render window is not built yet; no status line or picture is shown.
#include <string>

// "Q" once a stop of the render was asked for.
inline std::string CancelMark;

// Pumps window events; leaves CancelMark as it finds it.
void UpdateRenderProgress(int row);
// Shows the rendered rows up to `row` (-1: the whole picture); nothing while no render window is open.
void DrawRenderImage(int row);
