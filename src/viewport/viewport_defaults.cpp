/*
 * Gives the viewport drawing its starting values and sizes its work tables, in separate routines
 * that share no state.
 */
#include "viewport/viewport_defaults.h"

#include "viewport/viewport_settings.h"

void InitViewportGlobalState() { FacetObjectColor = 1; }

void InitViewportSessionState() {
    GridOn = 1;
    // With this step the raster grid needs a Zoom of at least 0.05, as 100 x 0.05 reaches its 5
    // pixel minimum.
    GridStep = 100.0;
    DrawPathMode = 0;  // 1 once a settings file was read
    DrawPathChildren = 0;
}

void ResetRasterState() { StippleLevel = 0; }

void DimViewportWorkTables() {
    DimVector(PolyPointListA, 1599);
    DimVector(PolyPointListB, 1599);
    DimVector(PolyPointListC, 1599);
    for (auto* v : {&ScreenPolygonX, &ScreenPolygonY, &ScreenPolygonZ}) DimVector(*v, 7);
    for (auto* v : {&ClipListX, &ClipListY, &ClipListZ, &ClipListX2, &ClipListY2, &ClipListZ2}) DimVector(*v, 8);
    ClipVertexValuesA.Dim(8, 2);
    ClipVertexValuesB.Dim(8, 2);
}
