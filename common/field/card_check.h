// The boot check that a memory card has room for a save, both games' rule:
// both ports asked for their free space and this game's saves, the states
// let settle; an unformatted card, or a card with saves or room, passes;
// else a warning: CIRCLE goes on without saving, CROSS asks for a card
// until CROSS again or a card state changes, then the check again.
#pragma once
#include "platform/console/types.h"

// Port states in the card layer's status word (low half port 1).
enum : u16 { CARD_FORMATTED = 1, CARD_UNFORMATTED = 2, CARD_CHANGED = 0x80, CARD_BUSY = 0xFF };

// What differs between the programs: texts, room, the requests, prints and sounds.
struct CardCheckGame {
  const char *log_area;  // the log lines' first word
  s32 room_kib;          // a formatted card passes with more free than this
  const char *both_full, *slot1_full, *slot2_full, *no_card;
  // After a warning: why the room is needed, then the question.
  const char *needs_room, *go_on;
  const char *ask_insert;
  s32 text_x, text_y;
  u32 ordering;  // the font's list and depth for all of them
  // Both ports asked for their free space and this game's saves.
  void (*query)(s32 free_kib[2], s32 saves[2]);
  // The font's print at a place (the lines after it follow through the
  // boot hooks' direct print).
  u8 *(*print)(s32 x, s32 y, u32 ordering, const char *text);
  u16 (*pressed)(void);
  void (*accept)(void);
  void (*back)(void);
};

struct CardCheckResult {
  s32 free_kib[2] = {}, saves[2] = {};
  const char *warning = nullptr;  // the last warning shown, or none
};

// Until a card has room for a save or the player goes on without one. The
// frames are the boot screens' (device_check_sync).
void card_check(const CardCheckGame &g, CardCheckResult *r);
// The warning for the card states of `word`.
const char *card_check_warning(const CardCheckGame &g, s32 word);
