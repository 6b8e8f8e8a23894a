/*
 * Runs the deck building mode and the deck-slot choosers on CardList windows. card_deck_mode steps
 * one state machine per frame through st->modeStep: fades and loading, the question whether to
 * load, the load chooser, the builder, then the save chooser. The deck being built stays in cld1
 * from loading to saving, while cld0 serves in turn as slot list and card pool, and cldtmp
 * previews slots during saving. In the builder, pad input is first turned into an action on one
 * list, and that action is then carried out and cleared. The pictures must be loaded and the
 * windows set up before the steps that draw them.
 */
#include "game1/cardgame/card_deck_screen.h"

#include <cstdio>

#include "game1/cardgame/card_board.h"
#include "game1/cardgame/card_face.h"
#include "game1/cardgame/card_game.h"
#include "game1/engine/font.h"
#include "game1/engine/pad.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

// Index 0 passes every kind in the table. rebuild puts the chosen entry in the high byte of the
// filter that CardMakeDispList takes, and the AttriMaskLst entry in the low byte.
PC_OVL_DATA(10) const u8 TypeMaskLst[4] = {7, 1, 2, 4};
PC_OVL_DATA(10) const u8 AttriMaskLst[7] = {0x7F, 1, 2, 0x10, 4, 8, 0x60};
// Entries 1 to 4 must keep the order of the CARD_DECK_ERR_ values, since the refusal itself is
// used as the index.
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
// The cast keeps the low eight bits, so row 3 is stored as 3 in the active window and as 0x83 in
// the inactive one.
void set_row(CardList &l, s32 r, bool active) { l.cursor = (s8)(r | (active ? 0 : CARD_LIST_INACTIVE)); }
bool active(const CardList &l) { return !(l.cursor & CARD_LIST_INACTIVE); }

// The entry under the cursor, or null past the list.
const CardListEntry *under(const CardList &l) {
  const s32 i = l.top + row(l);
  return i >= 0 && i < l.length && i < CARD_LIST_ENTRIES ? &l.entries[i] : nullptr;
}

// Goes round by one step only: -1 becomes n - 1, and anything at or above n becomes 0 whatever the
// excess, so wrap(7, 4) is 0 and not 3.
s32 wrap(s32 v, s32 n) { return v < 0 ? n - 1 : v >= n ? 0 : v; }

// Fills the pool from the current filters and then sets the copies of every kept entry to the
// owned count, because CardMakeDispList writes just the card fields. The filters are wrapped first
// as they index the mask tables.
void rebuild(CardList &pool, CardGameState *st) {
  pool.typeFilter = (s8)wrap(pool.typeFilter, 4);
  pool.attrFilter = (s8)wrap(pool.attrFilter, 7);
  // Type filter 2 and attribute filter 3 give 2 << 8 | 0x10 = 0x210.
  const s32 mask = TypeMaskLst[pool.typeFilter] << 8 | AttriMaskLst[pool.attrFilter];
  // The pool is bounded by the window's entries and the card table.
  const s32 n = st->cardCount < CARD_LIST_ENTRIES ? st->cardCount : CARD_LIST_ENTRIES;
  pool.length = (s16)CardMakeDispList(pool.entries, mask, st->cards, n);
  for (s32 i = 0; i < pool.length; ++i) pool.entries[i].copies = (s16)CardCntList(st, pool.entries[i].card);
}

