#pragma once
// The rotate tool's marker of its rotation centre, drawn over the plane views.

// Draws the rotation centre marker again: the plane views are drawn from their kept pictures
// with the rotate tool's overlays, the crosshair at the rotation centre among them. Nothing
// outside the rotate tool (ToolMode 4).
void DrawRotationCenterGizmo();
