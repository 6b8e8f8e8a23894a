/*
 * Plays five-card poker as a state machine in Gwork.pokerState, one step per casino_poker_main
 * call. run_state takes the stake, fills the pot, drops and deals the cards, lets the player
 * exchange some and ranks the hand; a winning hand may go through up to four double-or-nothing
 * guesses before the pot is paid out. Gwork holds the cards, marks and pot, ps the counters and
 * cursors kept between frames. Gwork.exchangeMark links the states to PoShuffleCard, which deals
 * one marked place at a time until none is left.
 */
#include "game1/casino/casino_poker.h"

#include <algorithm>
#include <cstdio>

#include "game1/casino/casino.h"
#include "game1/engine/font.h"
#include "game1/engine/pad.h"
#include "game1/engine/scalar.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

const s32 PokerCoinRate[4] = {5, 10, 30, 100};
// Indexed by the rank from poker_hand_rank. A stake of 10 with a flush, rank 5, makes a pot of 10
// * 7 = 70; one pair, rank 1, just gives the stake back.
const s32 PokerRate[10] = {0, 1, 2, 3, 5, 7, 10, 20, 50, 100};
const s32 CardPos[POKER_CARDS][2] = {{32, 37}, {124, 37}, {216, 37}, {308, 37}, {400, 37}};