// An add of `card`: 0, or the refusal.
s32 add(CardList &deck, CardGameState *st, s32 card, bool from_pool, s32 *at) {
  // The order of the tests decides which message is shown: a full deck comes first, then the copy
  // limit for adds from the pool, then ownership. With 2 owned and 2 in the deck the answer is
  // NOT_ENOUGH, with none owned it is NOT_OWNED.
  if (CardGetDeckAllCnt(&deck) >= CARD_PILE) return CARD_DECK_ERR_FULL;
  const s32 in = CardGetDeckCardCnt(card, &deck);
  if (from_pool && in >= CARD_MAX_COPIES) return CARD_DECK_ERR_FULL;
  const s32 owned = CardCntList(st, card);
  if (in < owned) {
    const s32 i = CardAddDeck(&deck, card);
    // The index can be -1 when CardAddDeck found no room, so the caller has to test it before
    // scrolling to it.
    if (at) *at = i;
    return 0;
  }
  return owned ? CARD_DECK_ERR_NOT_ENOUGH : CARD_DECK_ERR_NOT_OWNED;
}

// The filter pictures, read into the staging area when the screen opens.
constexpr ps2addr KIND_MODEL[4] = {0x1900c00, 0x1900000, 0x1900400, 0x1900800};  // all, B, E, S
// Same order as KIND_MODEL. Entry 0 also holds the texture for all the attribute pictures and lies
// last in the staging area, so its block runs up to STAGING_END.
constexpr ps2addr KIND_TEXTURE[4] = {0x1938300, 0x1908000, 0x1918100, 0x1928200};
constexpr ps2addr ATTR_MODEL0 = 0x1900c00, ATTR_STRIDE = 0x400;
constexpr ps2addr STAGING_END = 0x1950000;
// x of the filter pictures (chosen here; their heights are the game's).
constexpr f32 FILTER_X = -1.2f, KIND_Y = 1.292f, ATTR_Y = 1.047f;

void draw_filters(const CardList &pool) {
  const s32 kind = wrap(pool.typeFilter, 4);
  card_plate(KIND_MODEL[kind], KIND_TEXTURE[kind], card_screen_at(FILTER_X, KIND_Y, 0.0f), nullptr);
  // Attribute masks to the pictures type2_0 ... type2_6.
  s32 picture = 0;
  // The picture numbers do not follow the filter order. Attribute filter 3 has mask 0x10 and takes
  // picture 5, whose model is at 0x1900c00 + 5 * 0x400 = 0x1902000.
  switch (AttriMaskLst[wrap(pool.attrFilter, 7)]) {
    case 1: picture = 1; break;
    case 2: picture = 2; break;
    case 4: picture = 4; break;
    case 8: picture = 3; break;
    case 0x10: picture = 5; break;
    case 0x60: picture = 6; break;
    default: picture = 0; break;
  }
  card_plate(ATTR_MODEL0 + ATTR_STRIDE * (ps2addr)picture, KIND_TEXTURE[0], card_screen_at(FILTER_X, ATTR_Y, 0.0f),
             nullptr);
}

// The card under the active cursor, large on the left: face up when owned.
void draw_left_card(const CardList &active, CardGameState *st) {
  const CardListEntry *e = under(active);
  // Cleared windows hold CARD_NONE entries, and an empty window has no entry under its cursor;
  // neither draws a card.
  if (!e || e->card < 0) return;
  const ZglMatrix m = card_screen_at(0.0f, -0.3932f, 0.1f, 0.335f);
  CardDisp(&m, e->card, CardCntList(st, e->card) ? CARD_FACE_UP : 0, 1);
}

}  // namespace

// Moves the row inside the window or scrolls the list under it, keeping one row of context ahead
// of the cursor until an end of the list is reached. With 9 rows and 20 entries, going down takes
// the cursor to row 7, then top climbs to 11, and only then does the cursor step onto row 8, entry
// 19. Whether the window is active is left as it was.
void card_list_move(CardList *l, s32 direction, bool limited) {
  const bool was_active = active(*l);
  s32 r = row(*l);
  if (direction < 0) {
    if (l->top == 0) {
      if (r > 0) --r;
    } else if (r >= 2) {
      --r;
    } else {
      // Reached with the cursor on row 0 or 1 and entries still hidden above, so the list scrolls
      // and the row stays.
      --l->top;
    }
  } else if (direction > 0) {
    // True while entries remain below the window. A list shorter than the window, such as the five
    // deck slots in 9 rows, fails this at once and so never scrolls.
    if (l->top + l->rows < l->length) {
      if (r < l->rows - 2)
        ++r;
      else
        ++l->top;
    } else if (r < l->rows - 1 && l->top + r < l->length - 1 && (!limited || r < l->limit - 1)) {
      // On the last page the cursor may go down to the final entry. A limited list also stops it
      // at the last entry that was shown, as limit can be smaller than rows.
      ++r;
    }
  }
  set_row(*l, r, was_active);
}

