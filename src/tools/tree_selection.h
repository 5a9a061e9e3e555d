#pragma once
// The current object of the object group, kept in step with the selection and hierarchy.

// Gives the current object group a current object when it has none, preferring the
// selected object nearest to object n (n = 0: the first selected object), and lets it climb
// to its highest selected ancestor. Returns true when the current object changed.
bool EnsureCurrentObject(int n);

// Clears the last picked point and facet and sets HasSubSelection exactly when some object has
// a point or facet selection in the current object group.
void UpdateSubSelectionFlag();
