// The card area of the save record: option bits, the 2-bit owned counts
// and five saved decks; the starter deck.
#pragma once
#include <cstddef>

#include "game1/cardgame/card_data.h"
#include "game1/menu/save_data.h"

constexpr s32 CARD_DECK_SLOTS = 5;
constexpr u32 CARD_SAVE_AREA_AT = 86160;

struct CardDeckSlot {
  u16 check;  // low byte: the one's complement of the 8-bit sum of the ids
  u8 ids[CARD_PILE];
};
static_assert(sizeof(CardDeckSlot) == 42);

// 252 bytes at byte 86,160 of SaveData.
struct CardSaveArea {
  u8 cardFlags;
  u8 bgIndex;  // 0-5
  u8 unused2[2];
  u8 owned[38];  // card k: bits 2 x (k mod 4) of byte k / 4
  CardDeckSlot slot[CARD_DECK_SLOTS];
};
static_assert(sizeof(CardSaveArea) == 252);
static_assert(offsetof(CardSaveArea, cardFlags) == 0);
static_assert(offsetof(CardSaveArea, bgIndex) == 1);
static_assert(offsetof(CardSaveArea, owned) == 4);
static_assert(offsetof(CardSaveArea, slot) == 42);
static_assert(offsetof(CardSaveArea, slot[1].check) == 42 + 42);
static_assert(offsetof(CardSaveArea, slot[1].ids) == 44 + 42);
static_assert(offsetof(sSaveData, cardGame) == CARD_SAVE_AREA_AT);
static_assert(sizeof(CardSaveArea) <= sizeof(sSaveData::cardGame));

enum : u8 {
  CARD_FLAG_INITIALISED = 0x01,
  CARD_FLAG_INDICATOR_OFF = 0x02,
  CARD_FLAG_2P_AUTO = 0x04,
  CARD_FLAG_1P_AUTO = 0x08,
  CARD_FLAG_AUTO_SPIN = 0x10,
  CARD_FLAG_LETTERING = 0x20,
  CARD_FLAG_CHAMPION_BONUS = 0x40,
};

extern "C" {
extern u8 CardInitialDataPack[CARD_PILE];

// Owned copies of `card` (0-3).
s32 CardCntList(const CardGameState *state, s32 card);
// One more owned copy, up to 3: 1 when it had 3 already, else 0.
s32 CardAddList(CardGameState *state, s32 card);
}

// The card area inside SaveData.
inline CardSaveArea *card_save_area(void) { return (CardSaveArea *)SaveData.cardGame; }
// The check word of 40 ids.
u16 card_deck_check(const u8 *ids);
