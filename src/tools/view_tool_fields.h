#pragma once
// The view tool's coordinate fields of the view centre.
// Stand-in: records its call (model/call_record.h); lacks the view tool's panel.

// Writes the view centre plus the pending move (ViewPanX + MoveDeltaX, ...) into the X, Y or Z
// field (0, 1, 2) or into all three (3).
void ShowViewCenterCoordinates(int field);
