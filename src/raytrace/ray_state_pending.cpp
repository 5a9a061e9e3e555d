// TEMPORARY: empty tests until the analytic objects land.
#include "raytrace/ray_state_pending.h"

// These definitions are enough to link callers: an object test returns without touching the ray
// state, so it records no hit, and the Apply passes leave the picture unchanged.
void PrepareAnalyticObject(int) {}
void IntersectSpherePrimary(int) {}
void IntersectDiscPrimary(int) {}
void IntersectCylinderPrimary(int) {}
void IntersectPlanePrimary(int) {}
void IntersectSphereSecondary(int) {}
void IntersectDiscSecondary(int) {}
void IntersectCylinderSecondary(int) {}
void IntersectPlaneSecondary(int) {}
void IntersectPointSpheresPrimary(int) {}
void IntersectMeshObject(int) {}
// Answers false whatever the arguments.
bool CrossFireVolume(int, int, double, double, double, double, double, double, double, int) { return false; }
void ApplyObjectHalos() {}
void ApplyDepthOfField() {}
void ApplySparkle() {}
