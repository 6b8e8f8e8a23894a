// Until the result screen is built nothing is shown.
#include "game2/battle/result.h"

#include "platform/console/log.h"

extern "C" void battleResultScene(s32) { PC_STUB("battle", "battleResultScene: nothing shown yet"); }
