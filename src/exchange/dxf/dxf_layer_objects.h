#pragma once
// Grouping by layer from one reading of the ENTITIES section: the geometry entities are listed
// once with their headers, and each layer's object is filled from the entities of its layer
// instead of a pass over the whole section per layer. It gives the objects the passes give:
// the same entities in the same order, the layer an entity without group 8 keeps from the one
// before (at a pass's start, from the end of the pass before), and the layers added to the table
// for entities on layers it never named.

// Whether grouping by layer is filled from the list (on) or by one pass per layer (off; the two
// are compared by the tests).
inline bool DxfLayersFromList = true;

// Makes the objects of grouping by layer from the list; false, having made nothing, when the file
// is one the passes read differently (a POLYLINE whose vertices run on into a following entity
// or out of the section without a SEQEND): the passes per layer then make the objects.
bool FillDxfLayerObjectsFromList();

// Whether grouping by colour is filled from the list (on) or by one pass per colour (off).
inline bool DxfColoursFromList = true;

// Makes the objects of grouping by colour from the list, as one pass per colour makes them: the
// colour each entity counts under is worked out as the first pass meets it (which adds the
// colours the table lacks) and as the later passes meet it (with the whole table), and each
// colour's object takes the entities of that colour in their order. False, having made nothing,
// for the files FillDxfLayerObjectsFromList leaves to the passes.
bool FillDxfColourObjectsFromList();
