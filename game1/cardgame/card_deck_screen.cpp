#include "game1/cardgame/card_deck_screen.h"

#include "game1/cardgame/card_board.h"
#include "game1/cardgame/card_face.h"
#include "game1/cardgame/card_game.h"
#include "game1/engine/pad.h"
#include "platform/console/services.h"

PC_OVL_DATA(10) const u8 TypeMaskLst[4] = {7, 1, 2, 4};
PC_OVL_DATA(10) const u8 AttriMaskLst[7] = {0x7F, 1, 2, 0x10, 4, 8, 0x60};
PC_OVL_DATA(10) const char *const CardErrorList[5] = {
    "",
    "You do not have enough cards.",
    "You do not have enough cards to make a deck.",
    "You can't add any more cards to the deck.",
    "This card can't be placed in the deck because the card has not been acquired.",
};
PC_OVL_BSS(10) s16 ActiveCursol_0;

namespace {

constexpr u8 HELP_CREATING_DECKS = 55;
constexpr s8 ACT_NONE = 0, ACT_UP = -1, ACT_DOWN = 1, ACT_REBUILD = 2, ACT_ADD = 3, ACT_REMOVE = 4;

s32 row(const CardList &l) { return l.cursor & ~CARD_LIST_INACTIVE; }
void set_row(CardList &l, s32 r, bool active) { l.cursor = (s8)(r | (active ? 0 : CARD_LIST_INACTIVE)); }
bool active(const CardList &l) { return !(l.cursor & CARD_LIST_INACTIVE); }

// The entry under the cursor, or null past the list.
const CardListEntry *under(const CardList &l) {
  const s32 i = l.top + row(l);
  return i >= 0 && i < l.length && i < CARD_LIST_ENTRIES ? &l.entries[i] : nullptr;
}

s32 wrap(s32 v, s32 n) { return v < 0 ? n - 1 : v >= n ? 0 : v; }

void rebuild(CardList &pool, CardGameState *st) {
  pool.typeFilter = (s8)wrap(pool.typeFilter, 4);
  pool.attrFilter = (s8)wrap(pool.attrFilter, 7);
  const s32 mask = TypeMaskLst[pool.typeFilter] << 8 | AttriMaskLst[pool.attrFilter];
  // The pool is bounded by the window's entries and the card table.
  const s32 n = st->cardCount < CARD_LIST_ENTRIES ? st->cardCount : CARD_LIST_ENTRIES;
  pool.length = (s16)CardMakeDispList(pool.entries, mask, st->cards, n);
  for (s32 i = 0; i < pool.length; ++i) pool.entries[i].copies = (s16)CardCntList(st, pool.entries[i].card);
}

// An add of `card`: 0, or the refusal.
s32 add(CardList &deck, CardGameState *st, s32 card, bool from_pool, s32 *at) {
  if (CardGetDeckAllCnt(&deck) >= CARD_PILE) return CARD_DECK_ERR_FULL;
  const s32 in = CardGetDeckCardCnt(card, &deck);
  if (from_pool && in >= CARD_MAX_COPIES) return CARD_DECK_ERR_FULL;
  const s32 owned = CardCntList(st, card);
  if (in < owned) {
    const s32 i = CardAddDeck(&deck, card);
    if (at) *at = i;
    return 0;
  }
  return owned ? CARD_DECK_ERR_NOT_ENOUGH : CARD_DECK_ERR_NOT_OWNED;
}

}  // namespace

void card_list_move(CardList *l, s32 direction, bool limited) {
  const bool was_active = active(*l);
  s32 r = row(*l);
  if (direction < 0) {
    if (l->top == 0) {
      if (r > 0) --r;
    } else if (r >= 2) {
      --r;
    } else {
      --l->top;
    }
  } else if (direction > 0) {
    if (l->top + l->rows < l->length) {
      if (r < l->rows - 2)
        ++r;
      else
        ++l->top;
    } else if (r < l->rows - 1 && l->top + r < l->length - 1 && (!limited || r < l->limit - 1)) {
      ++r;
    }
  }
  set_row(*l, r, was_active);
}

