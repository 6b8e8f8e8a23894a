/*
 * Converts decks between three forms: the 40 byte ids of a save slot or CPU deck, the CardList of
 * ids with copy counts that is edited, and the 40-entry pile of 16-bit ids used in play. It also
 * keeps the owned counts packed in the save area. Loading and saving drop ids that card_id_known
 * refuses, so the card table has to be read first or every deck comes out empty. Edits go through
 * CardAddDeck and CardDelDeck, which re-sort the list each time.
 */
#include "game1/cardgame/card_deck.h"

#include <cstring>

#include "game1/cardgame/card_cpu.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

PC_OVL_DATA(10) u8 CardInitialDataPack[CARD_PILE] = {
    0,  16, 16, 17, 17, 18, 18, 19, 19, 22, 23, 23, 24, 25, 25, 36, 36, 36, 33, 33,
    33, 43, 48, 49, 49, 49, 50, 50, 50, 83, 85, 86, 84, 84, 84, 91, 91, 91, 111, 111,
};

PC_OVL_BSS(10) CardList cld0;
PC_OVL_BSS(10) CardList cld1;
PC_OVL_BSS(10) CardList cldtmp;

namespace {

// Which sources of byte ids had ids outside the card table said already: a
// screen rereads a slot every time its cursor moves.
struct DeckState {
  u8 told_slot[CARD_DECK_SLOTS];
  u8 told_cpu[CARD_CPU_DECKS];
};
PC_OVL_BSS(10) DeckState s;

// Tests only the fixed id range, not the loaded table, so owned counts can be read and changed
// before card.dat is.
bool known(s32 card, const char *what) {
  if (card >= 0 && card < CARD_IDS) return true;
  pc_log("cardgame: %s of card %d, which does not exist: ignored", what, card);
  return false;
}

// Four cards share a byte, two bits each: card 6 is in byte 1 at shift 4.
u8 &owned_byte(const CardGameState *state, s32 card) { return state->saveArea->owned[card / 4]; }
u32 owned_shift(s32 card) { return 2 * (u32)(card % 4); }

CardDeckSlot *saved_slot(const CardGameState *state, s32 slot, const char *what) {
  if (slot >= 0 && slot < CARD_DECK_SLOTS) return &state->saveArea->slot[slot];
  pc_log("cardgame: %s deck slot %d, which does not exist: ignored", what, slot);
  return nullptr;
}

// Ids outside the card table in a saved or CPU deck: said once per source.
struct LeftOut {
  s32 count = 0;
  s32 first = 0;
  void add(s32 id) {
    if (!count++) first = id;
  }
  // `told` is set only when something was left out, so a source that loads whole can still be
  // reported later.
  void say(u8 &told, const char *source, s32 which) const {
    if (!count || told) return;
    told = 1;
    pc_log("cardgame: %s %d holds ids outside the card table (%d, the first %d): left out", source, which, count, first);
  }
};

// 40 byte ids as a deck list: the known ones packed from entry 0, as the
// shuffle expects.
void ids_to_deck(s16 *deck, const u8 *ids, u8 &told, const char *source, s32 which) {
  // With 200 outside the table, 5, 200, 7 becomes 5, 7 and then CARD_NONE to the end.
  // card_pile_count stops at the first gap, so none may be left between cards.
  LeftOut out;
  s32 n = 0;
  for (s32 i = 0; i < CARD_PILE; ++i) {
    if (card_id_known(ids[i]))
      deck[n++] = ids[i];
    else
      out.add(ids[i]);
  }
  while (n < CARD_PILE) deck[n++] = CARD_NONE;
  out.say(told, source, which);
}

void empty_deck(s16 *deck) {
  for (s32 i = 0; i < CARD_PILE; ++i) deck[i] = CARD_NONE;
}

// The entries in use, whatever the length field holds.
s32 list_length(const CardList *list) {
  const s32 n = list->length;
  return n < 0 ? 0 : n > CARD_LIST_ENTRIES ? CARD_LIST_ENTRIES : n;
}

// Gives the first match only; a list loaded from an unsorted slot can hold the same card again
// further on.
s32 find(const CardList *list, s32 card) {
  const s32 n = list_length(list);
  for (s32 i = 0; i < n; ++i)
    if (list->entries[i].card == card) return i;
  return -1;
}

}  // namespace

