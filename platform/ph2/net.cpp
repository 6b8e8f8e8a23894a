/*
 * Answers each of these network library calls with -1 whatever its arguments, so a caller that
 * checks results finds no network from initialization on. No state is kept between calls.
 */
#include "platform/console/net.h"

namespace {

constexpr s32 NO_NETWORK = -1;

}  // namespace

extern "C" {
s32 sceEENetInit(...) { return NO_NETWORK; }
s32 sceInetInit(...) { return NO_NETWORK; }
s32 sceInetCreate(...) { return NO_NETWORK; }
s32 sceInetOpen(...) { return NO_NETWORK; }
s32 sceInetClose(...) { return NO_NETWORK; }
s32 sceInetSend(...) { return NO_NETWORK; }
s32 sceInetRecv(...) { return NO_NETWORK; }
s32 sceInetName2Address(...) { return NO_NETWORK; }
s32 sceInetAddress2String(...) { return NO_NETWORK; }
s32 sceInetWaitGetAddress(...) { return NO_NETWORK; }
s32 sceInetRegisterEventHandler(...) { return NO_NETWORK; }
}
