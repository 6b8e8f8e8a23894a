// The match modes of the front end: 9 two-player battle, 10 tournament,
// 11 exhibition: the deck choice, the opponent drawn from the CPU decks,
// the tournament's bracket, the match and its prizes.
#pragma once
#include "game1/cardgame/card_data.h"

constexpr s32 CARD_POOL_SMALL = 10, CARD_POOL_MIDDLE = 19, CARD_POOL_LARGE = 40;
constexpr u32 CARD_POOL_FLAG_MIDDLE = 301, CARD_POOL_FLAG_LARGE = 390;
constexpr s32 CARD_TOURNAMENT_ROUNDS = 5;
constexpr s32 CARD_RESULT_WAIT = 90;
// The prize items: event items of the two packs, the bonus accessory, and
// the promotional cards.
constexpr s32 CARD_ITEM_PACK_821 = 54, CARD_ITEM_PACK_822 = 55, CARD_ITEM_BONUS = 142;
constexpr s32 CARD_PROMO_1 = 1, CARD_PROMO_2 = 8;

// A prize: packs #821, packs #822, the promotional card (0 none, 1 card 1,
// 2 card 8), the bonus accessory (0 or 1).
struct CardPrize {
  s32 pack821;
  s32 pack822;
  s32 promo;
  s32 bonus;
};
static_assert(sizeof(CardPrize) == 16);

extern "C" {
extern s32 win15;     // exhibition wins of this visit to the mode
extern s32 lst14;     // the exhibition's opponent
extern s32 pack16;    // the exhibition's prize: 1 #821, 2 #822
extern s32 win12;     // tournament rounds won
extern s32 lst11[48];  // the drawing; entries 0-4 the opponents in round order
extern CardPrize item13;
extern s32 resultTimer;  // frames before a result may be left
// Texts of 0-9 as one full-width digit and a space.
extern const char *const ZenkakuListA[10];

// `wins` packs into a cleared prize: #822 for an odd draw once story flag
// 301 is set, else #821.
void CardMainItemGetSub(CardPrize *prize, s32 wins);
// Hands the prize over to the party's event items, the owned cards and the
// accessories, then re-reads the owned counts.
void CardMainAddItemSub(CardGameState *state, const CardPrize *prize);
}

// A front-end text at (x, y) after the font's style prefix.
void card_say(s32 x, s32 y, const char *text);
// The two-choice line ○ "Exit", × "Continue" at (x, y).
void card_exit_continue(s32 x, s32 y);

// The opponents that can be drawn now: 10, 19 with story flag 301, 40
// with flag 390.
s32 card_match_pool(void);
// The tournament's drawing over a pool of n (at most 48) into lst11.
void card_match_draw(s32 n);
// One frame of the match mode in gameMode.
void card_match_mode(CardGameState *state);
