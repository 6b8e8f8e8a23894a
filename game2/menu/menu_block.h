// The menu's two item blocks: the party members on screen and the target
// list of items and ethers. Until the blocks' navigation and drawing are
// built, a block is its cursor, mode and flags.
#pragma once
#include "platform/console/types.h"

struct MenuItemBlock {
  s32 cursor;  // the item under the cursor
  s32 count;
  s32 y;       // the block's current y
  u32 enableMask;
  u32 flags;
  u8 mode;
  u8 active;
  u8 hidden;
  u8 valuesMode;
  s32 selected;  // -1 none
};

extern "C" {
extern MenuItemBlock mainMenuBlock, itemMenuBlock;
// The block in its first state, its members from the party's layout.
void menuBlockReset(MenuItemBlock *block, s32 copilot);
// Moves the block's cursor by n with wrap over its members.
void menuMoveCursor(MenuItemBlock *block, s32 n);
// Eases and draws the block.
void menuDrawObject(MenuItemBlock *block);
}

// The member block's current y and the skill board's class cursor.
s32 menu_block_y(void);
s32 menu_block_class_cursor(void);
