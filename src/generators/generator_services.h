#pragma once
// What the scene model asks of the object generators.
// Stand-in: the axis frame's arm length is the box's half size until the generators exist.

// Stores the box accumulators as the box of object ObjectCount, their centre as its
// centre, and builds its axis frame around that centre.
void StoreObjectBoundingBox();