namespace {
s32 make_deck(s32 disabled, CardList *pool, CardList *deck, CardGameState *st);
}  // namespace

extern "C" {

s32 CardDeckChk(const s16 *ids) {
  for (s32 i = 1; i < CARD_PILE; ++i)
    if (ids[i] < 0) return 0;
  for (s32 i = 0; i < CARD_PILE; ++i) {
    s32 n = 0;
    // The count includes the entry itself, so three copies give 3 and pass.
    for (s32 k = 0; k < CARD_PILE; ++k) n += ids[k] == ids[i];
    if (n >= 4) return 0;
  }
  return 1;
}

s32 CardMakeDeckProc(s32 disabled, CardList *pool, CardList *deck, CardGameState *st) {
  // Count and side are kept from before the frame since make_deck changes both in place; a frame
  // that only moves a cursor therefore logs nothing.
  const s32 cards = CardGetDeckAllCnt(deck);
  const s16 side = ActiveCursol_0;
  const s32 r = make_deck(disabled, pool, deck, st);
  if (CardGetDeckAllCnt(deck) != cards) pc_log("cardgame: deck of %d cards", CardGetDeckAllCnt(deck));
  if (ActiveCursol_0 != side) pc_log("cardgame: deck builder on the %s", ActiveCursol_0 ? "deck" : "pool");
  return r;
}

}  // extern "C"

