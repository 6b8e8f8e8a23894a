/*
 * Runs three front-end modes as state machines on modeStep: opening card units, viewing the
 * collection and paging through the tutorial. In the opening, step 2 copies the held items into
 * CardExist, step 4 picks the first held kind, step 7 turns one unit into cards in CardOpenList,
 * and step 10 adds them to the party's cards or sells them. Globals carry this state from frame to
 * frame, so a step relies on the earlier ones having run. Fades pace the steps: fadeFrames is set,
 * and a later step waits for it to reach zero.
 */
#include "game1/cardgame/card_open.h"

#include <cstdio>
#include <cstring>

#include "game1/cardgame/card_board.h"
#include "game1/cardgame/card_deck.h"
#include "game1/cardgame/card_deck_screen.h"
#include "game1/cardgame/card_face.h"
#include "game1/cardgame/card_game.h"
#include "game1/cardgame/card_match.h"
#include "game1/engine/font.h"
#include "game1/engine/pad.h"
#include "game1/engine/scalar.h"
#include "game1/world/items.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

PC_OVL_BSS(10) s32 tutopage;
// 47 of the 64 entries have a name. The rest are zero-filled, and CardTutorialFileLoad takes an
// entry without a first character as no page.
PC_OVL_DATA(10) const char tutoztx_tbl[64][8] = {
    "Tu_000", "Tu_001", "Tu_002", "Tu_003", "Tu_004", "Tu_005", "Tu_006", "Tu_007", "Tu_008", "Tu_009",
    "Tu_010", "Tu_011", "Tu_012", "Tu_013", "Tu_014", "Tu_015", "Tu_016", "Tu_017", "Tu_018", "Tu_019",
    "Tu_020", "Tu_021", "Tu_022", "Tu_023", "Tu_024", "Tu_025", "Tu_026", "Tu_027", "Tu_028", "Tu_029",
    "Tu_030", "Tu_031", "Tu_032", "Tu_033", "Tu_034", "Tu_035", "Tu_036", "Tu_037", "Tu_038", "Tu_039",
    "Tu_040", "Tu_041", "Tu_042", "Tu_043", "Tu_044", "Tu_045", "Tu_046",
};
// CardTutorialInit works these three addresses out from the sizes of the files it reads: the
// frame's model, the frame's texture and the page's texture.
PC_OVL_BSS(10) ps2addr tulex_tbl;
PC_OVL_BSS(10) ps2addr tuztx_tbl;
PC_OVL_BSS(10) ps2addr tuztx;
// Indexed by kind, so the order has to match promo_cards for 0 to 16 and the CARD_UNIT_ constants
// for 17 to 19.
PC_OVL_DATA(10) const char CardConvertNameLst[CARD_UNIT_KINDS][24] = {
    "PM Card A", "PM Card B", "PM Card C", "PM Card D",   "PM Card E",      "PM Card F",      "PM Card G",
    "PM Card H", "PM Card I", "PM Card J", "PM Card K",   "PM Card L",      "PM Card M",      "PM Card N",
    "PM Card O", "PM Card P", "PM Card Q", "Starter Set", "Card Pack #821", "Card Pack #822",
};

// Copied from the event items in step 2. The way back after a unit leads to step 3, which does not
// read them again, so step 7 lowers the count here together with the item.
PC_OVL_BSS(10) u8 CardExist[CARD_UNIT_KINDS];
PC_OVL_BSS(10) s32 Max;
PC_OVL_BSS(10) s32 Now;
PC_OVL_BSS(10) s32 serchcnt;
PC_OVL_BSS(10) f32 rotval;
PC_OVL_BSS(10) u8 CursorTimer;
// Cards fill the entries below CardCnt; card_open_unit and add_cards set the rest to CARD_NONE.
PC_OVL_BSS(10) s16 CardOpenList[CARD_PILE];
PC_OVL_BSS(10) s32 CardCnt;
PC_OVL_BSS(10) s32 NowNo;
PC_OVL_BSS(10) s32 SelFlg;

