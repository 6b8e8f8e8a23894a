// Least form of the screen specials until they land: no filter is driven.
#include "game1/effect/sdv_filter.h"

#include "platform/console/services.h"

extern "C" {

void sdvInitSpecialWork(void) { PC_STUB("effect", "sdvInitSpecialWork"); }
void sdvClearSpecialWork(void) { PC_STUB("effect", "sdvClearSpecialWork"); }
void sdvExecSpecial(sSdvSeq *) { PC_STUB("effect", "sdvExecSpecial"); }
void sdvDrawSpecial(sSdvSeq *) { PC_STUB("effect", "sdvDrawSpecial"); }

}  // extern "C"
