// The console network library as the second game calls it. There is no
// network here: every call does nothing and gives -1, so the game's network
// set-up fails and its online features stay off. The arguments are the
// library's own and are not read.
#pragma once
#include "platform/console/types.h"

extern "C" {
s32 sceEENetInit(...);
s32 sceInetInit(...);
s32 sceInetCreate(...);
s32 sceInetOpen(...);
s32 sceInetClose(...);
s32 sceInetSend(...);
s32 sceInetRecv(...);
s32 sceInetName2Address(...);
s32 sceInetAddress2String(...);
s32 sceInetWaitGetAddress(...);
s32 sceInetRegisterEventHandler(...);
}