namespace {

// One frame of the builder: read the pad into an action, carry out at most one list's action,
// bring the cursors into range, then draw. The return value is 0 or a refusal that the caller
// turns into a message. With `disabled` set the pad is skipped but a pending action is still
// handled and the windows are still drawn.
s32 make_deck(s32 disabled, CardList *pool, CardList *deck, CardGameState *st) {
  st->helpPage = HELP_CREATING_DECKS;
  // Fixed before Left and Right are read, so a button pressed in the same frame as a change of
  // side acts on the side that was active when the frame began.
  CardList &active_list = ActiveCursol_0 ? *deck : *pool;
  set_row(*pool, row(*pool), !ActiveCursol_0);
  set_row(*deck, row(*deck), ActiveCursol_0 != 0);
  if (!disabled) {
    const sPadButtons &w = PadData[0].word1;
    const u16 p = w.pressed, r = w.repeat;
    // The index may leave its range here by a step and is wrapped before it is used as an index.
    // The pool gets the rebuild whichever window is active.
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
    // Each list has a single action field, so a later test overwrites an earlier one: Circle and
    // Up in the same frame on the same list only move the cursor.
    if (r & (CARD_PAD_UP | CARD_PAD_DOWN)) {
      active_list.action = r & CARD_PAD_UP ? ACT_UP : ACT_DOWN;
      card_sound(CARD_SE_CURSOR);
    }
    if (r & CARD_PAD_RIGHT) {
      // An empty deck has no entry to stand on, so the cursor stays in the pool.
      if (CardGetDeckAllCnt(deck)) ActiveCursol_0 = 1;
      card_sound(CARD_SE_CURSOR);
    }
    if (r & CARD_PAD_LEFT) {
      ActiveCursol_0 = 0;
      card_sound(CARD_SE_CURSOR);
    }
  }
  // Also brings the deliberately high start values 7 and 15 from step 10 to index 0, the
  // unfiltered pool.
  pool->typeFilter = (s8)wrap(pool->typeFilter, 4);
  pool->attrFilter = (s8)wrap(pool->attrFilter, 7);
  s32 error = 0;
  // The deck goes first. If the pool has an action as well, such as a filter change made while the
  // deck window is active, it keeps it until a frame in which the deck has none.
  if (deck->action != ACT_NONE) {
    switch (deck->action) {
      case ACT_ADD:
        if (const CardListEntry *e = under(*deck)) error = add(*deck, st, e->card, false, nullptr);
        break;
      case ACT_UP:
      case ACT_DOWN: card_list_move(deck, deck->action, true); break;
      case ACT_REMOVE:
        if (const CardListEntry *e = under(*deck)) CardDelDeck(deck, e->card);
        // Taking out the last card hands the cursor back to the pool, in keeping with the rule
        // that Right does not enter an empty deck.
        if (!CardGetDeckAllCnt(deck)) ActiveCursol_0 = 0;
        break;
      default: break;
    }
    deck->action = ACT_NONE;
  } else if (pool->action != ACT_NONE) {
    // Done ahead of every pool action, not only a rebuild, so that the cursor move or lookup below
    // works on entries that fit the current filters. Only ACT_REBUILD also returns to the top,
    // since a new filter can leave fewer entries than the old position.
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
            // Scrolls the deck window so the added card is visible. With 9 rows, entry 10 gives
            // top 2 and row 8, the last one; entry 5 gives top 0 and row 5.
            deck->top = (s16)(at >= rows - 1 ? at - rows + 1 : 0);
            set_row(*deck, at - deck->top, false);
          }
        }
        break;
      case ACT_REMOVE:
        // Remove in the pool window takes the copy out of the deck; the pool itself only changes
        // through its filters.
        if (const CardListEntry *e = under(*pool)) CardDelDeck(deck, e->card);
        break;
      default: break;
    }
    pool->action = ACT_NONE;
  }
  // Five entries with a limit of 9 give 4 as the highest row for the active deck cursor. An
  // emptied deck gives -1, which is raised to 0 so no negative row is stored.
  const s32 most = deck->length - 1 < deck->limit - 1 ? deck->length - 1 : deck->limit - 1;
  if (row(*deck) > most) set_row(*deck, most > 0 ? most : 0, active(*deck));
  // Repeated because the actions above can have changed the side; the drawing below needs the
  // flags to agree with ActiveCursol_0.
  set_row(*pool, row(*pool), !ActiveCursol_0);
  set_row(*deck, row(*deck), ActiveCursol_0 != 0);
  const sPadButtons &w = PadData[0].word1;
  if (!disabled && (w.held & CARD_PAD_TRIANGLE)) {
    CardList &shown = ActiveCursol_0 ? *deck : *pool;
    if (const CardListEntry *e = under(shown)) {
      // The enlarged card takes the place of the other window, which is not drawn while Triangle
      // is held: on the left when the deck is active, on the right when the pool is.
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
  draw_filters(*pool);
  draw_left_card(ActiveCursol_0 ? *deck : *pool, st);
  // The number of the card under the pool's cursor and the deck's count.
  static const f32 kCardPlaces[3] = {-0.895f, -0.748f, -0.588f}, kCountPlaces[3] = {1.948f, 2.095f, 2.255f};
  // Ids count from 0 but the printed number counts from 1.
  if (const CardListEntry *e = under(*pool)) card_screen_number(e->card + 1, kCardPlaces);
  card_screen_number(CardGetDeckAllCnt(deck), kCountPlaces);
  return error;
}

}  // namespace

