// Deck building and the deck-slot screens: mode 7 of the front end, and
// the deck builder with its filters and refusals.
#pragma once
#include "game1/cardgame/card_data.h"
#include "game1/cardgame/card_deck.h"

// The builder's refusals (CardErrorList).
enum : s32 {
  CARD_DECK_ERR_NOT_ENOUGH = 1,
  CARD_DECK_ERR_DECK_SHORT = 2,
  CARD_DECK_ERR_FULL = 3,
  CARD_DECK_ERR_NOT_OWNED = 4,
};

extern "C" {
extern const u8 TypeMaskLst[4];
extern const u8 AttriMaskLst[7];
extern const char *const CardErrorList[5];
// 1 while the deck window is the builder's active one.
extern s16 ActiveCursol_0;

// One frame of the builder over the pool and the deck windows; 0 or the
// refusal (1, 3, 4). While `disabled` the pad is not read.
s32 CardMakeDeckProc(s32 disabled, CardList *pool, CardList *deck, CardGameState *state);
// The deck-slot choosers over the slot list and the contents window: 0
// while choosing, the slot + 1 when accepted, -1 when cancelled.
s32 CardLoadDeckProc(s32 disabled, CardList *slots, CardList *contents, CardGameState *state, const char *caption);
// The load chooser with the first prompt "Select deck to load." (nothing
// calls it).
s32 CardLoadDeckProc2(s32 disabled, CardList *slots, CardList *contents, CardGameState *state, const char *caption);
s32 CardSaveDeckProc(s32 disabled, CardList *slots, CardList *contents, CardGameState *state, const char *caption);
extern s16 ActiveCursol_2;
extern s16 ActiveCursol_4;
// 0 when an entry from the second on is empty or an id occurs four times.
s32 CardDeckChk(const s16 *ids);
}

// A window's cursor one row up (-1) or down (1), scrolling its list.
void card_list_move(CardList *list, s32 direction, bool limited);

// One frame of deck building (mode 7).
void card_deck_mode(CardGameState *state);
// The choosers' windows: cld0 the slot list, cld1 the contents of the
// first saved deck.
void card_deck_chooser_setup(CardGameState *state);
// The builder's filter pictures into the staging area.
void card_deck_pictures_load(void);
