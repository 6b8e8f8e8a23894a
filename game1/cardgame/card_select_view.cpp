/*
 * Draws the rows of cards a player chooses from: fans of a hand, the deck or the JUNK pile, and
 * compact hand panels with rows of type icons. File addresses are looked up and matrices rebuilt
 * on each call, so nothing carries over between frames. The fans share one template and differ in
 * their depth rule and in how the current card is drawn. In the hand panels one array of counts
 * goes from the type-count row to the need row, which spends it, so those two are drawn in that
 * order.
 */
#include "game1/cardgame/card_select_view.h"

#include <cstdio>

#include "game1/cardgame/card_board.h"
#include "game1/cardgame/card_face.h"
#include "game1/cardgame/card_game.h"
#include "game1/cardgame/card_pile.h"
#include "platform/console/program.h"

PC_OVL_DATA(10) ZglMatrix HalfColor = card_light(0.5f, 0.5f, 0.5f);

namespace {

constexpr f32 FAN_LEFT = -1.8912f;
constexpr f32 FAN_WIDTH = 3.7824f;
constexpr f32 FAN_STEP = 0.012f;
constexpr f32 HAND_FAN_STEP = 0.015f;
constexpr f32 FAN_LIFT = 0.001f;
constexpr f32 FAN_CURRENT = 0.5f;
constexpr f32 FAN_OTHER = 0.4f;
constexpr s32 PLAIN = (s32)CARD_FACE_UP | (s32)CARD_SMALL_SHADOW;  // small-card flags 3
constexpr s32 DECK_TEXT = 5;

constexpr f32 PANEL_WIDTH = 3.024f;
constexpr f32 PANEL_CURRENT = 0.3f;
constexpr f32 PANEL_OTHER = 0.23f;
constexpr f32 ICON_SCALE = 0.9f;
constexpr f32 ICON_APART = 0.155f;

struct Files {
  ps2addr window, window_texture, caption;
  ps2addr pop[2], pop_texture;
  ps2addr frame, frame_texture, line4, line;
  ps2addr info0;
  ps2addr btype[8];
};

Files files() {
  // Looked up each frame: the load table moves with the match files.
  Files f{};
  f.window = card_file("title\\window1.lex");
  f.window_texture = card_file("title\\window.bin");
  f.caption = card_file("title\\window5.lex");
  f.pop[0] = card_file("game\\NewPop1P.lex");
  f.pop[1] = card_file("game\\NewPop2P.lex");
  f.pop_texture = card_file("game\\NewPop.ztx");
  f.frame = card_file("game\\Cur_WakuW.lex");
  f.frame_texture = card_file("game\\Cur_Waku.ztx");
  f.line4 = card_file("line4.lex");
  f.line = card_file("line.ztx");
  f.info0 = card_file("CardInfo0.bin");
  char name[32];
  for (s32 i = 0; i < 8; ++i) f.btype[i] = card_file((snprintf(name, sizeof name, "Btype_%d.lex", i + 1), name));
  return f;
}

// Occupied entries from the pile's start.
s32 shown(const s16 *pile) {
  // Counting stops at the first negative entry, so a gap would hide the cards after it: the pile
  // must be packed.
  s32 n = 0;
  while (n < CARD_PILE && pile[n] >= 0) ++n;
  return n;
}

// The first and last cards lie on the fan's edges: for n = 5 the spacing is 0.9456 and card 2
// lands at 0. A single card stays at the left edge, which also avoids a division by zero.
f32 fan_x(s32 i, s32 n) { return n > 1 ? FAN_LEFT + FAN_WIDTH / (f32)(n - 1) * (f32)i : FAN_LEFT; }

// `n` cards of `pile` from `first` in a fan at `m`; card i at depth(i), the
// current one lifted above them all and drawn whole.
template <typename Depth, typename Current>
void fan(const s16 *pile, s32 first, s32 n, s32 current, const ZglMatrix &m, f32 step, Depth depth,
         Current draw_current) {
  for (s32 i = 0; i < n; ++i) {
    const s16 card = pile[first + i];
    if (i == current) {
      // The other cards reach at most step * n + FAN_LIFT, whichever way the pile is stacked, so n
      // + 1 steps clear them: 10 cards at a step of 0.012 put the current one at 0.133.
      const ZglMatrix at = card_at(m, fan_x(i, n), 0, step * (f32)(n + 1) + FAN_LIFT, FAN_CURRENT);
      draw_current(at, card);
    } else {
      const ZglMatrix at = card_at(m, fan_x(i, n), 0, depth(i), FAN_OTHER);
      CardDispCard(&at, card, PLAIN);
    }
  }
}

void panel(const Files &f, const ZglMatrix &m) { card_plate(f.window, f.window_texture, m, nullptr); }

void caption(const Files &f, const char *text) {
  ZglMatrix m = card_screen_at(-2.1f, 0.66f, 0.1f);
  const ZglVector k = {0.5f, 0.6f, 1.0f, 1.0f};
  zglMatrixScale(&m, &m, &k);
  card_plate(f.caption, f.window_texture, m, nullptr);
  card_print(22, 140, 0xfff8, text);
}

// The class a need mark counts in and its icon (Btype_n); -1 for a mark
// that shows nothing. Mark 31 takes any class.
struct Mark {
  s32 cls, icon;
};
// Classes do not follow the order of the bits: 8 is class 2 and 4 is class 3. CARD_CLASSES, one
// past the last real class, stands for any class. Icons count from 1, so 1 is subtracted before
// indexing btype.
Mark mark_of(u8 mark) {
  switch (mark) {
    case 1: return {0, 1};
    case 2: return {1, 2};
    case 8: return {2, 3};
    case 4: return {3, 4};
    case 16: return {4, 5};
    case 31: return {CARD_CLASSES, 8};
    default: return {-1, 0};
  }
}

// Small-card flags of a hand card under `filter`.
s32 filtered(const CardRecord *cards, s16 card, s32 filter) {
  if (!filter) return PLAIN;
  const CardRecord *c = card_in(cards, card);
  if (!c) return PLAIN;
  const s32 allows = c->kind == CARD_KIND_BATTLE      ? CARD_FILTER_BATTLE
                     : c->kind == CARD_KIND_EVENT     ? CARD_FILTER_EVENT
                     : c->kind == CARD_KIND_SITUATION ? CARD_FILTER_SITUATION
                                                      : 0;
  if (!allows) return PLAIN;
  return filter & allows ? PLAIN | CARD_SMALL_MARK : PLAIN | CARD_SMALL_DIM;
}

void hand_panel(const CardRecord *cards, PlayerBoard *board, s32 current, s32 filter, s32 side, f32 y, f32 z) {
  const Files f = files();
  ZglMatrix m = card_screen_at(0, y, z);
  const ZglVector k = {1.0f, 0.97f, 1.0f, 1.0f};
  zglMatrixScale(&m, &m, &k);
  const s32 n = shown(board->hand);
  // An index past the end of the hand becomes no choice, which keeps the later read of
  // hand[current] within the cards present.
  if (current >= n) current = -1;
  // Five cards are 0.756 apart. The value for a single card only avoids dividing by zero, as card
  // 0 lies at left anyway.
  const f32 spacing = n > 1 ? PANEL_WIDTH / (f32)(n - 1) : PANEL_WIDTH / 2;
  const f32 left = side ? -0.7f : -2.324f;
  for (s32 i = 0; i < n; ++i) {
    const CardFlight &flight = board->display[CARD_ROW_HAND][i];
    // A card still in flight is not drawn, but it counts in n, so its place in the row stays open.
    if (flight.style || flight.frames) continue;
    s32 flags = filtered(cards, board->hand[i], filter);
    // Subtracting clears the bit here because each result of filtered includes PLAIN, and with it
    // the shadow flag.
    if (i == n - 1) flags -= CARD_SMALL_SHADOW;
    const f32 x = spacing * (f32)i + left;
    if (i == current) {
      const ZglMatrix at = card_at(m, x, 0, FAN_STEP * (f32)(n + 1) + FAN_LIFT, PANEL_CURRENT);
      CardDispCard(&at, board->hand[i], flags);
      card_plate(f.frame, f.frame_texture, at, &CLColor);
    } else {
      const ZglMatrix at = card_at(m, x, 0, FAN_STEP * (f32)i + FAN_LIFT, PANEL_OTHER);
      CardDispCard(&at, board->hand[i], flags);
      const ZglMatrix *light = flags & CARD_SMALL_DIM ? &MiddleColor : flags & CARD_SMALL_MARK ? &CLColor : nullptr;
      card_plate(f.line4, f.line, at, light);
    }
  }
  if (!side) {
    const ZglMatrix tens = card_at(m, 1.116f, -0.005f, 0, 1.2f), ones = card_at(m, 1.229f, -0.005f, 0, 1.2f);
    if (n >= 10) card_plate(card_digit(n / 10 % 10), f.info0, tens, nullptr);
    card_plate(card_digit(n % 10), f.info0, ones, nullptr);
  }
  card_plate(f.pop[side ? 1 : 0], f.pop_texture, m, &CNColor);
  s32 counts[CARD_CLASSES];
  // This call fills counts and must come before the need row, which would otherwise read an
  // uninitialised array.
  CGCPGeneDispSub(side, cards, board, &m, counts);
  if (current < 0) return;
  if (const CardRecord *c = card_in(cards, board->hand[current])) CGCPNeedDispSub(side, c->need, &m, counts);
}

}  // namespace

