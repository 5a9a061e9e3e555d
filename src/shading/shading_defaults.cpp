/*
 * Sizes two shading work tables and switches depth of field off.
 */
#include "shading/shading_defaults.h"

#include "shading/shading_tables.h"

void DimShadingWorkTables() {
    StarRayPoints.Dim(7, 2);
    DimVector(SunLightList, 1);
}

void SetShadingEditorDefaults() { DepthOfFocusOn = 0; }
