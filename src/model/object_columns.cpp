/*
 * Allocates the storage behind the per-object columns, as one flat run of Dim calls whose
 * arguments are inclusive upper bounds. The object number is the first index, except in the
 * texture and bitmap layer tables, where the layer comes first. It has to run before code such as
 * InitNewObject or CopyObject indexes a column.
 */
#include "model/object_columns.h"

#include "model/scene_tables.h"

void DimObjectColumns() {
    constexpr int n = MaxObjects;
    DimVector(NurbsRecordTable, n);

    JointAngles.Dim(n, 2);
    JointLimits.Dim(n, 5);
    DimVector(JointLocked, n);

    DimVector(DeformerRecordTable, n);

    for (auto* v : {&MaterialColor1R, &MaterialColor1G, &MaterialColor1B, &MaterialColor2R, &MaterialColor2G,
                    &MaterialColor2B})
        DimVector(*v, n);
    DimVector(SurfaceRecordTable, n);
    DimVector(TextureColorMap, n);
    DimVector(TextureOn, n);
    DimVector(HaloRecordTable, n);
    DimVector(WaveRecordTable, n);
    TexturePattern.Dim(n, 3);
    // InitObjectMaterial writes nine values from index 3 on, so its last one lands exactly on 11.
    TextureParams.Dim(n, 11);
    DimVector(TextureScale, n);
    LandscapeLayerTable.Dim(n, 2);
    // CopyTextureFrames walks the same inclusive layer range 0..12; the two bounds must change
    // together.
    TextureLayerFrames.Dim(12, n, 3, 2);
    BitmapLayerTable.Dim(11, n);
    BitmapLayerFile.Dim(11, n);
    BitmapLayerAlphaFile.Dim(11, n);

    DimVector(LightRecordTable, n);
    // CopyObject appends at LightCount + 1, so a count of 0 makes 1 the first used slot of
    // LightList.
    LightCount = 0;
    for (auto* v : {&LightList, &LightOn, &LightKind, &LuminousObjectList}) DimVector(*v, n);
    for (auto* v : {&LightDirectionAngle1, &LightDirectionAngle2, &SpotAngle}) DimVector(*v, n);
    LightDirectionVector.Dim(n, 2);
    LightPosition.Dim(n, 2);
    LightDirectionCamera.Dim(n, 2);
    LightSpots.Dim(n, 3);

    ObjectAnimRotation.Dim(n, 2, 2);
    ObjectAnimTranslation.Dim(n, 2);
    AnimLinkVectorA.Dim(n, 2);
    AnimLinkVectorB.Dim(n, 2);
    AnimBoneFrame.Dim(n, 3, 2);
    ParticleFrame.Dim(n, 3, 2);
    AnimMarkBits.Dim(n, 3);
    // Three slots longer than the other columns: 5000 objects give a last index of 5003.
    DimVector(AnimEditorRowObject, n + 3);

    DimVector(RenderRelevantObject, n);
    DimVector(ParticleCopyFlag, n);

    ObjectRandomTable.Dim(n, 255);
    TextureAxes.Dim(12, n, 17);
    LoadedBitmapWidth.Dim(11, n);
    LoadedBitmapHeight.Dim(11, n);
    LoadedBitmapPixels.Dim(11, n);

    AnalyticConstants.Dim(n, 10);
    ObjectBoxCorners.Dim(n, 3, 2);
    BoxPlaneNormalX.Dim(n, 2);
    BoxPlaneNormalY.Dim(n, 2);
    BoxPlaneNormalZ.Dim(n, 2);
    BoxPlaneD.Dim(n, 5);
    SectorPlanes.Dim(n, 8, 3);
    DimVector(MeshSectorMask, n);
    DimVector(MeshSectorRayMask, n);
    MeshSectorLists.Dim(n, 65);
    DimVector(ObjectBoundRadius2, n);
    ShadowCacheFacet.Dim(n, 50);
    ShadowCacheObject.Dim(n, 50);

    DimVector(ObjectFrustumCode, n);
    DimVector(ObjectVisibleSaved, n);

    DimVector(ExchangeObjectName, n);
    DimVector(ImportLayerColor, n);
}