namespace {

constexpr ps2addr SPADE_PAGE = 0x128D000, CLOVER_PAGE = 0x12CD800, HEART_PAGE = 0x130E000, DIA_PAGE = 0x134E800;
constexpr ps2addr TABLE_PAGE = 0x138F000, CURSOR_PAGE = 0x13CF800;
const ps2addr SUIT_PAGES[4] = {SPADE_PAGE, CLOVER_PAGE, HEART_PAGE, DIA_PAGE};
constexpr s32 RUNS_FOR_FIXED = 31;                       // full exchanges in a row beyond which the deal is fixed
const s16 FIXED_DEAL[POKER_CARDS] = {0, 9, 10, 11, 12};  // the spade royal straight flush
// Coins moved a frame by level, between the balance and the pot.
const s32 COIN_STEP[4] = {1, 1, 5, 10};
// DROP_FROM and DROP_APART are multiples of DROP_STEP, so the heights end exactly at 0. The five
// cards start 160, 288, 416, 544 and 672 pixels up and land after 5, 9, 13, 17 and 21 frames.
constexpr s32 DROP_STEP = 32, DROP_FROM = 160, DROP_APART = 128, DROP_SOUND_Y = 5, DROP_WAIT = 4;
constexpr s32 LABEL_Y = 176, BUTTON_X = 220, BUTTON_Y = 216;
constexpr s32 TABLE_X = 16, TABLE_Y = 256, TABLE_W = 352, TABLE_H = 176;
const s32 ARROW_X[4] = {75, 143, 206, 279};
constexpr s32 ARROW_Y = 331, ARROW_FIX = 48;

enum : s32 {
  SE_LEAVE = 53,
  SE_DROP = 54,
  SE_MARK = 55,
  SE_WIN = 56,
  SE_BIG_WIN = 57,
  SE_LOSE = 58,
  SE_COLLECT = 59,
  SE_CHOICE = 60,
  SE_DOUBLE_DROP = 61,
  SE_CURSOR = 62,
  SE_YES = 63,
  SE_NO = 64,
  SE_DEAL = 65,
};

// The states of pokerState (8 and 10 unused).
enum : u32 {
  ST_STAKE = 0,
  ST_NO_COINS = 1,
  ST_POT = 2,
  ST_DROP = 3,
  ST_DEAL = 4,
  ST_CHOOSE = 5,
  ST_REDEAL = 6,
  ST_EVALUATE = 7,
  ST_DOUBLE_ASK = 9,
  ST_DOUBLE_ASK2 = 11,
  ST_DOUBLE_START = 12,
  ST_DOUBLE_DROP = 13,
  ST_DOUBLE_DEAL = 14,
  ST_COMPARE = 15,
  ST_LOST = 16,
  ST_GUESS = 17,
  ST_COLLECT = 18,
};

const char *const STAKE_TEXT[4] = {"Play 5 coins per round poker\xA1\xA9", "Play 10 coins per round poker\xA1\xA9",
                                   "Play 30 coins per round poker\xA1\xA9", "Play 100 coins per round poker\xA1\xA9"};
// In characters, the closing byte pair counted as one: the first text has 28 characters before it,
// so 29. PoWindowMessage sizes the window by these, so they must follow a change of the texts.
const s32 STAKE_WIDTH[4] = {29, 30, 30, 31};
const char *const HAND_NAMES[10] = {
    "no hand", "one pair",   "two pair",       "three of a kind", "straight",
    "flush",   "full house", "four of a kind", "straight flush",  "royal straight flush"};

// The sprites' places in the poker's pages: initialised data of the
// release's overlay, not known here, so every row starts empty and draws
// nothing; the pages of the rows whose page the code does not choose too.
CasinoTexture layout[POKER_SPRITES] = {};
ps2addr layout_pages[POKER_SPRITES] = {};

// What the poker keeps across frames (the run and the played flag for as
// long as the casino runs).
struct PokerState {
  s32 deal_delay;
  s32 full_runs;
  s32 cursor;             // 0-4 on the cards
  s32 on_button;          // the cursor on the draw button
  s32 choice;             // the dialog's, 1-based
  s32 played;             // a hand was played this visit: it stays on the table
  s32 drop[POKER_CARDS];  // pixels above their places
  s32 wait;
  u32 frame;     // the cursor's and the arrow's animation
  ps2addr page;  // the page uploaded last this frame
  u8 told_row[POKER_SPRITES];
};
PC_OVL_DATA(11) PokerState ps = {POKER_DEAL_DELAY, 0, 0, 0, 1, 0, {}, 0, 0, 0, {}};

s32 balance() { return casino_save_area()->coins; }
s32 level() { return Gwork.level >= 0 && Gwork.level < 4 ? Gwork.level : 0; }
s32 stake() { return PokerCoinRate[level()]; }
// The place within the suit, 0 to 12: code 35 is in suit 2 with base 26, giving 9. Rank 0 compares
// as the lowest in the double-up.
s32 rank_of(s32 code) { return code - PoGetBase(PoGetMark(code)); }
const sPadButtons &pad() { return PadData[0].word1; }

void draw(s32 id, s32 x, s32 y, s32 w, s32 h) {
  const CasinoTexture *t = poker_sprite(id);
  const ps2addr page = poker_sprite_page(id);
  if (!t || !page) return;
  // Consecutive sprites of one page share a single upload. casino_poker_main sets ps.page to 0 at
  // the start of a frame, and page 0 is refused above, so a frame's first sprite always loads its
  // page.
  if (page != ps.page) {
    casino_page(page);
    ps.page = page;
  }
  const CasinoRect r = {x, y, w, h};
  MakeSprite(t, &r);
}

void draw_at(s32 id, s32 x, s32 y) {
  if (const CasinoTexture *t = poker_sprite(id)) draw(id, x, y, t->w, t->h);
}

void draw_table() {
  SetDrawStatus(CASINO_DRAW_OPAQUE, 0);
  draw(POKER_SPRITE_TABLE, 0, 0, 512, 448);
}

void draw_rank_table() {
  SetDrawStatus(CASINO_DRAW_BLEND, 0);
  draw(POKER_SPRITE_RANK_TABLE, TABLE_X, TABLE_Y, TABLE_W, TABLE_H);
}

// Up to `n` coins from the pot to the balance (through the cap).
void pay_out(s32 n) {
  n = std::min(n, Gwork.pot);
  AddCoin(n);
  Gwork.pot -= n;
}

// The cards drop: `first`..`last` places from their heights, 32 pixels a
// frame, `sound` when one reaches y 5; true once all are in place.
bool drop_cards(s32 first, s32 last, s32 sound) {
  bool all = true;
  for (s32 i = first; i <= last; ++i) {
    if (ps.drop[i] <= 0) continue;
    ps.drop[i] = std::max(0, ps.drop[i] - DROP_STEP);
    if (POKER_CARD_Y - ps.drop[i] == DROP_SOUND_Y) RES_SoundEffect(sound);
    all = all && ps.drop[i] == 0;
  }
  return all;
}

void draw_dropping(s32 first, s32 last) {
  SetDrawStatus(CASINO_DRAW_OPAQUE, 0);
  SetTest(CASINO_TEST_DEPTH);
  for (s32 i = first; i <= last; ++i)
    draw(POKER_SPRITE_CARD + POKER_BACK, CardPos[i][0], CardPos[i][1] - ps.drop[i], POKER_CARD_W, POKER_CARD_H);
}

// State 5: marks on the cards, then the draw button.
void choose_exchanges() {
  const sPadButtons &p = pad();
  if (!ps.on_button) {
    if (p.repeat & ZGL_PAD_RIGHT) {
      ps.cursor = (ps.cursor + 1) % POKER_CARDS;
      RES_SoundEffect(SE_CURSOR);
    } else if (p.repeat & ZGL_PAD_LEFT) {
      ps.cursor = (ps.cursor + POKER_CARDS - 1) % POKER_CARDS;
      RES_SoundEffect(SE_CURSOR);
    }
    if (p.pressed & ZGL_PAD_CIRCLE) {
      Gwork.exchangeMark[ps.cursor] = Gwork.exchangeMark[ps.cursor] ? 0 : 1;
      RES_SoundEffect(SE_MARK);
    }
  } else if (p.pressed & ZGL_PAD_CIRCLE) {
    RES_SoundEffect(SE_MARK);
    s32 marked = 0;
    for (s32 i = 0; i < POKER_CARDS; ++i)
      if (Gwork.exchangeMark[i]) {
        // The discarded code stays set in Gwork.used, so a random redeal cannot bring it back in
        // the same hand.
        Gwork.hand[i] = POKER_BACK;
        ++marked;
      }
    ps.cursor = 0;
    ps.on_button = 0;
    if (marked == POKER_CARDS) {
      ++ps.full_runs;
    } else {
      ps.full_runs = 0;
    }
    // The 32nd exchange of all five cards in a row is the first to be fixed; PoShuffleCard then
    // takes the codes from FIXED_DEAL by place. An exchange of fewer cards sets the count back to
    // 0.
    if (marked == POKER_CARDS && ps.full_runs > RUNS_FOR_FIXED) {
      Gwork.dealFixed = 1;
      for (s16 &u : Gwork.used) u = 0;
    } else {
      Gwork.dealFixed = 0;
    }
    pc_log("casino: poker exchange of %d cards", marked);
    Gwork.pokerState = ST_REDEAL;
    return;
  }
  if (p.pressed & (ZGL_PAD_UP | ZGL_PAD_DOWN)) RES_SoundEffect(SE_CURSOR);
  if (p.pressed & ZGL_PAD_UP) ps.on_button = 0;
  if (p.pressed & ZGL_PAD_DOWN) ps.on_button = 1;
}

void draw_choices() {
  SetDrawStatus(CASINO_DRAW_BLEND, 0);
  for (s32 i = 0; i < POKER_CARDS; ++i)
    draw_at(POKER_SPRITE_LABEL + (Gwork.exchangeMark[i] ? 1 : 0), CardPos[i][0], LABEL_Y);
  draw_at(POKER_SPRITE_LABEL + 1, BUTTON_X, BUTTON_Y);
  if (ps.on_button)
    PoCurDraw(BUTTON_X - 28, BUTTON_Y - 4);
  else
    PoCurDraw(CardPos[ps.cursor][0] + 28, LABEL_Y + 18);
}

// State 7.
void evaluate() {
  const s32 rank = poker_hand_rank();
  if (rank >= 1 && rank <= 5) RES_SoundEffect(SE_WIN);
  if (rank >= 6) RES_SoundEffect(SE_BIG_WIN);
  if (!rank) RES_SoundEffect(SE_LOSE);
  zorv_dprintf("%s\n", HAND_NAMES[rank]);
  zorv_dprintf("result = %d\n", rank);
  Gwork.handRank = rank;
  ps.played = 1;
  pc_log("casino: poker hand %d (%s), pot %d", rank, HAND_NAMES[rank], Gwork.pot * PokerRate[rank]);
  // A losing hand leaves the stake in Gwork.pot. ST_STAKE stops showing it and clears it at the
  // next yes, so it is not paid out.
  if (!rank) {
    Gwork.pokerState = ST_STAKE;
    return;
  }
  Gwork.pot *= PokerRate[rank];
  Gwork.pokerState = ST_DOUBLE_ASK;
}

// State 15.
void compare() {
  const s32 n = Gwork.doubleCount;
  // The first card has nothing to be compared with; it only becomes the base of the first guess.
  if (n <= 0) {
    Gwork.doubleCount = 1;
    Gwork.pokerState = ST_GUESS;
    return;
  }
  const s32 before = rank_of(Gwork.hand[n - 1]), now = rank_of(Gwork.hand[n]);
  // An equal rank wins whichever way was guessed. Otherwise the guess must match the direction:
  // from rank 7 to rank 4, now < before is true, so only a low guess wins.
  const bool right = now == before || (now < before) == (Gwork.guessLow != 0);
  if (!right) {
    Gwork.doubleCount = 0;
    Gwork.pot = 0;
    RES_SoundEffect(SE_LOSE);
    pc_log("casino: poker double-up lost");
    Gwork.pokerState = ST_LOST;
    return;
  }
  RES_SoundEffect(SE_WIN);
  ++Gwork.doubleCount;
  Gwork.pot *= 2;
  pc_log("casino: poker double-up won, pot %d", Gwork.pot);
  // doubleCount is the number of cards turned up, so five cards mean four wins and 16 times the
  // first pot: 70 becomes 1120. The largest pot, 100 * 100 * 16 = 160000, is far within s32.
  Gwork.pokerState = Gwork.doubleCount >= POKER_CARDS ? ST_COLLECT : ST_GUESS;
}

void leave() {
  ps.played = 0;
  RES_SoundEffect(SE_LEAVE);
  GameModeChange(CASINO_MODE_MENU);
}

void run_state() {
  const sPadButtons &p = pad();
  switch (Gwork.pokerState) {
    case ST_STAKE: {
      Gwork.rankTableOff = 0;
      Gwork.potShown = 0;
      if (balance() < stake()) {
        Gwork.pokerState = ST_NO_COINS;
        break;
      }
      // Keeps the last hand on the table while the next stake is asked for; leave clears the flag,
      // so a new visit starts without cards.
      if (ps.played) PoCardDraw();
      PoWindowMessage(STAKE_TEXT[level()], STAKE_WIDTH[level()]);
      const s32 r = PoDialog(0);
      if (r == 1) {
        // The whole stake leaves the balance at once: it never goes below 0.
        casino_save_area()->coins -= stake();
        Gwork.pot = 0;
        PoResetCard();
        pc_log("casino: poker stake %d, balance %d", stake(), balance());
        Gwork.pokerState = ST_POT;
      } else if (r == 2 || r < 0) {
        leave();
      }
      break;
    }
    case ST_NO_COINS:
      PoWindowMessage("There are no more coins.", 24);
      if (p.pressed) leave();
      break;
    case ST_POT:
      // The balance has already paid; this builds up the pot in 5, 10, 6 or 10 frames for levels 0
      // to 3. The min holds it at the stake, which the next line tests for equality.
      Gwork.pot = std::min(stake(), Gwork.pot + COIN_STEP[level()]);
      if (Gwork.pot == stake()) {
        Gwork.potShown = 1;
        for (s32 i = 0; i < POKER_CARDS; ++i) ps.drop[i] = DROP_FROM + DROP_APART * i;
        ps.wait = DROP_WAIT;
        Gwork.pokerState = ST_DROP;
      }
      break;
    case ST_DROP:
      // The wait counts only once the cards lie still, as the && skips it before that: from 4, the
      // fifth such frame moves on.
      if (drop_cards(0, POKER_CARDS - 1, SE_DROP) && ps.wait-- <= 0) Gwork.pokerState = ST_DEAL;
      draw_dropping(0, POKER_CARDS - 1);
      break;
    case ST_DEAL:
    case ST_REDEAL:
      if (PoShuffleCard()) {
        if (Gwork.pokerState == ST_DEAL) {
          // All five start out marked for exchange and Circle takes a mark off, so going straight
          // to the button exchanges the whole hand and adds to the full runs.
          for (s16 &m : Gwork.exchangeMark) m = 1;
          pc_log("casino: poker dealt %d %d %d %d %d", Gwork.hand[0], Gwork.hand[1], Gwork.hand[2], Gwork.hand[3],
                 Gwork.hand[4]);
          Gwork.pokerState = ST_CHOOSE;
        } else {
          Gwork.pokerState = ST_EVALUATE;
        }
      }
      PoCardDraw();
      break;
    case ST_CHOOSE:
      choose_exchanges();
      PoCardDraw();
      if (Gwork.pokerState == ST_CHOOSE) draw_choices();
      break;
    case ST_EVALUATE:
      evaluate();
      PoCardDraw();
      break;
    case ST_DOUBLE_ASK:
    case ST_DOUBLE_ASK2: {
      Gwork.doubleCount = 0;
      // From here on the states draw the rank table themselves or put the double-up board in the
      // same place, so casino_poker_main must leave it out. ST_STAKE turns it back on.
      Gwork.rankTableOff = 1;
      PoCardDraw();
      draw_rank_table();
      PoResultLamp(Gwork.handRank - 1);
      PoWindowMessage("Double or nothing?", 17);
      const s32 r = PoDialog(0);
      if (r == 1) {
        Gwork.pokerState = ST_DOUBLE_START;
      } else if (r == 2 || r < 0) {
        RES_SoundEffect(SE_COLLECT);
        Gwork.pokerState = ST_COLLECT;
      }
      break;
    }
    case ST_DOUBLE_START:
      PoResetCard();
      for (s32 i = 0; i < POKER_CARDS; ++i) {
        // Undoes the backs and marks PoResetCard has just set, keeping its cleared Gwork.used.
        // Left marked, all five places would be dealt in one go instead of one card for each
        // guess.
        Gwork.hand[i] = POKER_EMPTY;
        Gwork.exchangeMark[i] = 0;
      }
      ps.drop[0] = DROP_FROM;
      ps.wait = DROP_WAIT;
      Gwork.pokerState = ST_DOUBLE_DROP;
      [[fallthrough]];
    case ST_DOUBLE_DROP: {
      const s32 k = std::min(std::max(Gwork.doubleCount, 0), POKER_CARDS - 1);
      PoBonusBGDraw();
      PoCardDraw();
      if (drop_cards(k, k, SE_DOUBLE_DROP) && ps.wait-- <= 0) {
        Gwork.hand[k] = POKER_BACK;
        Gwork.exchangeMark[k] = 1;
        Gwork.pokerState = ST_DOUBLE_DEAL;
      }
      if (Gwork.pokerState == ST_DOUBLE_DROP) draw_dropping(k, k);
      break;
    }
    case ST_DOUBLE_DEAL:
      if (PoShuffleCard()) Gwork.pokerState = ST_COMPARE;
      PoBonusBGDraw();
      PoCardDraw();
      break;
    case ST_COMPARE:
      compare();
      PoBonusBGDraw();
      PoCardDraw();
      break;
    case ST_LOST:
      PoBonusBGDraw();
      PoCardDraw();
      if (p.pressed & ZGL_PAD_CIRCLE) Gwork.pokerState = ST_STAKE;
      break;
    case ST_GUESS: {
      PoBonusBGDraw();
      PoCardDraw();
      const s32 r = PoDialog(1);
      if (r == 1 || r == 2) {
        Gwork.guessLow = r == 2;
        ps.drop[std::min(Gwork.doubleCount, POKER_CARDS - 1)] = DROP_FROM;
        ps.wait = DROP_WAIT;
        Gwork.pokerState = ST_DOUBLE_DROP;
      } else if (r == 3 || r < 0) {
        RES_SoundEffect(SE_COLLECT);
        Gwork.pokerState = ST_COLLECT;
      }
      break;
    }
    case ST_COLLECT:
      // With a count of 0 the pot comes straight from the hand, so the rank table stays on show;
      // after a double-up the board does.
      if (Gwork.doubleCount == 0) {
        PoCardDraw();
        draw_rank_table();
        PoResultLamp(Gwork.handRank - 1);
      } else {
        PoBonusBGDraw();
        PoCardDraw();
      }
      // At level 0 a pot of 15 takes 15 frames unless Circle pays the rest at once. pay_out limits
      // the step to what is left, so the pot ends at exactly 0.
      pay_out(p.pressed & ZGL_PAD_CIRCLE ? Gwork.pot : COIN_STEP[level()]);
      if (Gwork.pot <= 0) {
        Gwork.potShown = 0;
        RES_SoundEffectStop(SE_COLLECT);
        pc_log("casino: poker paid out, balance %d", balance());
        Gwork.pokerState = ST_STAKE;
      }
      break;
    default: Gwork.pokerState = ST_STAKE; break;
  }
}

}  // namespace

