// Stand-in until the read service is built.
#include "game2/engine/cd_read.h"

#include "platform/console/log.h"

extern "C" {
void zglCdControlThread(void) { PC_STUB("cd", "zglCdControlThread"); }
}
