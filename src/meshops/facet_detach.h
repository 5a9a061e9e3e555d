#pragma once
// Detaching facets: the selected facets of every selected mesh (at point level those whose three
// corners are selected) are cut out of it and become a new mesh object of their own, which
// takes the source's name with "_2", its material and its object record. Used by the mesh
// editor's detach command and by the landscape build to cut a landscape into parts.
#include <cstdint>

// Set by a caller that has made room itself around its call: the detach then asks for no room
// (it still refuses, with message 137, a new object that would not fit the pools).
inline std::uint8_t DetachSkipsCapacityRequests = 0;

// Set by DetachSelectedFacets when the object limit or refused room ended its walk (message 137
// queued), cleared when it ran through.
inline bool DetachRefused = false;

// Works on the current object group and SelectionLevel (1 points, 2 facets; nothing at object
// level) while HasSubSelection is 1. Every selected mesh with a sub-selection in the group,
// from the highest object number down, gives up its detached facets to a new object appended
// after ObjectCount; a mesh whose selection covers none or all of its facets is left as it
// was. The object limit and refused room queue message 137 and end the walk; what was split
// stays split. Afterwards no object holds a sub-selection.
void DetachSelectedFacets();

// Completes the newest object, just cut out of object `source`: two-sided (the source too),
// irregular, its box, centre and frames, the source's name (at most 253 characters) with "_2"
// offered in the name box, the source's material and object record (not convex, the source
// neither).
void FinishDetachedObject(int source);
