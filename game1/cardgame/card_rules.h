// What the phase procedures share: a player's own board areas, whether a
// side is the CPU's, the acting pad, and the cursor's pick and marks by
// area.
#pragma once
#include <initializer_list>

#include "game1/cardgame/card_cursor.h"
#include "game1/cardgame/card_data.h"
#include "game1/cardgame/card_turn.h"

struct CardAreas {
  s32 hand, standby, battle, situation;
};

inline CardAreas card_areas(s32 player) {
  return player == 0 ? CardAreas{CARD_AREA_HAND_1P, CARD_AREA_STANDBY_1P, CARD_AREA_BATTLE_1P, CARD_AREA_SITUATION_1P}
                     : CardAreas{CARD_AREA_HAND_2P, CARD_AREA_STANDBY_2P, CARD_AREA_BATTLE_2P, CARD_AREA_SITUATION_2P};
}

inline bool card_one_of(s32 v, std::initializer_list<s32> ids) {
  for (s32 id : ids)
    if (v == id) return true;
  return false;
}

inline bool card_is_cpu(const CardGameState *st, s32 player) {
  return st->flags & (player == 0 ? CARD_FLAG_1P_CPU : CARD_FLAG_2P_CPU);
}

// The words a phase reads: pressed (confirm, cancel) and held.
inline u16 card_pressed(const CardGameState *st, s32 player) { return st->pad[player & 1][CARD_PAD_PRESSED]; }
inline u16 card_held(const CardGameState *st, s32 player) { return st->pad[player & 1][CARD_PAD_HELD]; }

// The own slot a pick names (a standby or battlefield cell of `player`),
// or null.
inline CardSlot *card_own_slot(CardGameState *st, s32 player, const CursorPick &pick) {
  const CardAreas a = card_areas(player);
  if (pick.index < 0 || pick.index >= CARD_SLOTS) return nullptr;
  PlayerBoard &b = st->board[player & 1];
  if (pick.area == a.standby) return &b.standby[pick.index];
  if (pick.area == a.battle) return &b.battle[pick.index];
  return nullptr;
}

// Mark `mark` on cell `index` of `area`.
inline void card_mark(CardGameState *st, s32 area, s32 index, s32 mark) {
  const CursorPick pick = {(s16)area, (s16)index, CARD_NONE, CARD_NONE};
  CardCursorActive(&st->cursor, &pick, mark);
}

// The mark on a pick's cell, 0 for none.
inline s32 card_mark_at(const CardGameState *st, const CursorPick &pick) {
  const s32 at = card_cursor_mark_index(pick.area, pick.index);
  return at < 0 ? 0 : st->cursor.marks[at];
}

// Where hand entry `i` of a board lies on the mat (the board's own frame).
void card_hand_point(const PlayerBoard *board, s32 player, s32 i, f32 *out);
// A slot's card starts a flight from `from` to the slot's home `to`.
void card_slot_flight(CardSlot *slot, const f32 *from, const f32 *to);
