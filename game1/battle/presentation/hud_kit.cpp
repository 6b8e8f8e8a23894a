// Least form of the HUD drawing kit until it is built: no texture is sent.
#include "game1/battle/presentation/hud_kit.h"

#include "platform/console/services.h"

extern "C" void menuStatTexTrans(void) { PC_STUB("battle", "menuStatTexTrans"); }
