/*
 * Gives StarTypeTable four default records and sets two editor values at start-up.
 */
#include "environment/environment_defaults.h"

#include "environment/sky_tables.h"

void InitEnvironmentEarlyTables() { StarTypeTable.assign(4, StarTypeRecord{}); }

void SetEnvironmentEditorDefaults() {
    SunDistance = 536870.912;
    LightGizmoSteps = 4;
}
