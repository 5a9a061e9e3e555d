#pragma once
// The view tool's coordinate fields of the view centre.
// Stand-in: records its call (model/call_record.h); lacks the view tool's fields.

// Shows ViewPanX, ViewPanY, ViewPanZ in the view tool's coordinate fields.
void ShowViewCenterCoordinates();
