// The robot battle game's entry. Least form until the robot game lands.
#pragma once

extern "C" {
// Runs the robot game (overlay 12 loaded) until the player leaves.
void RobotGameMain(void);
}