namespace {

constexpr u32 TEXT_DEPTH = 0xFFF0;
constexpr s32 TEXT_X = 24, LINE1_Y = 312, LINE2_Y = 336, LINE3_Y = 360;
constexpr s16 MESSAGE_FRAMES = 45;
constexpr u8 HELP_SELECTING = 58, HELP_SAVING = 56;
constexpr s32 DECK_SLOTS_SHOWN = 5;
constexpr const char *YES_NO = "\xA1\xFB Yes\xA1\xA1\xA1\xDF No";
constexpr const char *ACCEPT_CANCEL = "\xA1\xFB Accept\xA1\xA1\xA1\xDF Cancel";
constexpr const char *EXIT_CONTINUE = "\xA1\xFB Exit\xA1\xA1\xA1\xDF Continue";

struct DeckScreen {
  s16 message;       // Message_6
  s16 messageCount;  // MessageCnt_7
};
PC_OVL_BSS(10) DeckScreen ds;

void say(s32 y, const char *text) { card_print(TEXT_X, y, TEXT_DEPTH, text); }

u16 pressed0() { return PadData[0].word1.pressed; }
u16 repeat0() { return PadData[0].word1.repeat; }

// Wipes the whole list, entries and length included, and leaves the cursor on row 0 and active. A
// window whose cards must survive cannot be set up through this.
void window(CardList &l, s16 x, s16 y, bool counts) {
  const CardList blank{};
  l = blank;
  l.x = x;
  l.y = y;
  l.width = 16;
  l.rows = 9;
  l.showCounts = counts ? 1 : 0;
}

void load_pictures() {
  static const char *const models[] = {"deckmake\\type1_B.lex", "deckmake\\type1_E.lex", "deckmake\\type1_S.lex"};
  static const ps2addr at[] = {0x1900000, 0x1900400, 0x1900800};
  for (s32 i = 0; i < 3; ++i) CardFread(at[i], models[i], ATTR_STRIDE);
  for (s32 k = 0; k < 7; ++k) {
    char name[32];
    snprintf(name, sizeof name, "deckmake\\type2_%d.lex", k);
    CardFread(ATTR_MODEL0 + ATTR_STRIDE * (ps2addr)k, name, ATTR_STRIDE);
  }
  static const char *const textures[] = {"deckmake\\type2_0.ztx", "deckmake\\type1_B.ztx", "deckmake\\type1_E.ztx",
                                         "deckmake\\type1_S.ztx"};
  static const ps2addr next[] = {STAGING_END, 0x1918100, 0x1928200, 0x1938300};
  // The size passed is the distance to the start of the next block, for example 0x1918100 -
  // 0x1908000 = 0x10100 for the second texture. Moving one address therefore means changing `next`
  // along with KIND_TEXTURE.
  for (s32 i = 0; i < 4; ++i) CardFread(KIND_TEXTURE[i], textures[i], next[i] - KIND_TEXTURE[i]);
}

void slot_list(CardList &l) {
  window(l, 12, 60, false);
  l.length = DECK_SLOTS_SHOWN;
  // The card field carries the slot number here, which lets the chooser use the same cursor code
  // as the card windows.
  for (s32 i = 0; i < DECK_SLOTS_SHOWN; ++i) l.entries[i] = {(s16)i, 0};
}

// The chooser shared by loading and saving; `active` its side, `ask` its
// first prompt.
s32 chooser(s32 disabled, CardList *slots, CardList *contents, CardGameState *st, const char *caption, s16 &active,
            bool saving, const char *ask) {
  // Has two states in st->subStep: 0 browses the slots, 1 asks whether the chosen deck is okay.
  // Accepting leaves subStep at 1, so a caller that may come back has to reset it.
  st->helpPage = saving ? HELP_SAVING : HELP_SELECTING;
  const u16 p = disabled ? 0 : pressed0();
  if (st->subStep == 1) {
    CardDeckListDisp(slots);
    CardDeckDisp(contents, st->cards);
    if (!disabled) {
      say(LINE2_Y, "Is this deck okay?");
      say(LINE3_Y, ACCEPT_CANCEL);
    }
    if (p & CARD_PAD_CIRCLE) {
      card_sound(CARD_SE_CONFIRM);
      // One is added so that slot 0 differs from the 0 that means still choosing. The third slot
      // returns 3, and callers subtract 1 again.
      return slots->top + (slots->cursor & ~CARD_LIST_INACTIVE) + 1;
    }
    if (p & CARD_PAD_CROSS) {
      card_sound(CARD_SE_CANCEL);
      // Cross at the second prompt only goes back to browsing; -1 is returned from the first
      // prompt alone.
      st->subStep = 0;
    }
    return 0;
  }
  const bool big = !disabled && (PadData[0].word1.held & CARD_PAD_TRIANGLE) && (!saving || active);
  CardList &current = active ? *contents : *slots;
  if (big) {
    if (const CardListEntry *e = active ? under(*contents) : nullptr) {
      const ZglMatrix m = card_screen_at(-1.15f, 0.45f, 0.2f);
      CardDisp(&m, e->card, CardCntList(st, e->card) ? CARD_FACE_UP : 0, 1);
    }
    if (!active) CardDeckListDisp(slots);
  } else {
    CardDeckListDisp(slots);
  }
  CardDeckDisp(contents, st->cards);
  if (!saving && !big && active) draw_left_card(current, st);
  // Accepting and cancelling work only on the slot side. From the contents window, Left has to be
  // pressed first.
  if (!active && !disabled) {
    if (caption) say(LINE1_Y, caption);
    say(LINE2_Y, ask);
    say(LINE3_Y, ACCEPT_CANCEL);
    if (p & CARD_PAD_CIRCLE) {
      card_sound(CARD_SE_CONFIRM);
      st->subStep = 1;
      pc_log("cardgame: deck slot %d asked", slots->top + (slots->cursor & ~CARD_LIST_INACTIVE) + 1);
      // Leaves before the direction keys are read, so the slot that was just asked about cannot
      // change in the same frame.
      return 0;
    }
    if (p & CARD_PAD_CROSS) {
      card_sound(CARD_SE_CANCEL);
      return -1;
    }
  }
  if (!disabled) {
    const u16 r = repeat0();
    CardList &list = active ? *contents : *slots;
    if (r & (CARD_PAD_UP | CARD_PAD_DOWN)) {
      card_sound(CARD_SE_CURSOR);
      card_list_move(&list, r & CARD_PAD_UP ? -1 : 1, active != 0);
      if (!active) {
        pc_log("cardgame: deck slot cursor on %d", slots->top + (slots->cursor & ~CARD_LIST_INACTIVE) + 1);
        // The contents window follows the slot cursor, so it is refilled and put back to its top
        // after each move.
        CardCopyRam2CLD(contents, st, slots->top + (slots->cursor & ~CARD_LIST_INACTIVE));
        contents->top = 0;
        contents->cursor = (s8)CARD_LIST_INACTIVE;
      }
    }
    if (r & CARD_PAD_RIGHT) {
      card_sound(CARD_SE_CURSOR);
      if (contents->length) active = 1;
    }
    if (r & CARD_PAD_LEFT) {
      card_sound(CARD_SE_CURSOR);
      active = 0;
    }
  }
  return 0;
}

}  // namespace

