// Least forms until the item blocks are built: a block keeps its cursor
// over the party's front members and draws nothing.
#include "game2/menu/menu_block.h"

#include <cstring>

#include "game2/menu/party.h"
#include "platform/console/log.h"

extern "C" {
MenuItemBlock mainMenuBlock, itemMenuBlock;

void menuBlockReset(MenuItemBlock *b, s32 copilot) {
  if (!b) return;
  memset(b, 0, sizeof *b);
  b->selected = -1;
  s32 n = 0;
  PartyMember *const *list = copilot ? ptState.pilots : ptState.slots;
  while (n < PARTY_FRONT && list[n]) ++n;
  b->count = n;
}

void menuMoveCursor(MenuItemBlock *b, s32 n) {
  if (!b || b->count <= 0) return;
  b->cursor = ((b->cursor + n) % b->count + b->count) % b->count;
}

void menuDrawObject(MenuItemBlock *) { PC_STUB("menu_block", "menuDrawObject: no item blocks drawn yet"); }
}

s32 menu_block_y(void) { return mainMenuBlock.y; }
s32 menu_block_class_cursor(void) { return 0; }
