/*
 * Defines ApplyAllDeformations with an empty body, so a call changes no state.
 */
#include "meshops/deformation.h"

void ApplyAllDeformations() {}