namespace {

constexpr f32 DEG = 3.14159265f / 180.0f;
constexpr s32 TEXT_X = 24, LINE1_Y = 312, LINE2_Y = 336, LINE3_Y = 360;
constexpr u8 HELP_OPENING = 53, HELP_VIEWING = 54;

// ---- Pack contents ----

PC_OVL_DATA(10) const u8 ST1RariLst[6] = {0, 2, 3, 4, 5, 6};
// The starter set's fixed part, added whole; a repeated id is a further copy. With one card from
// ST1RariLst it makes 40, which just fills the output array.
PC_OVL_DATA(10) const u8 ST1CardLst[39] = {16, 16, 17, 17, 18, 18, 19, 19, 22, 23, 23, 24, 25, 25, 36, 36, 36, 33, 33, 33,
                                           43, 48, 49, 49, 49, 50, 50, 50, 83, 83, 83, 84, 84, 84, 91, 91, 91, 111, 111};
// Sixteen entries, because card_open_unit picks from this list with a mask of 15. A list of
// another length needs another way of drawing.
PC_OVL_DATA(10) const u8 BS1RariLst[16] = {0, 2, 3, 4, 5, 6, 7, 44, 59, 65, 74, 87, 101, 107, 115, 132};
// The lists are u8, so sizeof gives their number of entries where they are passed to
// Unit::distinct.
PC_OVL_DATA(10) const u8 BS1UncoLst[23] = {15, 22, 26, 27, 28, 31, 33, 39, 46, 54, 55, 56,
                                           60, 75, 86, 89, 92, 97, 98, 100, 109, 117, 129};
PC_OVL_DATA(10) const u8 BS1ComoLst[44] = {16,  17,  18,  19,  20,  21,  23,  24,  25,  36,  42,  43,  47,  48,  49,
                                           50,  53,  61,  62,  67,  69,  83,  84,  85,  88,  91,  96,  103, 105, 106,
                                           108, 111, 116, 120, 121, 124, 126, 130, 136, 138, 140, 145, 146, 147};
PC_OVL_DATA(10) const u8 BS2RariLst[20] = {9, 10, 12, 14, 32, 40, 45, 64, 76, 77, 78, 79, 80, 81, 82, 93, 94, 99, 110, 127};
PC_OVL_DATA(10) const u8 BS2UncoLst[9] = {37, 38, 41, 57, 66, 125, 131, 134, 119};
PC_OVL_DATA(10) const u8 BS2ComoLst[17] = {51, 63, 68, 70, 71, 72, 73, 95, 104, 122, 123, 133, 135, 137, 90, 112, 114};
// The promotional card of kinds 0-16.
PC_OVL_DATA(10) const u8 promo_cards[17] = {141, 144, 29, 11, 13, 35, 52, 58, 30, 102, 113, 118, 128, 139, 142, 143, 34};

// The mask leaves 0 to 65535 as an unsigned value, so a remainder taken from it can index a list
// directly.
u32 draw() { return zglSRand() & 0xFFFF; }

// Collects a unit's cards in the caller's array, which needs room for CARD_PILE entries. n is both
// the number kept and the place of the next card.
struct Unit {
  s16 *out;
  s32 n;
  // A card id from a table: kept only when the card table has it.
  void add(u8 id) {
    // An id left out does not raise n, so the unit comes out shorter unless a later step fills up
    // to a fixed number.
    if (!card_id_known(id)) {
      pc_log("cardgame: pack card %u is not in card.dat: left out", id);
      return;
    }
    if (n < CARD_PILE) out[n++] = id;
  }
  // Compares with the whole unit so far, not just the cards of the current list, so a pack's
  // common cards cannot repeat its rare one either.
  bool holds(u8 id) const {
    for (s32 i = 0; i < n; ++i)
      if (out[i] == id) return true;
    return false;
  }
  // `count` ids of `list` not in the unit yet, each drawn until a new one
  // comes up; the draws are bounded, then the list's first new ids fill in.
  void distinct(const u8 *list, u32 size, s32 count) {
    for (s32 k = 0; k < count; ++k) {
      bool found = false;
      // The bound grows with the list: 23 ids allow 1472 tries. It ends the loop even when the
      // unit already holds the whole list.
      for (u32 tries = 0; tries < 64 * size && !found; ++tries) {
        const u8 id = list[draw() % size];
        if (!holds(id)) {
          // A found id counts as done even if add leaves it out, so an unknown card is not
          // replaced by another draw.
          add(id);
          found = true;
        }
      }
      // Reached without a find only when the random tries ran out. If this finds nothing new
      // either, the unit simply gets fewer cards.
      for (u32 i = 0; i < size && !found; ++i)
        if (!holds(list[i])) {
          add(list[i]);
          found = true;
        }
    }
  }
};

// ---- Drawing ----

constexpr ps2addr PACK_MODEL[4] = {0x1900000, 0x1901000, 0x1903000, 0x1905000};
constexpr ps2addr ARROW_L = 0x1908000, ARROW_R = 0x1908800, PACK_TEXTURE = 0x1a00000, ARROW_TEXTURE = 0x1a40050;
constexpr f32 UNIT_Y = 0.6271f, UNIT_Z = 0.3881f;

ps2addr at_file(const char *name) { return card_file(name); }

void read_to(ps2addr a, const char *name) { CardFread(a, name, card_match_room(a)); }

// Two characters of a count below 100: a full-width space for a tens of 0.
void two_chars(s32 x, s32 y, s32 v) {
  // 7 gives a blank and a 7, 42 gives 4 and 2. Callers stay below 100: held counts are cut to 99
  // and sold cards cannot exceed one unit's 40.
  char t[16];
  snprintf(t, sizeof t, "%s%s", v >= 10 ? ZenkakuListA[v / 10 % 10] : "\xA1\xA1", ZenkakuListA[v % 10]);
  card_say(x, y, t);
}

void ok_line(s32 x, s32 y) {
  CardLine l;
  // The twenty full-width blanks push the rest to the right within the same line, so a single
  // card_say draws it all.
  for (s32 i = 0; i < 20; ++i) l.text("\xA1\xA1");
  l.code("\x0C\x80\x40\x40").text("\xA1\xFB ").code("\x0C\x7F\x7F\x7F").text("Okay");
  card_say(x, y, l.b);
}

void draw_unit(s32 kind) {
  // Picks the place in PACK_MODEL, which step 2 loads in the order pack1 to pack4. Kinds 0 to 16
  // share the last model.
  const s32 model = kind == CARD_UNIT_STARTER ? 0 : kind == CARD_UNIT_PACK_821 ? 1 : kind == CARD_UNIT_PACK_822 ? 2 : 3;
  ZglMatrix m = card_screen_at(0.0f, UNIT_Y, UNIT_Z);
  // rotval is in degrees and is not wrapped; step 4 sets it back to zero. At 5 a frame a turn
  // takes 72 frames, at 10 it takes 36.
  zglMatrixRotY(&m, &m, rotval * DEG);
  card_plate(PACK_MODEL[model], PACK_TEXTURE, m, nullptr);
}

void draw_arrows() {
  // The arrows slide outwards from 1.5924 to 1.905 as the timer goes from 0 to 15, then jump back.
  // The left one uses the same distance negated.
  const f32 x = 1.5924f + (f32)CursorTimer * 0.3126f / 15.0f;
  card_plate(ARROW_R, ARROW_TEXTURE, card_screen_at(x, UNIT_Y, UNIT_Y), nullptr);
  card_plate(ARROW_L, ARROW_TEXTURE, card_screen_at(-x, UNIT_Y, UNIT_Y), nullptr);
  CursorTimer = (u8)((CursorTimer + 1) % 16);
}

void question(const char *open, s32 kind, s32 x0, s32 x1, s32 x2) {
  card_say(x0, LINE1_Y, open);
  card_say(x1, LINE1_Y, CardConvertNameLst[kind]);
  card_say(x2, LINE1_Y, "?");
}

ZglMatrix row_place() { return card_screen_at(0.0f, -0.2f, 0.0f); }

u16 pressed1(const CardGameState *st) { return st->pad[0][CARD_PAD_PRESSED]; }
u16 repeat1(const CardGameState *st) { return st->pad[0][CARD_PAD_REPEAT]; }

// Shared by the first look at the opened cards (step 9) and the look at those kept (step 13). The
// caller names the step that follows, and both of those begin by fading out.
void browse(CardGameState *st, u16 next_step) {
  const u16 r = repeat1(st);
  if (CardCnt > 0 && (r & (CARD_PAD_LEFT | CARD_PAD_RIGHT))) {
    // The position stops at either end instead of wrapping, and right wins when both directions
    // are down. With 10 cards, right at 9 stays at 9.
    NowNo = r & CARD_PAD_RIGHT ? (NowNo + 1 < CardCnt ? NowNo + 1 : NowNo) : (NowNo > 0 ? NowNo - 1 : 0);
    card_sound(CARD_SE_CURSOR);
  }
  const ZglMatrix place = row_place();
  COPCardDispSub(1, st, &place, CardOpenList, CardCnt, NowNo);
  if (pressed1(st) & (CARD_PAD_CIRCLE | CARD_PAD_CROSS)) {
    // Sets up the fade before changing the step, because the next step moves on as soon as
    // fadeFrames is zero.
    st->fadeFrames = CARD_FADE_FRAMES;
    st->modeStep = next_step;
    card_sound(CARD_SE_CANCEL);
  }
}

// Adds the opened cards; those the party holds three of already are sold.
void add_cards(CardGameState *st) {
  SelFlg = 0;
  s32 kept = 0;
  for (s32 i = 0; i < CardCnt; ++i) {
    const s16 card = CardOpenList[i];
    if (CardAddList(st, card)) {
      if (!dataMoneyBoxInc(CARD_SOLD_PRICE)) pc_log("cardgame: the money is at its cap: card %d sold for nothing", card);
      ++SelFlg;
    } else {
      CardOpenList[kept++] = card;
    }
  }
  for (s32 i = kept; i < CARD_PILE; ++i) CardOpenList[i] = CARD_NONE;
  pc_log("cardgame: %d cards added, %d sold", kept, SelFlg);
  CardCnt = kept;
  card_owned_unpack(st);
}

void open_frame(CardGameState *st, s32 prompt) {
  st->helpPage = HELP_OPENING;
  const u16 step = st->modeStep;
  // Start is ignored in step 9, after step 7 has taken the item and before step 10 adds the cards,
  // so it cannot raise the quit prompt while the opened cards are still outside the collection.
  if ((step == 5 || step == 13 || step == 14) && (pressed1(st) & CARD_PAD_START)) {
    ModeExit_4 = ModeExit_4 ? 0 : 1;
    card_sound(ModeExit_4 ? CARD_SE_CONFIRM : CARD_SE_CANCEL);
    prompt = ModeExit_4;
    // Start has just closed the prompt. The frame ends here, and the step's own work resumes on
    // the next one.
    if (!prompt) return;
  }
  if (prompt) {
    card_say(TEXT_X, LINE1_Y, "Finished opening cards?");
    card_exit_continue(224, LINE3_Y);
    const u16 p = PadData[0].word1.pressed;
    if (p & CARD_PAD_CIRCLE) {
      card_sound(CARD_SE_CONFIRM);
      card_to_title(st);
    } else if (p & CARD_PAD_CROSS) {
      card_sound(CARD_SE_CANCEL);
      ModeExit_4 = 0;
    }
    // While the prompt is up the switch is not reached, so the current step stands still and goes
    // on unchanged after Cross.
    return;
  }
  switch (step) {
    case 0:
      st->subStep = 0;
      CardFadeStart(st);
      memset(CardExist, 0, sizeof CardExist);
      Max = Now = serchcnt = 0;
      st->modeStep = 1;
      break;
    case 1:
      CardFadeOut(st);
      if (!st->fadeFrames) st->modeStep = 2;
      break;
    case 2: {
      for (s32 i = 1; i < CARD_BACKDROPS; ++i) st->backdrop[i].shown = 0;
      st->backdrop[CARD_BACK_WINDOW].shown = st->backdrop[CARD_BACK_BG].shown = 1;
      st->fadeFrames = CARD_FADE_FRAMES;
      static const char *const packs[4] = {"deckmake\\pack1.lex", "deckmake\\pack2.lex", "deckmake\\pack3.lex",
                                           "deckmake\\pack4.lex"};
      for (s32 k = 0; k < 4; ++k) read_to(PACK_MODEL[k], packs[k]);
      read_to(ARROW_L, "deckmake\\cur_L.lex");
      read_to(ARROW_R, "deckmake\\cur_R.lex");
      read_to(PACK_TEXTURE, "deckmake\\pack.bin");
      read_to(ARROW_TEXTURE, "deckmake\\cur_LR.bin");
      for (s32 k = 0; k < CARD_UNIT_KINDS; ++k) {
        // Cut to two digits, which is what two_chars can show, and never below zero: 120 held
        // shows as 99. Kind 17 is item 53.
        const s32 held = dataEvtBoxChk(CARD_UNIT_ITEM + k);
        CardExist[k] = (u8)(held > 99 ? 99 : held < 0 ? 0 : held);
      }
      st->modeStep = 3;
      break;
    }
    case 3:
      CardFadeIn(st);
      if (!st->fadeFrames) st->modeStep = 4;
      break;
    // Counts again after each opened unit. With two of kind 1 and one of kind 3 held, Max is 3,
    // serchcnt 2 and Now 1. Now stays -1 only when nothing is held, and then step 5, which uses it
    // as an index, is not entered.
    case 4:
      rotval = 0.0f;
      Max = serchcnt = 0;
      Now = -1;
      for (s32 k = 0; k < CARD_UNIT_KINDS; ++k) {
        Max += CardExist[k];
        if (!CardExist[k]) continue;
        ++serchcnt;
        if (Now < 0) Now = k;
      }
      if (Max > 0) {
        pc_log("cardgame: %d units of %d kinds to open", Max, serchcnt);
        st->modeStep = 5;
        break;
      }
      // The step does not change here, so the message is drawn again each frame until a button
      // leads back to the title.
      card_say(TEXT_X, LINE1_Y, "You don't have any card packs to open.");
      if (PadData[0].word1.pressed & (CARD_PAD_CIRCLE | CARD_PAD_CROSS)) {
        card_sound(CARD_SE_CONFIRM);
        card_to_title(st);
      }
      break;
    case 5: {
      question("Open", Now, 10, 58, 162);
      ok_line(10, 384);
      card_say(10, LINE2_Y, "Number of packs: ");
      two_chars(146, LINE2_Y, CardExist[Now]);
      const u16 p = pressed1(st);
      // With one kind held there is nowhere to move, so neither the pad nor the arrows are used.
      if (serchcnt > 1) {
        if (p & (CARD_PAD_RIGHT | CARD_PAD_LEFT)) {
          Now = p & CARD_PAD_RIGHT ? COPSerachPackR(CardExist, Now) : COPSerachPackL(CardExist, Now);
          card_sound(CARD_SE_CURSOR);
          pc_log("cardgame: open kind %d", Now);
        }
        draw_arrows();
      }
      rotval += 5.0f;
      draw_unit(Now);
      if (p & CARD_PAD_CIRCLE) {
        card_sound(CARD_SE_CONFIRM);
        st->fadeFrames = CARD_FADE_FRAMES;
        st->modeStep = 6;
      }
      break;
    }
    case 6:
      CardFadeOut(st);
      question("Open ", Now, 10, 138, 234);
      rotval += 10.0f;
      draw_unit(Now);
      if (!st->fadeFrames) st->modeStep = 7;
      break;
    // Draws the cards and takes the item in the same frame. Step 4 counts from CardExist alone, so
    // leaving out its decrement would offer a used unit again.
    case 7: {
      CardCnt = card_open_unit(Now, CardOpenList);
      dataEvtBoxDec(CARD_UNIT_ITEM + Now);
      --CardExist[Now];
      --Max;
      // Room for three digits and a space per card plus the end of the string. The ids come from
      // u8 tables, so three digits are enough.
      char ids[CARD_PILE * 4 + 1] = "";
      for (s32 i = 0; i < CardCnt; ++i)
        snprintf(ids + strlen(ids), sizeof ids - strlen(ids), "%s%d", i ? " " : "", CardOpenList[i]);
      pc_log("cardgame: opened %s: %s", CardConvertNameLst[Now], ids);
      st->fadeFrames = CARD_FADE_FRAMES;
      NowNo = 0;
      st->modeStep = 8;
      break;
    }
    case 8: {
      const ZglMatrix place = row_place();
      // Without the highlight the row appears with its first card lifted but no large copy; browse
      // adds that once the fade is over.
      COPCardDispSub(0, st, &place, CardOpenList, CardCnt, 0);
      CardFadeIn(st);
      if (!st->fadeFrames) st->modeStep = 9;
      break;
    }
    case 9: browse(st, 10); break;
    case 10:
      CardFadeOut(st);
      // The cards are added in the one frame where the fade has finished. The step changes at
      // once, so they cannot be added twice.
      if (st->fadeFrames) break;
      add_cards(st);
      st->modeStep = SelFlg ? 11 : 3;
      break;
    case 11: {
      NowNo = 0;
      const ZglMatrix place = row_place();
      // All the cards may have been sold, and then there is no row to show.
      if (CardCnt) COPCardDispSub(0, st, &place, CardOpenList, CardCnt, 0);
      CardFadeIn(st);
      if (!st->fadeFrames) st->modeStep = 12;
      break;
    }
    case 12: {
      if (!SelFlg) {
        st->modeStep = 13;
        break;
      }
      card_say(TEXT_X, LINE1_Y, "You can only hold up to 3 identical cards.");
      two_chars(TEXT_X, LINE2_Y, SelFlg);
      card_say(48, LINE2_Y, " cards sold at ");
      // At most 40 sold cards make 200, so three digits suffice. Three cards give 15, drawn as a
      // blank, 1 and 5 in columns 8 apart.
      const s32 money = SelFlg * CARD_SOLD_PRICE;
      card_say(160, LINE2_Y, money >= 100 ? ZenkakuListA[money / 100 % 10] : "\xA1\xA1");
      card_say(168, LINE2_Y, money >= 10 ? ZenkakuListA[money / 10 % 10] : "\xA1\xA1");
      card_say(176, LINE2_Y, ZenkakuListA[money % 10]);
      card_say(192, LINE2_Y, "G.");
      if (PadData[0].word1.pressed & (CARD_PAD_CIRCLE | CARD_PAD_CROSS)) {
        card_sound(CARD_SE_CONFIRM);
        // With no card kept there is nothing to browse, so step 13 is passed over.
        st->modeStep = CardCnt ? 13 : 14;
      }
      break;
    }
    case 13: browse(st, 14); break;
    case 14:
      CardFadeOut(st);
      if (!st->fadeFrames) st->modeStep = 3;
      break;
    default: break;
  }
}

// ---- Viewer ----

constexpr ps2addr COMPLETE_MODEL = 0x1ddf800, COMPLETE_TEXTURE = 0x1ddfc00;

// Needs at least one copy of each id below cardCount. A card table with no cards does not count as
// complete.
bool collection_complete(const CardGameState *st) {
  if (!st->cardCount) return false;
  for (s32 id = 0; id < st->cardCount && id < CARD_IDS; ++id)
    if (CardCntList(st, id) < 1) return false;
  return true;
}

// ---- Tutorial ----

constexpr ps2addr TUTORIAL_PAGE_MODEL = 0x1a00000;
constexpr f32 TUTORIAL_FRAME_X = 1.2f, TUTORIAL_FRAME_Y = -1.82f;

// A tutorial file read at `a`: where the next one goes (a file not read
// takes no room).
ps2addr tuto_read(ps2addr a, const char *name) {
  char path[48];
  snprintf(path, sizeof path, "tuto\\%s", name);
  s32 bytes = 0;
  if (card_fread(a, path, card_match_room(a), &bytes) < 0 || bytes <= 0) return a;
  // Rounds up to the next multiple of 16: 100 bytes read at 0x1a00000 put the next file at
  // 0x1a00070.
  return (a + (u32)bytes + 15) & ~15u;
}

}  // namespace

