/*
 * Answers the entry call with a stub notice and returns.
 */
#include "game1/robot/robot_game.h"

#include "platform/console/services.h"

extern "C" void RobotGameMain(void) { PC_STUB("robot", "RobotGameMain"); }