extern "C" {

s32 CardDeckChk(const s16 *ids) {
  for (s32 i = 1; i < CARD_PILE; ++i)
    if (ids[i] < 0) return 0;
  for (s32 i = 0; i < CARD_PILE; ++i) {
    s32 n = 0;
    for (s32 k = 0; k < CARD_PILE; ++k) n += ids[k] == ids[i];
    if (n >= 4) return 0;
  }
  return 1;
}

s32 CardMakeDeckProc(s32 disabled, CardList *pool, CardList *deck, CardGameState *st) {
  st->helpPage = HELP_CREATING_DECKS;
  CardList &active_list = ActiveCursol_0 ? *deck : *pool;
  set_row(*pool, row(*pool), !ActiveCursol_0);
  set_row(*deck, row(*deck), ActiveCursol_0 != 0);
  if (!disabled) {
    const sPadButtons &w = PadData[0].word1;
    const u16 p = w.pressed, r = w.repeat;
    auto filter = [&](s8 &f, s32 by) {
      f = (s8)(f + by);
      pool->action = ACT_REBUILD;
      card_sound(CARD_SE_CURSOR);
    };
    if (p & CARD_PAD_R1) filter(pool->typeFilter, 1);
    if (p & CARD_PAD_L1) filter(pool->typeFilter, -1);
    if (p & CARD_PAD_R2) filter(pool->attrFilter, 1);
    if (p & CARD_PAD_L2) filter(pool->attrFilter, -1);
    if (p & CARD_PAD_CIRCLE) {
      active_list.action = ACT_ADD;
      card_sound(CARD_SE_CONFIRM);
    }
    if (p & CARD_PAD_CROSS) {
      active_list.action = ACT_REMOVE;
      card_sound(CARD_SE_CANCEL);
    }
    if (r & (CARD_PAD_UP | CARD_PAD_DOWN)) {
      active_list.action = r & CARD_PAD_UP ? ACT_UP : ACT_DOWN;
      card_sound(CARD_SE_CURSOR);
    }
    if (r & CARD_PAD_RIGHT) {
      if (CardGetDeckAllCnt(deck)) ActiveCursol_0 = 1;
      card_sound(CARD_SE_CURSOR);
    }
    if (r & CARD_PAD_LEFT) {
      ActiveCursol_0 = 0;
      card_sound(CARD_SE_CURSOR);
    }
  }
  pool->typeFilter = (s8)wrap(pool->typeFilter, 4);
  pool->attrFilter = (s8)wrap(pool->attrFilter, 7);
  s32 error = 0;
  if (deck->action != ACT_NONE) {
    switch (deck->action) {
      case ACT_ADD:
        if (const CardListEntry *e = under(*deck)) error = add(*deck, st, e->card, false, nullptr);
        break;
      case ACT_UP:
      case ACT_DOWN: card_list_move(deck, deck->action, true); break;
      case ACT_REMOVE:
        if (const CardListEntry *e = under(*deck)) CardDelDeck(deck, e->card);
        if (!CardGetDeckAllCnt(deck)) ActiveCursol_0 = 0;
        break;
      default: break;
    }
    deck->action = ACT_NONE;
  } else if (pool->action != ACT_NONE) {
    rebuild(*pool, st);
    switch (pool->action) {
      case ACT_UP:
      case ACT_DOWN: card_list_move(pool, pool->action, false); break;
      case ACT_REBUILD:
        pool->top = 0;
        set_row(*pool, 0, active(*pool));
        break;
      case ACT_ADD:
        if (const CardListEntry *e = under(*pool)) {
          s32 at = -1;
          error = add(*deck, st, e->card, true, &at);
          if (!error && at >= 0) {
            const s32 rows = deck->rows > 0 ? deck->rows : 1;
            deck->top = (s16)(at >= rows - 1 ? at - rows + 1 : 0);
            set_row(*deck, at - deck->top, false);
          }
        }
        break;
      case ACT_REMOVE:
        if (const CardListEntry *e = under(*pool)) CardDelDeck(deck, e->card);
        break;
      default: break;
    }
    pool->action = ACT_NONE;
  }
  const s32 most = deck->length - 1 < deck->limit - 1 ? deck->length - 1 : deck->limit - 1;
  if (row(*deck) > most) set_row(*deck, most > 0 ? most : 0, active(*deck));
  set_row(*pool, row(*pool), !ActiveCursol_0);
  set_row(*deck, row(*deck), ActiveCursol_0 != 0);
  const sPadButtons &w = PadData[0].word1;
  if (!disabled && (w.held & CARD_PAD_TRIANGLE)) {
    CardList &shown = ActiveCursol_0 ? *deck : *pool;
    if (const CardListEntry *e = under(shown)) {
      const ZglMatrix m = card_screen_at(ActiveCursol_0 ? -1.15f : 1.15f, 0.45f, 0.2f);
      CardDisp(&m, e->card, CardCntList(st, e->card) ? CARD_FACE_UP : 0, 1);
    }
    if (ActiveCursol_0)
      CardDeckDisp(deck, st->cards);
    else
      CardListDisp(pool, st);
  } else {
    CardListDisp(pool, st);
    CardDeckDisp(deck, st->cards);
  }
  return error;
}

}  // extern "C"

// Least form until the deck-building screens land: back to the title at once.
void card_deck_mode(CardGameState *state) {
  PC_STUB("cardgame", "deck building");
  card_mode_unbuilt(state);
}