// Shared by both load choosers; the save chooser has its own side below.
PC_OVL_BSS(10) s16 ActiveCursol_2;
PC_OVL_BSS(10) s16 ActiveCursol_4;

extern "C" {

s32 CardLoadDeckProc(s32 disabled, CardList *slots, CardList *contents, CardGameState *state, const char *caption) {
  return chooser(disabled, slots, contents, state, caption, ActiveCursol_2, false, "Please select a deck to load.");
}

s32 CardLoadDeckProc2(s32 disabled, CardList *slots, CardList *contents, CardGameState *state, const char *caption) {
  return chooser(disabled, slots, contents, state, caption, ActiveCursol_2, false, "Select deck to load.");
}

s32 CardSaveDeckProc(s32 disabled, CardList *slots, CardList *contents, CardGameState *state, const char *caption) {
  return chooser(disabled, slots, contents, state, caption, ActiveCursol_4, true, "Select deck to save in.");
}

}  // extern "C"

namespace {
void deck_mode_frame(CardGameState *st);
}  // namespace

void card_deck_chooser_setup(CardGameState *st) {
  slot_list(cld0);
  // The window has to be set up before the copy, because window() would wipe the cards. Slot 0
  // matches the slot list's cursor, which starts on row 0.
  window(cld1, 312, 60, false);
  cld1.limit = 1;
  CardCopyRam2CLD(&cld1, st, 0);
}

