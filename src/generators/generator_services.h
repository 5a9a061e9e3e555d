#pragma once
#include <string>
// What the rest of the program asks of the object generators.

// Gives object ObjectCount the box of the box accumulators, their centre as its centre, an
// axis frame reaching past the box by a margin (a fifth of the largest extent plus one; the
// extent plus one for a light), the same reference frame, a world-aligned texture frame of
// layer 0 at the centre and the oriented box. While a fire lamp is being made (FireLampMode),
// the frame of any object but the lamp is lowered by a sixth of the box height.
void StoreObjectBoundingBox();

// FinishNewObject for an object a builder has just made: while a generator dialog builds
// (GeneratorBuild) or a profile tool does (ProfileToolMode, LatheWaveMode), the name box comes
// over the dialog's window.
void FinishBuiltObject();

// After a generator dialog made object ObjectCount: selects it alone, marks the tree and every
// viewport for redrawing, and records one undo step captioned "new object" and `name`.
void AnnounceNewObject(const std::string& name);

// Why a build made no solid: the text that message 147 shows below its first line.
enum NoSolidReason {
    NoSolidPlanetGrid = 2,       // a planet grid of fewer than 4 x 3 points
    NoSolidLandscapeClipped = 3, // nothing of the landscape lies above the clip height
    NoSolidProfileOnAxis = 4,    // every point of a lathe profile lies on the axis
    NoSolidFlatHeight = 5,       // a height too small for the primitive
};
// Queues message 147: the object cannot be built, and why. The build has changed nothing.
void QueueNoSolidMessage(NoSolidReason reason);