extern "C" {

// Looks above `kind` first, then from 0 up to it. With kinds 1 and 5 held, 5 leads to 1 and 1
// leads to 5.
s32 COPSerachPackR(const u8 *exist, s32 kind) {
  for (s32 k = kind + 1; k < CARD_UNIT_KINDS; ++k)
    if (exist[k]) return k;
  for (s32 k = 0; k < kind; ++k)
    if (exist[k]) return k;
  return kind;
}

// The mirror of COPSerachPackR: downwards from `kind`, then from the last kind down to it.
s32 COPSerachPackL(const u8 *exist, s32 kind) {
  for (s32 k = kind - 1; k >= 0; --k)
    if (exist[k]) return k;
  for (s32 k = CARD_UNIT_KINDS - 1; k > kind; --k)
    if (exist[k]) return k;
  return kind;
}

void COPCardDispSub(s32 highlight, CardGameState *, const ZglMatrix *place, const s16 *cards, s32 count,
                    s32 index) {
  if (count > CARD_PILE) count = CARD_PILE;
  // The row has a fixed width centred on zero, so more cards stand closer: three are at -1.98785,
  // 0 and 1.98785, while forty are about 0.1 apart. The count above one also keeps the division
  // from being by zero.
  for (s32 i = 0; i < count; ++i) {
    // A single card stands in the middle.
    const f32 x = count > 1 ? (f32)i * 3.9757f / (f32)(count - 1) - 1.98785f : 0.0f;
    const bool lifted = i == index;
    // Depth grows along the row so that overlapping cards are kept apart. The lifted card goes
    // beyond the last one: of ten cards it is at 0.22 and the highest other at 0.15.
    const f32 z = lifted ? (f32)(count + 1) * 0.02f : (f32)(i + 1) * 0.015f;
    const ZglMatrix m = card_at(*place, x, 0.0f, z, 0.4f);
    CardDisp(&m, cards[i], CARD_FACE_UP, 0);
    if (lifted) card_plate(at_file("game\\Cur_WakuW.lex"), at_file("game\\Cur_Waku.ztx"), m, &CCColor);
  }
  if (highlight && index >= 0 && index < count) {
    const ZglMatrix big = card_screen_at(0.0f, 1.4f, 0.01f, 0.85f);
    CardDisp(&big, cards[index], CARD_FACE_UP, 1);
  }
  // The window under the row is flattened to 0.4 of its height on a copy, since `place` belongs to
  // the caller.
  ZglMatrix w = *place;
  const ZglVector k = {1.0f, 0.4f, 1.0f, 1.0f};
  zglMatrixScale(&w, &w, &k);
  card_plate(at_file("title\\window3.lex"), at_file("title\\window.bin"), w, nullptr);
}

void CardOpenProc(CardGameState *state, s32 quitPrompt) {
  const u16 step = state->modeStep;
  open_frame(state, quitPrompt);
  // The mode is checked too because open_frame can leave for the title, and modeStep would then no
  // longer be a step of the opening.
  if (state->gameMode == CARD_MODE_OPEN && state->modeStep != step) pc_log("cardgame: open step %u", state->modeStep);
}

// The pad only leaves a request in list->action, and the code below the prompt carries it out. -1
// and 1 move the cursor and rebuild the list; another nonzero value, such as the 2 from
// card_view_mode, just rebuilds it. The list is still drawn while the prompt is up, but it takes
// no movement.
void CardViewProc(CardGameState *st, CardList *list, s32 quitPrompt) {
  st->helpPage = HELP_VIEWING;
  zglFontDebugPrintf(84, 0, "View Cards");
  const u16 p = PadData[0].word1.pressed;
  if (quitPrompt) {
    card_say(TEXT_X, LINE1_Y, "Finished?");
    card_exit_continue(224, LINE3_Y);
    if (p & CARD_PAD_CIRCLE) {
      card_sound(CARD_SE_CONFIRM);
      card_to_title(st);
      return;
    }
    if ((p & CARD_PAD_CROSS) || (pressed1(st) & CARD_PAD_START)) {
      card_sound(CARD_SE_CANCEL);
      ModeExit_4 = 0;
    }
  } else {
    const u16 r = PadData[0].word1.repeat;
    if (r & CARD_PAD_UP) list->action = -1;
    if (r & CARD_PAD_DOWN) list->action = 1;
    if (pressed1(st) & CARD_PAD_START) {
      card_sound(CARD_SE_CONFIRM);
      ModeExit_4 = 1;
    }
  }
  if (list->action) {
    if (list->action == -1 || list->action == 1) {
      card_sound(CARD_SE_CURSOR);
      card_list_move(list, list->action, false);
    }
    list->action = 0;
    // Limits the cards handed over to what the entries array can take.
    const s32 n = st->cardCount < CARD_LIST_ENTRIES ? st->cardCount : CARD_LIST_ENTRIES;
    list->length = (s16)CardMakeDispList(list->entries, -1, st->cards, n);
    for (s32 i = 0; i < list->length; ++i) list->entries[i].copies = (s16)CardCntList(st, list->entries[i].card);
  }
  CardListDisp(list, st);
  // The position counted from 1, without the flag bit that cursor may carry: top 5 and cursor 3
  // give 9, which is entry 8.
  const s32 pos = list->top + (list->cursor & ~CARD_LIST_INACTIVE) + 1;
  static const f32 kPlaces[3] = {1.948f, 2.095f, 2.255f};
  card_screen_number(pos, kPlaces);
  const s32 e = pos - 1;
  // Guards an empty list or a cursor past its end, where there is no card to show large.
  if (e >= 0 && e < list->length) {
    const s16 card = list->entries[e].card;
    const ZglMatrix m = card_screen_at(-1.0f, 0.6f, 0.1f);
    // A card the party has no copy of is drawn without the face-up flag.
    CardDisp(&m, card, CardCntList(st, card) ? CARD_FACE_UP : 0, 1);
  }
  if (collection_complete(st))
    card_plate(COMPLETE_MODEL, COMPLETE_TEXTURE, card_screen_at(-0.194f, 1.6f, 0.5f), nullptr);
}

// Reads the files one behind the other from TUTORIAL_PAGE_MODEL. The page's texture comes last
// because each page is read over the one before; a larger page then has no other tutorial file
// behind it to overwrite.
void CardTutorialInit(void) {
  tutopage = 0;
  ps2addr a = tuto_read(TUTORIAL_PAGE_MODEL, "Tu_000.lex");
  tulex_tbl = a;
  a = tuto_read(a, "Tutorial.lex");
  tuztx_tbl = a;
  a = tuto_read(a, "Tutorial.ztx");
  tuztx = a;
  CardTutorialFileLoad(0);
}

s32 CardTutorialFileLoad(s32 page) {
  // A number outside the table or without a name reads nothing, so the texture already in place
  // stays.
  if (page < 0 || page >= 64 || !tutoztx_tbl[page][0]) return -1;
  char name[16];
  snprintf(name, sizeof name, "tuto\\%s.ztx", tutoztx_tbl[page]);
  return CardFread(tuztx, name, card_match_room(tuztx));
}

// R1 turns forward and ends the tutorial after page 46 or when a page cannot be read. L1 turns
// back and does nothing on page 0. Start ends it at once. On the ending frame nothing is drawn.
s32 CardTutorialProc(CardGameState *st) {
  const u16 p = pressed1(st);
  if (p & CARD_PAD_R1) {
    card_sound(CARD_SE_CONFIRM);
    ++tutopage;
    if (tutopage > CARD_TUTORIAL_LAST) {
      printf("tutoend\n");
      return 0;
    }
    if (CardTutorialFileLoad(tutopage) < 0) {
      pc_log("cardgame: tutorial page %d cannot be read: the tutorial ends", tutopage);
      return 0;
    }
    pc_log("cardgame: tutorial page %d", tutopage);
  } else if (p & CARD_PAD_L1) {
    if (tutopage > 0) {
      --tutopage;
      card_sound(CARD_SE_CANCEL);
      CardTutorialFileLoad(tutopage);
      pc_log("cardgame: tutorial page %d", tutopage);
    }
  } else if (p & CARD_PAD_START) {
    return 0;
  }
  card_plate(tulex_tbl, tuztx_tbl, card_screen_at(TUTORIAL_FRAME_X, TUTORIAL_FRAME_Y, 0.0f), nullptr);
  card_plate(TUTORIAL_PAGE_MODEL, tuztx, card_screen_at(0.0f, 0.0f, -1.0f), nullptr);
  return 1;
}

}  // extern "C"

