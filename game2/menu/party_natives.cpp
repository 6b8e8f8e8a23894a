#include "game2/menu/party_natives.h"

#include "game2/ui/text_markup.h"

extern "C" {
const u8 *menuMainTxd;
u32 menuMainTxdBytes;

const char *menuMainTxdEntry(s32 n) { return txdTableEntry(menuMainTxd, menuMainTxdBytes, n); }
}
