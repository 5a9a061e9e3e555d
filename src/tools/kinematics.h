#pragma once
// The move tool's kinematics drags. Forward kinematics turns the current object and its subtree
// about the object's own axes and frame centre; inverse kinematics turns the current object and
// its selected ancestors as a chain of joints. Each mouse step is one greedy search over the
// angle steps -6..6 of every axis (x outermost, z innermost, the still combination skipped),
// within each joint's limits, for the turn that brings the grabbed point nearest the mouse.
// A step that carries a box beyond WorldLimit is taken back whole, its joint angles included,
// and message 141 is queued.
#include <cstdint>

#include "platform/ui/ui_types.h"

// The world point the mouse holds: set at the press, the mouse target after every step.
inline double KinematicsGrabX = 0, KinematicsGrabY = 0, KinematicsGrabZ = 0;

// The tree rows a kinematics step works on: the joint's row, the end of its subtree, and the
// first and last rows of its top-level hierarchy.
struct KinematicsRows {
    int row = 0, subtreeEnd = 0, first = 0, last = 0;
};
// The rows of object n.
KinematicsRows KinematicsRowsOf(int n);

// Degrees of angle step index -6..6: 0, 1, 2, 3, 5, 7.5, 10 with the index's sign; any other
// index gives 0.
double KinematicsAngleStep(int index);
// The step on axis a (0 x, 1 y, 2 z) of joint j within its limits: true with the step, cut at
// the limit it would pass, in `limited`; false when the joint already stands at that limit.
bool LimitJointStep(int j, int a, double step, double& limited);

// Forward kinematics (KinematicsMode 1). Refuses the gesture (SelectionModifier -1) without a
// current object, for a one-row hierarchy or a locked joint.
void DragForwardKinematics(plat::WindowId window);
void SolveForwardKinematicsStep(plat::WindowId window, int joint, const KinematicsRows& rows);
// Turns the subtree by the matrix of RotateAngleX..Z in the joint's axes; on a box beyond the
// limit turns it back and takes the angles off JointAngles again.
void ApplyForwardKinematicsResult(const KinematicsRows& rows, std::int16_t savedAxesMode);
// Turns the joint's subtree by CurrentRotation about the pivot (at a frame above 0 only the
// joint's axis ends) and records the rotation keys of the step.
void RotateJointSubtree(const KinematicsRows& rows);

// Inverse kinematics (KinematicsMode 2). Refuses the gesture without a current object or for a
// one-row hierarchy.
void DragInverseKinematics(plat::WindowId window);
void SolveInverseKinematicsStep(plat::WindowId window, const KinematicsRows& rows);
void ApplyInverseKinematicsResult(int savedCurrent, const KinematicsRows& rows, std::int16_t savedAxesMode);
// Applies the stacked turns in the order found (adding their angles to JointAngles), or with
// undo takes them off again in reverse order, popping the stack; then records the keys.
void ApplyIkStack(const KinematicsRows& rows, bool undo);

// The stack entries (tools/tool_settings.h) against CurrentRotation, the pivot and the three
// rotate angles. Push appends an entry for the object, or with replace overwrites the object's
// entry of this search; Read loads entry i (1-based); Pop loads the top entry and removes it.
void PushIkStackEntry(int object, bool replace);
int ReadIkStackEntry(int i);
int PopIkStackEntry();
