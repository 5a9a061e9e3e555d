#pragma once
// The tube along the path: a round tube of radius TubeRadius with SpringStepsPerTurn sides that
// follows the work contour (ProfileX, ProfileY, 1..ProfilePointCount) as a path in the x-y
// plane, each ring carried along its segment onto the plane that halves the next corner (the
// mitre), so that neighbouring segments meet without a gap. A closed path (ContourOpen 0) is
// joined back to its first ring; an open one ends in a cut perpendicular to its last segment
// and gets caps when TubeCaps is 1. Each ring is PathScale times the one before.

// Builds one new object, or none: message 137 when the pools cannot hold it, message 140 when a
// segment doubles back onto the next cut (the object count is then as before).
void BuildTubeAlongPath();