void card_deck_pictures_load(void) { load_pictures(); }

void card_deck_mode(CardGameState *st) {
  const u16 step = st->modeStep;
  deck_mode_frame(st);
  // deck_mode_frame may have left for the title, so a changed step is logged only while the mode
  // is still deck building.
  if (st->gameMode == CARD_MODE_DECK && st->modeStep != step) pc_log("cardgame: deck step %u", st->modeStep);
}

namespace {

void deck_mode_frame(CardGameState *st) {
  zglFontDebugPrintf(84, 0, "Deck building mode");
  const u16 p = pressed0();
  // Start is ignored during steps 0 to 3, the fades and loading.
  if (st->modeStep > 3 && (p & CARD_PAD_START)) {
    ModeExit_4 = ModeExit_4 ? 0 : 1;
    card_sound(ModeExit_4 ? CARD_SE_CONFIRM : CARD_SE_CANCEL);
  }
  // Taken once for the whole frame. When Cross closes the prompt below, this copy is still set, so
  // the step underneath does not read the same press as its own cancel.
  const s32 prompt = ModeExit_4;
  if (prompt) {
    say(LINE1_Y, "Exit deck building mode?");
    card_print(224, LINE3_Y, TEXT_DEPTH, EXIT_CONTINUE);
    if (p & CARD_PAD_CIRCLE) {
      card_sound(CARD_SE_CONFIRM);
      card_to_title(st);
      return;
    }
    if (p & CARD_PAD_CROSS) {
      card_sound(CARD_SE_CANCEL);
      ModeExit_4 = 0;
    }
  } else if (ds.messageCount > 0) {
    // While a refusal is shown the rest of the frame is skipped, with the builder drawn in its
    // disabled form. The exit prompt comes before this branch, so the countdown stands still while
    // that prompt is open.
    say(LINE1_Y, CardErrorList[ds.message > 0 && ds.message < 5 ? ds.message : 0]);
    --ds.messageCount;
    if (p & CARD_PAD_FACE) {
      card_sound(CARD_SE_CONFIRM);
      ds.messageCount = 0;
    }
    if (st->modeStep == 11) CardMakeDeckProc(1, &cld0, &cld1, st);
    return;
  }
  switch (st->modeStep) {
    case 0:
      st->subStep = 0;
      for (CardListEntry &e : cld1.entries) e = {CARD_NONE, 0};
      CardFadeStart(st);
      st->modeStep = 1;
      break;
    case 1:
      CardFadeOut(st);
      if (!st->fadeFrames) st->modeStep = 2;
      break;
    case 2:
      CardFadeStart(st);
      for (CardBackdrop &b : st->backdrop) b.shown = 0;
      st->backdrop[2].shown = 1;
      // Loaded between the fade out and the fade in, before step 4 can be reached.
      load_pictures();
      card_deck_chooser_setup(st);
      st->modeStep = 3;
      break;
    case 3:
      CardFadeIn(st);
      if (!st->fadeFrames) st->modeStep = 4;
      break;
    case 4:
      say(LINE1_Y, "Load deck?");
      say(LINE3_Y, YES_NO);
      if (prompt) break;
      if (p & CARD_PAD_CIRCLE) {
        card_sound(CARD_SE_CONFIRM);
        CardCopyRam2CLD(&cld1, st, 0);
        st->modeStep = 5;
      } else if (p & CARD_PAD_CROSS) {
        card_sound(CARD_SE_CANCEL);
        // Answering No starts from an empty deck and goes straight to the builder.
        cld1.length = 0;
        for (CardListEntry &e : cld1.entries) e = {CARD_NONE, 0};
        st->modeStep = 10;
      }
      break;
    case 5: {
      const s32 r = CardLoadDeckProc(prompt, &cld0, &cld1, st, nullptr);
      if (r < 0) {
        st->modeStep = 4;
      } else if (r > 0) {
        CardCopyRam2CLD(&cld1, st, r - 1);
        // The chooser left this at 1 when the deck was accepted.
        st->subStep = 0;
        st->modeStep = 10;
      }
      break;
    }
    // Entered with a loaded or empty deck, and again when saving is cancelled. The fields of cld1
    // are set one by one because window() would erase the deck being built; the pool can be wiped
    // as it is filled again.
    case 10: {
      for (CardBackdrop &b : st->backdrop) b.shown = 0;
      st->backdrop[3].shown = 1;
      window(cld0, 12, 64, true);
      cld0.typeFilter = 7;
      cld0.attrFilter = 15;
      // The value of ACT_REBUILD: the first builder frame fills the empty pool from it.
      cld0.action = 2;
      cld1.x = 312;
      cld1.y = 60;
      cld1.width = 16;
      cld1.rows = 9;
      cld1.limit = 1;
      cld1.top = 0;
      cld1.cursor = (s8)CARD_LIST_INACTIVE;
      window(cldtmp, 312, 60, false);
      st->modeStep = 11;
      break;
    }
    case 11: {
      const s32 e = CardMakeDeckProc(prompt, &cld0, &cld1, st);
      if (e) {
        card_sound(CARD_SE_REFUSED);
        ds.message = (s16)e;
        ds.messageCount = MESSAGE_FRAMES;
      }
      if (!prompt && (p & CARD_PAD_SQUARE)) {
        // Copies are counted, not entries, so 14 entries can already make a full deck.
        if (CardGetDeckAllCnt(&cld1) == CARD_PILE) {
          card_sound(CARD_SE_CONFIRM);
          st->modeStep = 12;
        } else {
          card_sound(CARD_SE_REFUSED);
          ds.message = CARD_DECK_ERR_DECK_SHORT;
          ds.messageCount = MESSAGE_FRAMES;
        }
      }
      // Once Square is accepted, the save screen is set up and run in the same frame.
      if (st->modeStep != 12) break;
      [[fallthrough]];
    }
    case 12:
      st->subStep = 0;
      slot_list(cld0);
      // The preview goes into cldtmp so that browsing the slots leaves the deck in cld1 untouched.
      CardCopyRam2CLD(&cldtmp, st, 0);
      for (CardBackdrop &b : st->backdrop) b.shown = 0;
      st->backdrop[2].shown = 1;
      st->modeStep = 13;
      [[fallthrough]];
    case 13: {
      const s32 r = CardSaveDeckProc(prompt, &cld0, &cldtmp, st, "Save Mode");
      if (r < 0) {
        card_sound(CARD_SE_CANCEL);
        // Back through step 10, since cld0 has been turned into the slot list and must become the
        // pool again.
        st->modeStep = 10;
      } else if (r > 0) {
        // Only a sorted list of 40 reaches the save record.
        CardCleanUpDeck(cld1.entries, cld1.length);
        if (CardGetDeckAllCnt(&cld1) == CARD_PILE) {
          CardCopyCLD2Ram(&cld1, st, r - 1);
          pc_log("cardgame: deck saved to slot %d", r);
        }
        card_sound(CARD_SE_CONFIRM);
        card_to_title(st);
      }
      break;
    }
    default: break;
  }
}

}  // namespace