extern "C" {

s32 PoGetMark(s32 code) {
  if (code >= 0 && code <= 12) return 0;
  if (code >= 13 && code <= 25) return 1;
  if (code >= 26 && code <= 38) return 2;
  if (code >= 39 && code <= 51) return 3;
  return 0;
}

s32 PoGetBase(s32 suit) { return suit >= 0 && suit < 4 ? 13 * suit : 0; }

void PoResetCard(void) {
  for (s16 &u : Gwork.used) u = 0;
  for (s32 i = 0; i < POKER_CARDS; ++i) {
    Gwork.hand[i] = POKER_BACK;
    Gwork.exchangeMark[i] = 1;
  }
}

s32 PoShuffleCard(void) {
  s32 k = 0;
  while (k < POKER_CARDS && Gwork.exchangeMark[k] != 1) ++k;
  // No mark is left, so the deal is done: this comes on the call after the last card, or on the
  // first call when no card was exchanged.
  if (k == POKER_CARDS) return 1;
  if (--ps.deal_delay > 0) return 0;
  s32 code = FIXED_DEAL[k];
  if (!Gwork.dealFixed) {
    // At most ten cards a hand are dealt from 52, so a free code always
    // comes up.
    do code = (s32)((zglSRand() & 0xFFFF) % 52u);
    while (Gwork.used[code]);
  }
  Gwork.hand[k] = (s16)code;
  Gwork.used[code] = 1;
  Gwork.exchangeMark[k] = 0;
  RES_SoundEffect(SE_DEAL);
  ps.deal_delay = POKER_DEAL_DELAY;
  return 0;
}

s32 PoFlushChk(void) {
  const s32 suit = PoGetMark(Gwork.sorted[0]);
  for (s32 i = 1; i < POKER_CARDS; ++i)
    if (PoGetMark(Gwork.sorted[i]) != suit) return 0;
  return 1;
}

// Counts pairs of equal rank in Gwork.sorted: the same rank in two suits differs by 13, 26 or 39,
// and only positive differences match, so a pair counts once. One pair gives 1, two pairs 2, three
// of a kind 3, a full house 3 + 1 = 4 and four of a kind 6, which is returned as 5.
s32 PoMultiChk(void) {
  s32 n = 0;
  for (s32 i = 0; i < POKER_CARDS; ++i) {
    for (s32 j = 0; j < POKER_CARDS; ++j) {
      if (i == j) continue;
      const s32 d = Gwork.sorted[j] - Gwork.sorted[i];
      if (d == 13 || d == 26 || d == 39) {
        ++n;
        zorv_dprintf("%d", d / 13);
      }
    }
    zorv_dprintf("/");
  }
  zorv_dprintf("\n");
  if (n >= 1 && n <= 4) return n;
  return n == 6 ? 5 : 0;
}

s32 PoChk4(void) {
  s32 ranks[POKER_CARDS];
  for (s32 i = 0; i < POKER_CARDS; ++i) ranks[i] = rank_of(Gwork.sorted[i]);
  // Sorted again by rank, because Gwork.sorted is in order of suit first. Each rank must be
  // exactly one above the last: 3 4 5 6 7 passes, and a repeated rank fails.
  std::sort(ranks, ranks + POKER_CARDS);
  for (s32 i = 1; i < POKER_CARDS; ++i)
    if (ranks[i] != ranks[0] + i) return 0;
  zorv_dprintf("%s\n", HAND_NAMES[4]);
  return 4;
}

void PoCardDraw(void) {
  SetDrawStatus(CASINO_DRAW_OPAQUE, 0);
  SetTest(CASINO_TEST_DEPTH);
  for (s32 i = 0; i < POKER_CARDS; ++i) {
    const s32 code = Gwork.hand[i];
    if (code == POKER_EMPTY) continue;
    // Codes outside the deck show the back.
    const s32 shown = code >= 0 && code <= POKER_BACK ? code : POKER_BACK;
    draw(POKER_SPRITE_CARD + shown, CardPos[i][0], CardPos[i][1], POKER_CARD_W, POKER_CARD_H);
  }
}

void PoWindowMessage(const char *text, s32 width) {
  SetDrawStatus(CASINO_DRAW_BLEND, 0);
  draw(POKER_SPRITE_WINDOW, 16, 207, 8, 48);
  // The left edge ends at 24 and the right one starts at 9 * width + 28, so the three pieces meet:
  // for width 24 the middle spans 24 to 244.
  draw(POKER_SPRITE_WINDOW + 1, 24, 207, 9 * width + 4, 48);
  draw(POKER_SPRITE_WINDOW + 2, 9 * width + 28, 207, 8, 48);
  char line[96];
  snprintf(line, sizeof line, "\x0D\x02\x19\x03%s", text ? text : "");
  zglFontPrint(24, 218, 0xFF00, line);
}

s32 PoDialog(s32 three) {
  const s32 n = three ? 3 : 2;
  SetDrawStatus(CASINO_DRAW_BLEND, 0);
  draw(POKER_SPRITE_DIALOG + (three ? 1 : 0), 362, 256, 144, three ? 112 : 88);
  draw(POKER_SPRITE_CHOICES + (three ? 1 : 0), 406, 269, 64, three ? 96 : 64);
  // The dialogs share ps.choice, so a value outside this one's range goes back to the first entry.
  // Answers count from 1, which leaves 0 for no answer yet and -1 for Cross.
  if (ps.choice < 1 || ps.choice > n) ps.choice = 1;
  const sPadButtons &p = pad();
  if (p.pressed & ZGL_PAD_UP) {
    ps.choice = ps.choice == 1 ? n : ps.choice - 1;
    RES_SoundEffect(SE_CHOICE);
  } else if (p.pressed & ZGL_PAD_DOWN) {
    ps.choice = ps.choice == n ? 1 : ps.choice + 1;
    RES_SoundEffect(SE_CHOICE);
  }
  PoCurDraw(379, 270 + 32 * (ps.choice - 1));
  if (p.pressed & ZGL_PAD_CIRCLE) {
    const s32 chosen = ps.choice;
    ps.choice = 1;
    RES_SoundEffect(SE_YES);
    return chosen;
  }
  if (p.pressed & ZGL_PAD_CROSS) {
    ps.choice = 1;
    RES_SoundEffect(SE_NO);
    return -1;
  }
  return 0;
}

void PoCurDraw(s32 x, s32 y) {
  SetDrawStatus(CASINO_DRAW_BLEND, 0);
  draw(POKER_SPRITE_CURSOR + (s32)(ps.frame % CASINO_CURSOR_FRAMES), x, y, 24, 24);
}

void PoBonusBGDraw(void) {
  SetDrawStatus(CASINO_DRAW_BLEND, 0);
  draw(POKER_SPRITE_BOARD, TABLE_X, TABLE_Y, TABLE_W, TABLE_H);
  const s32 n = std::min(std::max(Gwork.doubleCount, 0), POKER_CARDS);
  for (s32 i = 0; i < n; ++i) draw(POKER_SPRITE_MARKER, 20 + 68 * i, 304, 64, 80);
  // An arrow follows each card turned up, but five cards have only four gaps between them.
  const s32 arrows = std::min(n, 4);
  for (s32 i = 0; i < arrows; ++i) {
    // The last arrow pulses: its factor climbs by 8 for eight frames and falls back.
    const s32 phase = (s32)(ps.frame % 16);
    const s32 fix = i == arrows - 1 ? ARROW_FIX + 8 * (phase < 8 ? phase : 16 - phase) : ARROW_FIX;
    SetDrawStatus(CASINO_DRAW_SOURCE_FIX, fix);
    draw(POKER_SPRITE_ARROW, ARROW_X[i], ARROW_Y, 24, 24);
  }
}

void PoResultLamp(s32 index) {
  if (index < 0 || index > 8) return;
  SetDrawStatus(CASINO_DRAW_ADD, 0);
  const bool low = index < 4;
  // The index is the hand's rank less 1: 0 to 3 climb the column at x 204, 4 to 8 the one at x 0.
  // A full house, rank 6, has index 5 and is lit at y 362 - 32 = 330.
  draw_at(POKER_SPRITE_LAMP + index, low ? 204 : 0, 362 - 32 * (low ? index : index - 4));
}

}  // extern "C"

