// Least form until the selection views land: nothing is drawn.
#include "game1/cardgame/card_select_view.h"

#include "platform/console/services.h"

extern "C" void CGCPJunkDispSub(PlayerBoard *, s32) { PC_STUB("cardgame", "CGCPJunkDispSub"); }