// Clears all of `out` first, so the places after the returned number read as CARD_NONE. A kind
// outside 0 to 19 gives no cards and returns 0.
s32 card_open_unit(s32 kind, s16 *out) {
  for (s32 i = 0; i < CARD_PILE; ++i) out[i] = CARD_NONE;
  Unit u{out, 0};
  if (kind >= 0 && kind < CARD_UNIT_STARTER) {
    // A promotional unit is three copies of the same card.
    for (s32 k = 0; k < 3; ++k) u.add(promo_cards[kind]);
  } else if (kind == CARD_UNIT_STARTER) {
    u.add(ST1RariLst[draw() % 6]);
    for (u8 id : ST1CardLst) u.add(id);
  } else if (kind == CARD_UNIT_PACK_821) {
    u.add(BS1RariLst[draw() & 15]);
    u.distinct(BS1UncoLst, sizeof BS1UncoLst, 2);
    // Fills up to ten cards: normally one rare and two uncommon leave seven. If an earlier card
    // was left out as unknown, one more common card makes up for it.
    u.distinct(BS1ComoLst, sizeof BS1ComoLst, 10 - u.n);
  } else if (kind == CARD_UNIT_PACK_822) {
    u.add(BS2RariLst[draw() % 20]);
    u.distinct(BS2UncoLst, sizeof BS2UncoLst, 2);
    u.distinct(BS2ComoLst, sizeof BS2ComoLst, 10 - u.n);
  }
  return u.n;
}

