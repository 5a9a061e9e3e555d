/*
 * Sets start-up values for project files and the undo stack; UndoCapacity must be assigned before
 * the tables are dimensioned from it.
 */
#include "project/project_defaults.h"

#include "model/table.h"
#include "project/project_state.h"

void InitProjectGlobalState() { WriteWithoutAnimation = 0; }

void InitProjectSessionState() {
    UndoMax = 20;
    UndoMemMax = 500;
    UndoCapacity = 99;
    DimVector(UndoStepFile, UndoCapacity);
    DimVector(UndoStepName, UndoCapacity);
    DimVector(UndoStepSize, UndoCapacity);
    UndoPosition = 0;
    UndoStepCount = 0;
}
