#include "raytrace/shadow_test.h"

void ShadowTest() {}
void ShadowTestCachedFacet(std::int16_t, std::int32_t) {}
void ShadowTestAnalyticObject(std::int16_t) {}
void ShadowTransmission(std::int16_t, double) {}
void RecordShadowOccluder(std::int16_t) {}
void LightOccludedFromCamera() {}