s32 poker_hand_rank(void) {
  // Sorts a copy, since the table shows the cards in the order of Gwork.hand. The checks below
  // read Gwork.sorted, so it must be filled first.
  std::copy(Gwork.hand, Gwork.hand + POKER_CARDS, Gwork.sorted);
  std::sort(Gwork.sorted, Gwork.sorted + POKER_CARDS);
  for (s16 c : Gwork.sorted) zorv_dprintf("%d ", c);
  zorv_dprintf("\n");
  if (PoFlushChk()) {
    const s16 *s = Gwork.sorted;
    const s32 b = PoGetBase(PoGetMark(s[0]));
    if (s[0] == b && s[1] == b + 9 && s[2] == b + 10 && s[3] == b + 11 && s[4] == b + 12) return 9;
    bool consecutive = true;
    // Consecutive codes are enough because PoFlushChk has passed: 11 12 13 14 15 would cross from
    // suit 0 into suit 1 and does not get here.
    for (s32 i = 1; i < POKER_CARDS; ++i) consecutive = consecutive && s[i] == s[0] + i;
    if (consecutive) return 8;
  }
  const s32 multi = PoMultiChk();
  if (multi == 5) return 7;
  if (multi == 4) return 6;
  if (PoFlushChk()) return 5;
  if (PoChk4() == 4) return 4;
  if (multi >= 1 && multi <= 3) return multi;
  return 0;
}

