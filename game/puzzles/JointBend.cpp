/*
 * Swings a joint's angle by 30 degrees per call, keeping its direction in the caller's flag.
 */
#include "JointBend.h"

float BendJoint(float angle, bool& upward, float lower, float upper, bool chained)
{
    if (upward)
    {
        angle += 30.0f;
        if (angle > upper)
        {
            angle = upper;
            upward = false;
            // With limits 0 and 90, a bend up from 90 reaches 120, stops at 90 and then goes down
            // to 60. Passing chained as true ends the recursion even when the limits are less than
            // 30 apart.
            if (!chained)
                angle = BendJoint(angle, upward, lower, upper, true);
        }
        return angle;
    }
    angle -= 30.0f;
    if (angle < lower)
    {
        angle = lower;
        upward = true;
        if (!chained)
            angle = BendJoint(angle, upward, lower, upper, true);
    }
    return angle;
}
