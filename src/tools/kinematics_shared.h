#pragma once
// The parts the forward and inverse kinematics drags share (tools/kinematics.cpp).
#include <cstdint>
#include <functional>

#include "platform/ui/ui_types.h"

// The tool state a step borrows and gives back.
struct KinematicsSaved {
    std::int16_t axesMode = 0;
    bool matrixReady = false;
    int current = 0;
};
// The best turn of one joint's search so far: the distance to the target, the three limited
// angles and where they carry the grab point.
struct JointSearch {
    double best = 0;
    double angles[3] = {0, 0, 0};
    double point[3] = {0, 0, 0};
    bool improved = false;
};

int KinematicsCurrentObject();
// The grab point at the press: the mouse in the view plane, the depth of the joint's frame centre.
void StartKinematicsGrab(plat::WindowId window, int joint);
// The mouse target: the grab point with the in-plane coordinates of the mouse that the axis lock
// lets change.
void KinematicsTarget(plat::WindowId window, double* t);
double KinematicsDistance(const double* a, const double* b);
// Object axes on, a fresh matrix for every build, no alignment; the old values into saved.
void BeginKinematicsSearch(KinematicsSaved& saved);
// Every combination of joint j's steps turns g about j's frame centre in j's own axes (j becomes
// the current object); a distance to t strictly below s.best takes the combination, after
// onBetter(whether j improved before) has seen it in CurrentRotation, the pivot and the rotate
// angles.
void SearchJointTurn(int j, const double* g, const double* t, JointSearch& s,
                     const std::function<void(bool replace)>& onBetter);
// Whether some object marked in ObjectDirty has a box value beyond +-WorldLimit.
bool DirtyBoxBeyondWorldLimit();
// The selection box, the views and the coordinates after an accepted step.
void RedrawAfterKinematics(std::int16_t savedAxesMode);
// Object o of a turned subtree: at frame 0 the whole object (the joint keeps its reference
// frame), above it only the joint's axis ends.
void TurnJointRow(int o, bool joint);
// The animation evaluated for a tool's change; CurrentRotation survives it.
void EvaluateForKinematics();
