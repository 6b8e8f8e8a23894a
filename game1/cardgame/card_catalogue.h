// What every card command does to the boards, and the small effect
// operations the commands share with the CPU opponent, which calls them
// directly when it plays the same cards. `player` of an operation is the
// owner of the board it changes: its animations are drawn on that side.
#pragma once
#include "game1/cardgame/card_cursor.h"
#include "game1/cardgame/card_data.h"

extern "C" {
// Standby slot pick.index of `board`: hp 0 / discarded situation entry /
// down (battlefield, standby).
void CCU038ExecSub(PlayerBoard *board, const CursorPick *pick);
void CCU055ExecSub(PlayerBoard *board, const CursorPick *pick);
void CCU058ExecSub(CardGameState *ignored, PlayerBoard *board, const CursorPick *pick);
void CCU061ExecSub(PlayerBoard *board, const CursorPick *pick);
// Every battlefield card with typeFlags bit 0 / 3 / 2 gains 1 / 1 / 2 atkBonus.
void CCU063ExecSub(CardGameState *state, PlayerBoard *board);
void CCU064ExecSub(CardGameState *state, PlayerBoard *board);
void CCU065ExecSub(CardGameState *state, PlayerBoard *board);
// The slot is no longer down.
void CCC02ExecSub(CardSlot *slot);
// The slot back to its card's full hp, a flash and the hp gained.
void CCC03ExecSub(s32 player, CardGameState *state, PlayerBoard *board, CardSlot *slot);
// Every battlefield card without typeFlags bit 2 gains up to 3 hp.
void CCC04ExecSub(s32 player, CardGameState *state, PlayerBoard *board);
// One recovery for every occupied field slot of the board.
void CCC06ExecSub(s32 player, CardGameState *state, PlayerBoard *board);
// Battlefield slot pick.index to the first free standby slot; with none
// free nothing moves.
void CCC07ExecSub(CardGameState *state, PlayerBoard *board, const CursorPick *pick);
// Battlefield slot pick.index loses 2 hp.
void CCC10ExecSub(s32 player, CardGameState *state, PlayerBoard *board, const CursorPick *pick);
// Battlefield slot pick.index doubles once more.
void CCC26ExecSub(s32 player, CardGameState *state, PlayerBoard *board, const CursorPick *pick);
// The slot goes down / loses 1 hp.
void CCC30ExecSub(s32 player, CardGameState *state, CardSlot *slot);
void CCC31ExecSub(s32 player, CardGameState *state, CardSlot *slot);
// Standby slot pick.index loses 2 hp.
void CCC38ExecSub(s32 player, CardGameState *state, PlayerBoard *board, const CursorPick *pick);
// Every occupied slot of both boards loses 2 hp.
void CCO143ExecSub(s32 player, CardGameState *state, PlayerBoard *own, PlayerBoard *opponent);
}

// Sounds of the commands' own (slot 2's bank).
constexpr s32 CARD_SE_HIT = 0x20008, CARD_SE_FLASH = 0x2000d;
// Effect kinds the commands start.
enum : s32 {
  CARD_EFFECT_ATTACK = 4,
  CARD_EFFECT_IMPACT = 5,
  CARD_EFFECT_FLASH = 10,
  CARD_EFFECT_LOSS_OTHER = 11,  // drawn on the other side
  CARD_EFFECT_GAIN = 12,
  CARD_EFFECT_LOSS = 13,
  CARD_EFFECT_LOSS_LEFT = 14,
};

// The hp floor of a sweep: the next HP check destroys such a card.
constexpr s8 CARD_SWEPT_HP = -1;

// The step machines of the commands that are more than one shape (deck
// search 4, forced discard 18, command 29, repeated sacrifice 47,
// replacement 56, destroyer's penalty 70) and the panels of command 32's
// deck list; card_catalogue_steps.cpp.
s32 card_command_4(s32 player, CardGameState *state, s32 arg, s32 index);
s32 card_command_18(s32 player, CardGameState *state, s32 arg, s32 index);
s32 card_command_29(s32 player, CardGameState *state, s32 arg, s32 index);
s32 card_command_47(s32 player, CardGameState *state, s32 arg, s32 index);
s32 card_command_56(s32 player, CardGameState *state, s32 arg, s32 index);
s32 card_command_70(s32 player, CardGameState *state, s32 arg, s32 index);
void card_command_32_view(s32 player, CardGameState *state, s32 position);

// Shared by the catalogue's files.
namespace card_catalogue {
inline s32 other(s32 player) { return (player & 1) ^ 1; }
// A flash at the slot, on its owner's side.
void flash_at(s32 owner, CardGameState *st, CardSlot *slot);
// One recovery with its flash and gain number 1.
void recover_one(s32 player, CardGameState *st);
// hp changed by `delta`, kept within [floor, 127].
void add_hp(CardStackEntry &e, s32 delta, s32 floor = 0);
// The record of a slot's battle card, null for an empty slot.
const CardRecord *battle_card(const CardGameState *st, const CardSlot &slot);
// The newly pressed buttons of a player's pad.
u16 pressed(const CardGameState *st, s32 player);
// Whether the mat faces `player`.
bool faces(const CardGameState *st, s32 player);
// A pile entry moved to the end of the hand, the pile packed.
void to_hand(PlayerBoard &b, s16 *pile, s32 i);
}  // namespace card_catalogue