extern "C" {

s32 CardCntList(const CardGameState *state, s32 card) {
  if (!known(card, "the owned count")) return 0;
  // CARD_MAX_COPIES serves as both the bit mask and the ceiling, so it has to fill the two-bit
  // field exactly.
  return (owned_byte(state, card) >> owned_shift(card)) & CARD_MAX_COPIES;
}

s32 CardAddList(CardGameState *state, s32 card) {
  if (!known(card, "a copy")) return 1;
  const s32 n = CardCntList(state, card);
  if (n >= CARD_MAX_COPIES) return 1;
  u8 &b = owned_byte(state, card);
  // Clears the card's two bits before setting the new count, leaving the other three cards alone:
  // card 6 going from 1 to 2 turns 0x10 into 0x20.
  b = (u8)((b & ~(CARD_MAX_COPIES << owned_shift(card))) | (n + 1) << owned_shift(card));
  return 0;
}

void CardCopyRam2Deck(s16 *deck, CardGameState *state, s32 slot) {
  const CardDeckSlot *d = saved_slot(state, slot, "a deck from");
  if (!d) return empty_deck(deck);
  ids_to_deck(deck, d->ids, s.told_slot[slot], "deck slot", slot);
}

// Ids 4, 4, 7, 4 give three entries: 4 twice, 7 once, 4 once. A left-out id doesn't break a run,
// because the comparison is with the last entry kept.
void CardCopyRam2CLD(CardList *list, CardGameState *state, s32 slot) {
  const CardDeckSlot *d = saved_slot(state, slot, "a list from");
  if (!d) {
    list->length = 0;
    return;
  }
  LeftOut out;
  s32 n = 0;
  for (u8 id : d->ids) {
    if (!card_id_known(id)) {
      out.add(id);
      continue;
    }
    // A slot out of order lists a card once per run, as it was saved.
    if (n > 0 && list->entries[n - 1].card == id)
      ++list->entries[n - 1].copies;
    else
      list->entries[n++] = {(s16)id, 1};
  }
  list->length = (s16)n;
  out.say(s.told_slot[slot], "deck slot", slot);
}

void CardCopyCLD2Ram(const CardList *list, CardGameState *state, s32 slot) {
  CardDeckSlot *d = saved_slot(state, slot, "a list into");
  if (!d) return;
  const s32 n = list_length(list);
  s32 w = 0;
  for (s32 e = 0; e < n; ++e) {
    const CardListEntry &entry = list->entries[e];
    if (!card_id_known(entry.card)) continue;
    for (s32 c = 0; c < entry.copies && w < CARD_PILE; ++c) d->ids[w++] = (u8)entry.card;
  }
  // Kept true for every slot the game writes, though nothing checks it.
  d->check = card_deck_check(d->ids);
  // The slot has new contents, so a bad id found in it later is logged again.
  s.told_slot[slot] = 0;
}

s32 CardChkDeckRam(const CardGameState *state, s32, s32 slot) {
  const CardDeckSlot *d = saved_slot(state, slot, "the check of");
  return d && d->check == card_deck_check(d->ids) ? 1 : 0;
}

// Returns the card's index after sorting, or -1 when refused. A card already at the copy limit is
// not added to, but its index is still returned.
s32 CardAddDeck(CardList *list, s32 card) {
  if (!card_id_known(card)) {
    pc_log("cardgame: card %d, which the card table does not hold, added to a list: ignored", card);
    return -1;
  }
  const s32 n = list_length(list);
  const s32 i = find(list, card);
  if (i >= 0) {
    if (list->entries[i].copies < CARD_MAX_COPIES) ++list->entries[i].copies;
    CardCleanUpDeck(list->entries, n);
  } else if (n < CARD_LIST_ENTRIES) {
    list->entries[n] = {(s16)card, 1};
    list->length = (s16)(n + 1);
    CardCleanUpDeck(list->entries, n + 1);
  } else {
    pc_log("cardgame: card %d added to a list of %d entries, which is full: ignored", card, n);
    return -1;
  }
  // Sorting may have moved the entry, so the index found earlier can't be reused.
  return find(list, card);
}

s32 CardDelDeck(CardList *list, s32 card) {
  const s32 i = find(list, card);
  if (i < 0) return 1;
  CardListEntry &e = list->entries[i];
  if (e.copies >= 2) {
    --e.copies;
    return 1;
  }
  // The sort compares ids as unsigned, so CARD_NONE becomes 65535 and moves to the end, where
  // shortening the list by one drops it. The length must not change before the sort.
  e = {CARD_NONE, 0};
  const s32 n = list_length(list);
  CardCleanUpDeck(list->entries, n);
  list->length = (s16)(n - 1);
  if (list->limit > 0) --list->limit;
  const u8 cursor = (u8)list->cursor;
  // The cursor byte holds the row and the CARD_LIST_INACTIVE flag; the flag is masked off here and
  // put back when the row moves up.
  const s32 row = cursor & ~CARD_LIST_INACTIVE & 0xFF;
  if (row > 0) {
    list->cursor = (s8)((cursor & CARD_LIST_INACTIVE) | (row - 1));
    return 1;
  }
  if (list->top > 0) {
    --list->top;
    return 1;
  }
  // Reached only when an entry was removed with both the row and `top` already 0, so neither could
  // step back.
  return 0;
}

void CardCleanUpDeck(CardListEntry *entries, s32 n) {
  if (n > CARD_LIST_ENTRIES) n = CARD_LIST_ENTRIES;
  for (s32 i = 0; i < n; ++i) {
    s32 pick = i;
    for (s32 j = i + 1; j < n; ++j)
      if ((u16)entries[j].card < (u16)entries[pick].card) pick = j;
    if (pick != i) {
      const CardListEntry t = entries[i];
      entries[i] = entries[pick];
      entries[pick] = t;
    }
  }
}

s32 CardGetDeckAllCnt(const CardList *list) {
  const s32 n = list_length(list);
  s32 total = 0;
  for (s32 i = 0; i < n; ++i) total += list->entries[i].copies;
  return total;
}

// Adds up every matching entry, since a card may be listed in several runs.
s32 CardGetDeckCardCnt(s32 card, const CardList *list) {
  const s32 n = list_length(list);
  s32 total = 0;
  for (s32 i = 0; i < n; ++i)
    if (list->entries[i].card == card) total += list->entries[i].copies;
  return total;
}

// Returns how many entries were written; those after them in `deck` keep their contents.
s32 CardCopyDeckWork(s16 *deck, const CardList *list) {
  const s32 n = list_length(list);
  s32 w = 0;
  for (s32 e = 0; e < n; ++e) {
    const CardListEntry &entry = list->entries[e];
    if (entry.card < 0) continue;
    for (s32 c = 0; c < entry.copies && w < CARD_PILE; ++c) deck[w++] = entry.card;
  }
  return w;
}

s32 CardMakeDispList(CardListEntry *out, s32 filter, const CardRecord *cards, s32 n) {
  // The high byte selects kinds and the low byte attributes, which count for battle cards only:
  // 0x0104 lists battle cards with type bit 0x04, and 0x0600 all event and situation cards.
  const u8 kinds = (u8)(filter >> 8), attributes = (u8)filter;
  if (!cards) return 0;
  if (n > CARD_IDS) n = CARD_IDS;
  s32 kept = 0;
  for (s32 id = 0; id < n && card_id_known(id); ++id) {
    const CardRecord &c = cards[id];
    if (!(c.kind & kinds)) continue;
    if (c.kind == CARD_KIND_BATTLE && !(card_type_word(&c) & attributes)) continue;
    // Sets only the id; `copies` is left as it was.
    out[kept++].card = (s16)id;
  }
  return kept;
}

void CardCopyRom2Deck(s16 *deck, s32 index) {
  if (index < 0 || index >= CARD_CPU_DECKS || !EnemyDeckLst[index]) {
    pc_log("cardgame: CPU deck %d is not loaded: an empty deck", index);
    return empty_deck(deck);
  }
  ids_to_deck(deck, EnemyDeckLst[index], s.told_cpu[index], "CPU deck", index);
}

}  // extern "C"

// The low byte of the sum, inverted: forty ids of 10 add up to 400, or 0x190, and give 0x6F.
// Reordering the ids doesn't change it.
u16 card_deck_check(const u8 *ids) {
  u32 sum = 0;
  for (s32 i = 0; i < CARD_PILE; ++i) sum += ids[i];
  return (u16)(~sum & 0xFF);
}