void casino_poker_main(void) {
  ps.page = 0;
  ++ps.frame;
  draw_table();
  run_state();
  if (!Gwork.rankTableOff) draw_rank_table();
  PoMoneyPrint(Gwork.potShown ? 1 : 0, Gwork.potShown ? Gwork.pot : balance());
}

const CasinoTexture *poker_sprite(s32 id) {
  return casino_layout_row(layout, POKER_SPRITES, id, ps.told_row, "poker ");
}

ps2addr poker_sprite_page(s32 id) {
  if (id == POKER_SPRITE_TABLE) return TABLE_PAGE;
  if (id >= POKER_SPRITE_CARD && id < POKER_SPRITE_CARD + 54) {
    const s32 code = id - POKER_SPRITE_CARD;
    // The last two card rows lie outside the suits; PoGetMark would put them in suit 0 and so on
    // the spade page, hence the test before it.
    return code >= 52 ? DIA_PAGE : SUIT_PAGES[PoGetMark(code)];
  }
  if (id >= POKER_SPRITE_CURSOR && id < POKER_SPRITE_CURSOR + CASINO_CURSOR_FRAMES) return CURSOR_PAGE;
  // Page 0 makes draw skip the sprite, which also covers ids out of range.
  return id >= 0 && id < POKER_SPRITES ? layout_pages[id] : 0;
}

void poker_sprite_rows_for_tests(const CasinoTexture *rows, const ps2addr *pages, s32 count) {
  casino_layout_fill(layout, POKER_SPRITES, rows, count);
  for (s32 i = 0; i < POKER_SPRITES; ++i) layout_pages[i] = pages && i < count ? pages[i] : 0;
}

s32 poker_full_exchanges(void) { return ps.full_runs; }
