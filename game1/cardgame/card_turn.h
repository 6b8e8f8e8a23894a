// A card game's set-up and its frame: the phase sequence of both players'
// turns, the pauses for information messages and phase banners, the end
// of the game when a deck runs out, the end-of-phase confirmation, the
// mat's turn toward a player and the drawing of the whole board.
#pragma once
#include "game1/cardgame/card_data.h"
#include "game1/engine/math.h"

struct CardList;

constexpr u16 CARD_LAST_PHASE = 13;
constexpr u16 CARD_BANNER_FRAMES = 45;
constexpr u8 CARD_TURN_FRAMES = 20;
constexpr s32 CARD_SE_PHASE = 6;
constexpr s32 CARD_SE_TURN = 0x20001;  // a new turn of either player

// gameState values.
enum : u16 {
  CARD_GAME_PLAYING = 0,
  CARD_GAME_CONFIRM_END = 1,
  CARD_GAME_2P_DECK_OUT = 3,
  CARD_GAME_1P_DECK_OUT = 4,
  CARD_GAME_ENDED = 5,
  CARD_GAME_MENU = 6,
};

// flags bits of CardGameState.
enum : u16 {
  CARD_FLAG_1P_CPU = 0x40,
  CARD_FLAG_2P_CPU = 0x20,
  CARD_FLAG_REVEAL = 0x80,
};

extern "C" {
void CardGameInit(CardGameState *state);
// One frame: 1 / 2 while player 1 / 2 has won, else displayOnly.
s32 CardGameProc(s32 displayOnly, CardList *list, CardGameState *state, s32 context);
void CGPNextTurnSub(CardGameState *state);
// 1 when the acting human may end the phase now.
s32 CGPChkFaseLock(CardGameState *state);
// Turns the mat toward `player` when the auto-spin option asks it.
void CGPRotStageSub(CardGameState *state, s32 player);
}

// The player (0 or 1) whose pad drives a phase.
s32 card_acting_player(u16 phase);
// The hands drawn face down this frame: bit 0 player 1's, bit 1 player 2's.
s32 card_hidden_hands(const CardGameState *state);
// The mat transform of the view's tilt, depth and turn.
ZglMatrix card_mat_transform(const CardView &view);
// Where the set-up reads a match file ("game\\E_L.lex"); 0 for another.
ps2addr card_match_file(const char *name);
