#pragma once

// One 30-degree bend of a joint that swings back and forth between two limits. A bend that would
// pass a limit stops on it and turns the joint's direction; unless chained, the joint then bends
// once more, the other way, so that a click on a joint at its limit moves it back.
float BendJoint(float angle, bool& upward, float lower, float upper, bool chained = false);