extern "C" {

void CGCPHandDispSubCore(PlayerBoard *hand, s32 current, const ZglMatrix *matrix) {
  const Files f = files();
  const s32 n = shown(hand->hand);
  if (n)
    fan(
        hand->hand, 0, n, current, *matrix, HAND_FAN_STEP, [](s32 i) { return HAND_FAN_STEP * (f32)i + FAN_LIFT; },
        [](const ZglMatrix &at, s16 card) { CardDisp(&at, card, CARD_FACE_UP | CARD_FACE_SHADOW, 0); });
  panel(f, *matrix);
}

void CGCPHandDispSub(PlayerBoard *hand, s32 current, s32 side) {
  const ZglMatrix m = card_screen_at(0, side ? 0.95f : -0.95f, 0.1f);
  CGCPHandDispSubCore(hand, current, &m);
}

void CGCPHandDispSub2(const CardRecord *cards, PlayerBoard *board, s32 current, s32 filter) {
  hand_panel(cards, board, current, filter, 0, -1.7f, 0.1f);
}

void CGCPHandDispSub3(const CardRecord *cards, PlayerBoard *board, s32 current, s32 filter, s32 raised) {
  hand_panel(cards, board, current, filter, 1, raised ? 1.74f : 1.5f, 0.15f);
}

void CGCPYamaDispSub(PlayerBoard *board, s32 current, s32 length, u16 pad, s32 withText) {
  const Files f = files();
  const s32 count = shown(board->deck);
  // The request is clamped to what the deck holds. The top of the deck is its last occupied entry:
  // with 30 cards and a length of 5 the fan starts at entry 25, and current counts from there.
  const s32 n = length < 0 ? 0 : length > count ? count : length;
  const ZglMatrix m = card_screen_at(0, 0, 0.1f);
  const bool details = pad & CARD_PAD_TRIANGLE;
  fan(
      board->deck, count - n, n, current, m, FAN_STEP, [](s32 i) { return FAN_STEP * (f32)i + FAN_LIFT; },
      [&](const ZglMatrix &at, s16 card) {
        CardDisp(&at, card, CARD_FACE_UP | CARD_FACE_SHADOW, withText ? DECK_TEXT : 0);
        if (withText || !details) return;
        const ZglMatrix large = card_screen_at(0, 0.369f, 0.3f);
        CardDisp(&large, card, CARD_FACE_UP, DECK_TEXT);
      });
  // A lone card sits at the fan's left edge, so the panel is halved and moved left to match it.
  panel(f, n == 1 ? card_screen_at(-2.0f, 0, 0.1f, 0.5f) : m);
  caption(f, "Deck");
}

void CGCPJunkDispSub(PlayerBoard *board, s32 current) {
  const Files f = files();
  const s32 n = shown(board->junk);
  const ZglMatrix m = card_screen_at(0, 0, 0.1f);
  // Depth falls as i grows, so entry 0 lies highest, the reverse of the deck's fan.
  fan(
      board->junk, 0, n, current, m, FAN_STEP, [n](s32 i) { return FAN_STEP * (f32)(n - i) + FAN_LIFT; },
      [](const ZglMatrix &at, s16 card) { CardDisp(&at, card, CARD_FACE_UP | CARD_FACE_SHADOW, 0); });
  panel(f, m);
  caption(f, "Junk");
}

void CGCPNeedDispSub(s32 side, const u8 *needs, const ZglMatrix *matrix, s32 *counts) {
  const Files f = files();
  ZglMatrix at = card_at(*matrix, side ? 0.212f : -0.145f, side ? -0.686f : 0.408f, 0);
  // Once set, light stays for the rest of the row, so a later mark that can be met still takes its
  // count but is drawn dimmed. With counts 1,0,0,0,0 and needs 1,2,1,0 the first icon is bright
  // and the other two are dim.
  const ZglMatrix *light = nullptr;
  for (s32 k = 0; k < 4; ++k) {
    const Mark mark = mark_of(needs[k]);
    if (mark.cls < 0) continue;
    s32 *take = nullptr;
    if (mark.cls < CARD_CLASSES) {
      if (counts[mark.cls] > 0) take = &counts[mark.cls];
    } else {
      for (s32 c = 0; c < CARD_CLASSES && !take; ++c)
        if (counts[c] > 0) take = &counts[c];
    }
    if (take)
      --*take;
    else
      light = &HalfColor;
    card_plate(f.btype[mark.icon - 1], f.info0, card_at(at, 0, 0, 0, ICON_SCALE), light);
    at = card_at(at, ICON_APART, 0, 0);
  }
}

void CGCPGeneDispSub(s32 side, const CardRecord *cards, const PlayerBoard *board, const ZglMatrix *matrix,
                     s32 *counts) {
  const Files f = files();
  CardCountGeneration(counts, cards, board);
  ZglMatrix at = card_at(*matrix, side ? 0.212f : -0.145f, side ? -0.418f : 0.675f, 0);
  // Counts of 2,0,1,0,0 give icons 1, 1 and 3 side by side: the position moves with each icon, not
  // each class, so empty classes leave no gap.
  for (s32 k = 0; k < CARD_CLASSES; ++k)
    for (s32 i = 0; i < counts[k]; ++i) {
      card_plate(f.btype[k], f.info0, card_at(at, 0, 0, 0, ICON_SCALE), nullptr);
      at = card_at(at, ICON_APART, 0, 0);
    }
}

}  // extern "C"
