// The card area of the save record: option bits, the 2-bit owned counts
// and five saved decks; the starter deck; the card lists decks are edited
// as ({card, copies} entries under a list window), and the conversions
// between saved decks, card lists and the 40-id deck lists that are dealt.
#pragma once
#include <cstddef>

#include "game1/cardgame/card_data.h"
#include "game1/world/save_data.h"

constexpr s32 CARD_DECK_SLOTS = 5;
constexpr u32 CARD_SAVE_AREA_AT = 86160;
constexpr s32 CARD_LIST_ENTRIES = 150;
constexpr s32 CARD_MAX_COPIES = 3;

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
static_assert(offsetof(CardSaveArea, unused2) == 2);
static_assert(offsetof(CardSaveArea, owned) == 4);
static_assert(offsetof(CardSaveArea, slot[0].check) == 42);
static_assert(offsetof(CardSaveArea, slot[0].ids) == 44);
static_assert(offsetof(CardSaveArea, slot[1].check) == 42 + 42);
static_assert(offsetof(CardSaveArea, slot[1].ids) == 44 + 42);
static_assert(offsetof(CardSaveArea, slot[4].check) == 42 + 4 * 42);
static_assert(offsetof(CardSaveArea, slot[4].ids) == 44 + 4 * 42);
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

struct CardListEntry {
  s16 card;  // -1 empty
  s16 copies;
};

// A list window: distinct cards with their copies (in a deck, by ascending
// id, at most 3 each), and the window's state.
struct CardList {
  u8 showCounts;  // bit 0: owned counts after the names
  u8 unused1;
  s8 typeFilter;  // TypeMaskLst index (pool)
  s8 attrFilter;  // AttriMaskLst index (pool)
  s8 action;      // handled next frame: -1 up, 1 down, 2 rebuild, 3 add, 4 remove
  s8 cursor;      // row among the visible rows; CARD_LIST_INACTIVE while not the active window
  s16 x, y;
  u16 width;
  s16 top;     // first visible entry
  s16 limit;   // entries shown when last drawn; the cursor stays below it
  s16 rows;    // visible rows
  s16 length;  // entries in use
  CardListEntry entries[CARD_LIST_ENTRIES];
};
static_assert(sizeof(CardListEntry) == 4);
static_assert(offsetof(CardList, cursor) == 5);
static_assert(offsetof(CardList, x) == 6);
static_assert(offsetof(CardList, width) == 10);
static_assert(offsetof(CardList, top) == 12);
static_assert(offsetof(CardList, limit) == 14);
static_assert(offsetof(CardList, rows) == 16);
static_assert(offsetof(CardList, length) == 18);
static_assert(offsetof(CardList, entries) == 20);
static_assert(sizeof(CardList) == 20 + 4 * CARD_LIST_ENTRIES);

constexpr u8 CARD_LIST_INACTIVE = 0x80;

extern "C" {
extern u8 CardInitialDataPack[CARD_PILE];
// The deck-building screens' windows: the pool or slot list, the deck or
// contents, and a spare.
extern CardList cld0;
extern CardList cld1;
extern CardList cldtmp;

// Owned copies of `card` (0-3).
s32 CardCntList(const CardGameState *state, s32 card);
// One more owned copy, up to 3: 1 when it had 3 already, else 0.
s32 CardAddList(CardGameState *state, s32 card);
// Saved deck `slot` (0-4) as a deck list: its ids packed from entry 0, -1
// after; ids outside the card table are left out (said once per slot).
void CardCopyRam2Deck(s16 *deck, CardGameState *state, s32 slot);
// Saved deck `slot` as a card list: each run of equal ids one entry.
void CardCopyRam2CLD(CardList *list, CardGameState *state, s32 slot);
// A card list into saved deck `slot`: each entry's id `copies` times, 40
// ids at most; the check word is brought up to date.
void CardCopyCLD2Ram(const CardList *list, CardGameState *state, s32 slot);
// 1 when the slot's check word matches its ids.
s32 CardChkDeckRam(const CardGameState *state, s32 spare, s32 slot);

// One more copy (up to 3, a new card appended); the card's entry index once
// sorted, -1 when the list has no room or there is no such card.
s32 CardAddDeck(CardList *list, s32 card);
// One copy less; 0 only when the last copy went and the window could not
// move up (cursor row and top both 0), else 1.
s32 CardDelDeck(CardList *list, s32 card);
// Sorts the first n entries by card id as unsigned 16-bit values (empty
// entries last).
void CardCleanUpDeck(CardListEntry *entries, s32 n);
s32 CardGetDeckAllCnt(const CardList *list);
s32 CardGetDeckCardCnt(s32 card, const CardList *list);
// The list as card ids (40 at most); the number written.
s32 CardCopyDeckWork(s16 *deck, const CardList *list);
// Ids 0 to n-1 whose kind shares a bit with the filter's high byte (and,
// for battle cards, whose attributes share one with its low byte) into the
// card fields of `out`; the number kept.
s32 CardMakeDispList(CardListEntry *out, s32 filter, const CardRecord *cards, s32 n);
// CPU deck `index` as a deck list, as CardCopyRam2Deck.
void CardCopyRom2Deck(s16 *deck, s32 index);
}

// The card area inside SaveData.
inline CardSaveArea *card_save_area(void) { return (CardSaveArea *)SaveData.cardGame; }
// The check word of 40 ids.
u16 card_deck_check(const u8 *ids);
