// Toolkit natives: peers and resources. The natives themselves come later;
// the peer groups are here because the class world's start clears them.
#include "game1/script/natives/natives.h"

extern "C" {
u16 XTK_peerGroup[4];
}
