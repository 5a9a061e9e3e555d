/*
 * Gives the scene's per-object tables their fixed bounds, with zero or empty elements, and
 * restarts the object numbering. A call replaces the storage, so earlier contents and pointers
 * into the tables are lost. The point and facet pools are not dimensioned here.
 */
#include "model/scene_tables.h"

void DimSceneTables() {
    ObjectCount = 0;
    // One slot more than the tables below, so ObjectKind[ObjectCount + 1] stays in range even with
    // MaxObjects objects.
    DimVector(ObjectKind, MaxObjects + 1);
    DimVector(ObjectName, MaxObjects);
    ObjectTexts.Dim(2, MaxObjects);

    DimVector(ObjectFirstPoint, MaxObjects);
    DimVector(ObjectLastPoint, MaxObjects);
    DimVector(ObjectPointCount, MaxObjects);
    DimVector(ObjectFirstFacet, MaxObjects);
    DimVector(ObjectLastFacet, MaxObjects);
    DimVector(ObjectFacetCount, MaxObjects);
    // Slot 0 ends before point and facet 1, so object 1 starts at 1.
    ObjectLastPoint[0] = 0;
    ObjectLastFacet[0] = 0;

    for (auto* t : {&ObjectFrame, &ObjectBaseFrame, &ObjectReferenceFrame, &ObjectBaseReferenceFrame})
        t->Dim(MaxObjects, 6, 2);
    for (auto* t : {&ObjectCenter, &ObjectRestCenter, &ObjectBaseCenter}) t->Dim(MaxObjects, 2);
    // The first index varies fastest in memory, so an object's six box values lie side by side.
    ObjectBox.Dim(5, MaxObjects);
    ObjectRestBox.Dim(5, MaxObjects);
    for (auto* t : {&ObjectOrientedBox, &ObjectRestOrientedBox, &ObjectBaseOrientedBox})
        t->Dim(MaxObjects, 3, 2);

    ObjectVisible.Dim(ObjectGroupCount, MaxObjects);
    ObjectSelected.Dim(ObjectGroupCount, MaxObjects);
    DimVector(CurrentObject, ObjectGroupCount);
    DimVector(ObjectSubSelectionBits, MaxObjects);

    DimVector(ObjectRecordTable, MaxObjects);
    DimVector(ObjectDeformed, MaxObjects);
    DimVector(RestCopyStored, MaxObjects);
    DimVector(ObjectDirty, MaxObjects);
    DimVector(ObjectTwoSided, MaxObjects);
    DimVector(ObjectRowCount, MaxObjects);
    DimVector(ObjectMark, MaxObjects);
    TrackKeyCount.Dim(MaxObjects - 1, 6);
}
