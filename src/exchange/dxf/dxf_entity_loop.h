#pragma once
// The entity loop of the DXF importer: the entities of the ENTITIES section gathered into new
// mesh objects one per layer, one per colour, one per entity or all in one (DxfGrouping), each
// object filled by a pass over the section that hands the entities belonging to it to their
// geometry readers (exchange/dxf/dxf_entities.h). Esc, the object limit (message 137) and a
// failed reservation end the import; what was read stays, objects left empty are removed.
#include <string>

inline std::string DxfObjectLayer;   // the layer of the object being filled (grouping by layer)
inline int DxfObjectColor = 0;       // its colour number
inline std::string DxfFileBaseName;  // names the objects of the groupings by colour, by entity and all in one

// Makes the objects of the file from the ENTITIES section at DxfEntitiesStart, with the layer
// table read; the objects follow the ImportBaseObjectCount objects there were before.
void ImportDxfObjects();
// One pass over the ENTITIES section for the object being filled.
void ReadDxfEntities();
// Whether the entity just read goes into the object being filled; with one object per entity it
// begins that object (false, with message 137 and DxfAbort, at the object limit).
bool DxfEntityBelongsToObject();
// Appends an empty two-sided mesh named for the grouping, coloured by DxfObjectColor.
void BeginDxfObject();
// Removes the newest object when this import made it and it holds fewer than two points or no
// facet.
void RemoveEmptyDxfObject();
// Grouping by layer: an entity on a layer that the LAYER table never named adds that layer,
// white, so that it gets an object of its own. A layer the table named and left out (frozen,
// locked) is not added: its entities bring nothing.
void AddUnknownDxfLayer();
// Grouping by colour or by entity: the colour the entity just read counts under, into
// DxfEntityColor. Its own colour (added to the table, nameless, when the table lacks it), or
// else its layer's (the last entry's for a layer the table does not name); 0 counts as 7.
void FixDxfEntityColour();
// Lets the window events through while the entities are read, when they are due (the first
// group of an import, then every 40 ms or so); true when Esc was typed.
bool DxfEscapeTyped();
