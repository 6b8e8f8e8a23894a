// Treasure on the field: item boxes the player opens, item symbols picked
// up by walking into them, special symbols that rise out of an opened box
// and fly to the player, and the item-get message that adds the entry's
// contents to the inventory.
#pragma once
#include "game1/actors/map_unit.h"
#include "common/engine/task.h"

constexpr s32 ITEM_BOX_SERIALS = 601;  // serials 0-600
constexpr u32 ITEM_TAKEN_FLAG = 499399;  // + serial: the game flag set once taken

// An entry of ItemBoxTbl.
struct ItemBoxEntry {
  u8 kind;  // 0-3 or 10
  u8 index;
  s8 count;
  u8 chance;  // percent a drill container holds it
  u8 money[4];  // little-endian; non-zero: a money entry
};
static_assert(sizeof(ItemBoxEntry) == 8);

extern "C" {
void InitItemBox(sMapUnit *unit);
void InitItemSymbol(sMapUnit *unit);
void InitSpecialSymbol(sMapUnit *unit);
void MAP_updateUnitItemBox(sMapUnit *unit);
void MAP_drawUnitItemBox(sMapUnit *unit);
void MAP_updateUnitItemSymbol(sMapUnit *unit);
void MAP_updateUnitSpecialSymbol(sMapUnit *unit);
void SetItemSymbolRsrc(sMapUnit *unit);
// A map part that waits for its signal, then blinks away over 16 frames.
void MAP_updateUnitItem(sMapUnit *unit);
s32 taskItemGet(sTask *task);
s32 taskEvtItemGet(sTask *task);
// The message task for a serial's entry, taken for `unit` (may be null).
sTask *item_get_start(s32 serial, sMapUnit *unit);
}

// Serial's entry, or null outside 0-600.
const ItemBoxEntry *item_box_entry(s32 serial);
s32 item_box_money(const ItemBoxEntry &e);
bool item_taken(s32 serial);
// The item-get text of an entry into out (bounded): money, one, the
// digit and the two-digit forms; kind 10's name coloured.
void item_get_text(const ItemBoxEntry &e, const char *name, char *out, u32 size);