// Step 0 waits for the fade out, then changes the backdrops and resets the list while nothing
// shows; step 1 fades in, and from step 2 on CardViewProc takes over.
void card_view_mode(CardGameState *st) {
  if (st->modeStep == 0) {
    CardFadeOut(st);
    if (st->fadeFrames) return;
    st->fadeFrames = CARD_FADE_FRAMES;
    st->subStep = 0;
    st->fadeStep = CARD_FADE_STEP;
    st->modeStep = 1;
    for (CardBackdrop &b : st->backdrop) b.shown = 0;
    st->backdrop[CARD_BACK_VIEWER].shown = 1;
    const CardList blank{};
    cld0 = blank;
    cld0.x = 316;
    cld0.y = 60;
    cld0.width = 16;
    cld0.rows = 9;
    cld0.action = 2;  // built on the first frame
    return;
  }
  if (st->modeStep == 1) {
    CardFadeIn(st);
    if (!st->fadeFrames) st->modeStep = 2;
    return;
  }
  CardViewProc(st, &cld0, ModeExit_4);
}

void card_tutorial_mode(CardGameState *st) {
  switch (st->modeStep) {
    case 0:
      CardFadeOut(st);
      if (!st->fadeFrames) st->modeStep = 1;
      break;
    // The tutorial files are read between the two fades, and after CardFadeStart has been called
    // for the fade in.
    case 1:
      st->modeStep = 2;
      CardFadeStart(st);
      for (CardBackdrop &b : st->backdrop) b.shown = 0;
      CardTutorialInit();
      break;
    case 2:
      CardFadeIn(st);
      if (!st->fadeFrames) st->modeStep = 3;
      break;
    default:
      if (!CardTutorialProc(st)) {
        card_sound(CARD_SE_CONFIRM);
        card_to_title(st);
      }
      break;
  }
}
