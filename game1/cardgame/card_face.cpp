// Least form until the card faces land: the text is printed as it stands,
// without its escapes or line width.
#include "game1/cardgame/card_face.h"

#include "game1/engine/font.h"
#include "platform/console/services.h"

namespace {
constexpr u32 TEXT_DEPTH = 0xFFF0;
}

extern "C" void CardDispTxtSub(s32 x, s32 y, const char *text, s32) {
  PC_STUB("cardgame", "CardDispTxtSub");
  zglFontPrint(x, y, TEXT_DEPTH, text);
}
