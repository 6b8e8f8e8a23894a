/*
 * Runs a bonus game in which nine turning strips are stopped one by one, each doubling a stake or
 * losing it. casino_panel_deal has to run first, with the stake already in Gwork.slotPayoutAmount.
 * After that casino_panel_main advances one frame per call: it draws the state the last frame
 * left, moves the strips, then gives the pad to the handler of the current phase. The phase goes
 * from waiting through turning to paying, and an early cash-out skips the turning. Gwork holds the
 * game's state, ps just what the buttons, lamps and counting sound need.
 */
#include "game1/casino/casino_panel.h"

#include "game1/casino/casino.h"
#include "game1/casino/casino_slot.h"
#include "game1/engine/pad.h"
#include "game1/engine/scalar.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

namespace {

// The panels' strips: 1 a hit, 0 a miss.
const s8 ng_real01array[PANEL_STRIP] = {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1};
const s8 ng_real02array[PANEL_STRIP] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
const s8 ng_real03array[PANEL_STRIP] = {1, 0, 0, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 0, 1};
const s8 ng_real04array[PANEL_STRIP] = {1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1};
const s8 ng_real05array[PANEL_STRIP] = {1, 0, 0, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
const s8 ng_real06array[PANEL_STRIP] = {1, 0, 1, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1};
const s8 ng_real07array[PANEL_STRIP] = {1, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1};
const s8 ng_real08array[PANEL_STRIP] = {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 1, 1, 1, 0, 1, 1, 0, 1, 1, 1, 1};
const s8 ng_real09array[PANEL_STRIP] = {1, 1, 0, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 0, 1, 0, 1, 1};
const s8 ng_real10array[PANEL_STRIP] = {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1};
const s8 ng_real11array[PANEL_STRIP] = {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
const s8 ng_real12array[PANEL_STRIP] = {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 1, 1, 1};
const s8 ng_real13array[PANEL_STRIP] = {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
const s8 ng_real14array[PANEL_STRIP] = {0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
const s8 ng_real15array[PANEL_STRIP] = {1, 1, 0, 0, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1};
const s8 ng_real16array[PANEL_STRIP] = {1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
const s8 ng_real17array[PANEL_STRIP] = {1, 1, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
const s8 ng_real18array[PANEL_STRIP] = {0, 1, 1, 1, 1, 1, 0, 1, 1, 0, 1, 0, 1, 1, 0, 1, 1, 0, 1, 0, 1};
const s8 ng_real19array[PANEL_STRIP] = {1, 1, 0, 1, 0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
const s8 ng_real20array[PANEL_STRIP] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
const s8 *const ng_realtbl[PANEL_STRIPS] = {
    ng_real01array, ng_real02array, ng_real03array, ng_real04array, ng_real05array, ng_real06array, ng_real07array,
    ng_real08array, ng_real09array, ng_real10array, ng_real11array, ng_real12array, ng_real13array, ng_real14array,
    ng_real15array, ng_real16array, ng_real17array, ng_real18array, ng_real19array, ng_real20array,
};

// Where Left, Up, Right and Down take the cursor while the panels turn.
const s8 ptmove_50[11][4] = {
    {2, 10, 1, 3}, {0, 10, 2, 4}, {1, 10, 0, 5}, {5, 0, 4, 6},    {3, 1, 5, 7},    {4, 2, 3, 8},
    {8, 3, 7, 10}, {6, 4, 8, 10}, {7, 5, 6, 10}, {2, 10, 9, 10}, {10, 6, 10, 10},
};
// The order must match the columns of ptmove_50: on panel 0, Right is column 2 and leads to panel
// 1, Down is column 3 and leads to panel 3.
const u16 MOVE_KEYS[4] = {ZGL_PAD_LEFT, ZGL_PAD_UP, ZGL_PAD_RIGHT, ZGL_PAD_DOWN};

// Panel windows, 48 x 64, and the guide cursor's places (panels, spin, cash out).
const s16 NgReal_49[PANEL_COUNT][2] = {{109, 50},  {232, 50},  {355, 50},  {121, 154}, {244, 154},
                                       {367, 154}, {133, 258}, {256, 258}, {379, 258}};
const s16 GuidPt_46[11][2] = {{192, 136}, {241, 136}, {290, 136}, {204, 240}, {253, 240}, {302, 240},
                              {216, 344}, {265, 344}, {314, 344}, {458, 27},  {183, 362}};
// The hit and miss tiles.
const s32 NgReal_Tex_48[2] = {SLOT_SPRITE_PANEL_TILE, SLOT_SPRITE_PANEL_TILE + 1};

// PANEL_STOPPED covers both a panel not yet spun and one that has decided; panel_rests runs only
// from PANEL_STOPPING, so a freshly dealt panel scores nothing. PANEL_OUT comes from NgAllStop and
// hides the panel's window.
enum : s16 { PANEL_TURNING = 0, PANEL_STOPPED = 1, PANEL_STOPPING = 2, PANEL_OUT = 3 };
enum : s16 { PHASE_BEFORE = 0, PHASE_TURNING = 1, PHASE_PAYING = 2 };
enum : s32 {
  SE_CURSOR = 46, SE_TURNING = 47, SE_CASH_OUT = 48, SE_TO_CASH_OUT = 49, SE_STOP = 50, SE_NOT_TURNING = 51,
  SE_COUNT = 52,
};
// PANEL_STEP divides both the 48-pixel tile and the 1008-pixel strip, so a tile passes in 4 frames
// and a strip in 84. Positions meet 1008 exactly, which lets move_panels set them back to 0
// without keeping a remainder.
constexpr s32 PANEL_STEP = 12, PRESSED_FRAMES = 16, MOST_HITS = 9;
constexpr s32 TIME_BAR_W = 188;

struct PanelState {
  s32 spin_button, cash_button;  // button counters: 0 idle, above 0 pressed, -1 used
  u32 lamp_frame;
  u8 counting;
};
PC_OVL_BSS(11) PanelState ps;

PanelRecord &panel(s32 i) { return Gwork.ngReelStatusWork[i]; }

constexpr auto reduce = slot_wrap;
constexpr auto draw = slot_draw;
constexpr auto draw_at = slot_draw_at;

// The stake as it stands: doubled by each hit, nothing after a miss.
s32 stake_now() {
  const s32 hits = Gwork.panelHits;
  if (hits < 0) return 0;
  // Widening to 64 bits before the shift keeps a large stake from overflowing; the result is then
  // held to the largest s32. A payout of 50 with 3 hits gives 50 << 3 = 400.
  s64 v = (s64)Gwork.slotPayoutAmount << (hits > MOST_HITS ? MOST_HITS : hits);
  return v > 0x7FFFFFFF ? 0x7FFFFFFF : (s32)v;
}

// One panel's window: the strip entry under it and the next, cut to the window.
void draw_panel(s32 i) {
  const PanelRecord &p = panel(i);
  const s32 x = NgReal_49[i][0], y = NgReal_49[i][1];
  // At position 108, entry is 2 and off is 12: the first piece shows the last 36 pixels of entry
  // 2's tile, the second the first 12 of entry 3's at x + 36. With off 0 the second piece has no
  // width and is skipped. Past entry 20 get_ngreal_shape wraps to entry 0.
  const s32 pos = reduce(p.position, PANEL_LENGTH), entry = pos / PANEL_TILE, off = pos % PANEL_TILE;
  for (s32 k = 0; k < 2; ++k) {
    const s32 w = k ? off : PANEL_TILE - off;
    if (!w) continue;
    const CasinoTexture *tile = slot_sprite(NgReal_Tex_48[get_ngreal_shape(p.strip, entry + k)]);
    if (!tile) continue;
    CasinoTexture t = *tile;
    if (!k) t.u += off;
    t.w = w;
    const CasinoRect r = {k ? x + PANEL_TILE - off : x, y, w, 64};
    MakeSprite(&t, &r);
  }
}

void draw_game() {
  casino_page(SLOT_PAGE_2);
  SetDrawStatus(CASINO_DRAW_OPAQUE, 0);
  SetTest(CASINO_TEST_ALWAYS);
  for (s32 i = 0; i < PANEL_COUNT; ++i)
    if (panel(i).state != PANEL_OUT) draw_panel(i);
  SetDrawStatus(CASINO_DRAW_BLEND, 0);
  draw_at(SLOT_SPRITE_PANEL_FRAME, 0, 64);
  const s32 hits = Gwork.panelHits;
  const bool blink = (ps.lamp_frame++ / 8) % 2 == 0;
  // After a miss panelHits is -1 and no lamp is drawn. Otherwise the lamps won are lit from the
  // bottom up and the next one blinks, 8 frames on and 8 off: with 3 hits, lamps 0 to 2 are lit
  // and lamp 3 blinks.
  if (hits >= 0 && Gwork.panelPhase != PHASE_PAYING) {
    for (s32 l = 0; l < MOST_HITS; ++l) {
      const bool lit = l < hits || (l == hits && blink);
      draw(SLOT_SPRITE_PANEL_LAMP + lit, 36, 329 - 37 * l, 32, 32);
    }
  }
  NgSpinBtnPrint(-1);
  NgGetsDownBtnPrint(-1);
  const s32 time = Gwork.panelTime < 0 ? 0 : Gwork.panelTime > PANEL_TIME ? PANEL_TIME : Gwork.panelTime;
  draw(SLOT_SPRITE_PANEL_BAR, 190, 35, time * TIME_BAR_W / PANEL_TIME, 8);
  for (s32 i = 0; i < PANEL_COUNT; ++i) {
    const s16 st = panel(i).state;
    const s32 look = st == PANEL_TURNING ? 0 : st == PANEL_STOPPING ? 1 : 2;
    draw_at(SLOT_SPRITE_PANEL_STOP + look, NgReal_49[i][0] + 8, NgReal_49[i][1] + 68);
  }
  // While paying, slotPayoutAmount already includes the doublings and counts down; before that it
  // is the undoubled stake.
  decprint(Gwork.panelPhase == PHASE_PAYING ? Gwork.slotPayoutAmount : stake_now(), 7, 434, 386);
  casino_page(SLOT_PAGE_BASE);
  SetDrawStatus(CASINO_DRAW_BLEND, 0);
  const s32 c = Gwork.panelCursor >= 0 && Gwork.panelCursor <= PANEL_CASH_OUT ? Gwork.panelCursor : PANEL_CASH_OUT;
  slot_guide_mark(GuidPt_46[c][0], GuidPt_46[c][1]);
}

// A panel at rest decides: a hit doubles the stake, a miss ends the turning.
void panel_rests(PanelRecord &p) {
  // Set before NgAllStop below, which puts out each panel still stopping: the one that missed
  // stays in view.
  p.state = PANEL_STOPPED;
  if (p.position > PANEL_LENGTH - 1) p.position = 0;
  if (get_ngreal_shape(p.strip, p.position / PANEL_TILE)) {
    ++Gwork.panelHits;
    pc_log("casino: panel hit, %d now", Gwork.panelHits);
    return;
  }
  NgAllStop();
  // -1 marks the loss and makes stake_now give 0. The phase stays PHASE_TURNING, so the game ends
  // when the player cashes out nothing or the time runs out.
  Gwork.panelHits = -1;
  Gwork.slotPayoutAmount = 0;
  Gwork.panelCursor = PANEL_CASH_OUT;
  pc_log("casino: panel miss, the stake is lost");
}

void move_panels() {
  for (s32 i = 0; i < PANEL_COUNT; ++i) {
    PanelRecord &p = panel(i);
    if (p.state == PANEL_TURNING) {
      p.position += PANEL_STEP;
    } else if (p.state == PANEL_STOPPING) {
      if (p.stopStep > PANEL_STEP) {
        p.position += PANEL_STEP;
        p.stopStep -= PANEL_STEP;
      } else {
        p.position += p.stopStep;
        p.stopStep = 0;
        panel_rests(p);
      }
    }
    if (p.position > PANEL_LENGTH - 1 || p.position < 0) p.position = 0;
  }
}

void cash_out() {
  NgGame_GetsDown();
  RES_SoundEffect(SE_CASH_OUT);
}

void before_spin(const sPadButtons &pad) {
  if (pad.pressed & (ZGL_PAD_UP | ZGL_PAD_DOWN)) {
    Gwork.panelCursor = Gwork.panelCursor == PANEL_SPIN ? PANEL_CASH_OUT : PANEL_SPIN;
    Gwork.panelHelpShown = 0;
    RES_SoundEffect(SE_CURSOR);
  }
  if (pad.pressed & ZGL_PAD_CIRCLE) {
    Gwork.panelHelpShown = 0;
    if (Gwork.panelCursor == PANEL_SPIN) {
      for (s32 i = 0; i < PANEL_COUNT; ++i) panel(i).state = PANEL_TURNING;
      Gwork.panelPhase = PHASE_TURNING;
      // Needs the panels set turning above, or it would find none and go to the cash-out button.
      NgFwdGuidPt();
      NgSpinBtnPrint(PRESSED_FRAMES);
      RES_SoundEffect(SE_TURNING);
    } else if (Gwork.panelCursor == PANEL_CASH_OUT) {
      cash_out();
    }
  }
  if (pad.pressed & SLOT_HELP_KEYS) Gwork.panelHelpShown = !Gwork.panelHelpShown;
}

void turning(const sPadButtons &pad) {
  s16 &cursor = Gwork.panelCursor;
  if (cursor < 0 || cursor > PANEL_CASH_OUT) cursor = PANEL_CASH_OUT;
  for (s32 k = 0; k < 4; ++k)
    if (pad.repeat & MOVE_KEYS[k]) {
      // Only the spin button's own row leads to place 9, so the spin cannot be chosen again once
      // the panels turn.
      cursor = ptmove_50[cursor][k];
      RES_SoundEffect(SE_CURSOR);
      break;
    }
  if (pad.pressed & ZGL_PAD_CROSS) {
    cursor = PANEL_CASH_OUT;
    RES_SoundEffect(SE_TO_CASH_OUT);
  }
  if (pad.pressed & ZGL_PAD_CIRCLE) {
    if (cursor == PANEL_CASH_OUT) {
      cash_out();
    } else if (cursor < PANEL_COUNT) {
      PanelRecord &p = panel(cursor);
      if (p.state == PANEL_TURNING) {
        p.state = PANEL_STOPPING;
        // Between 60 and 96 pixels remain, which ends the panel flush on the second entry after
        // the current one. At position 108, 108 % 48 = 12, so it moves 84 further to 192, the
        // start of entry 4.
        p.stopStep = (s16)(2 * PANEL_TILE - p.position % PANEL_TILE);
        NgFwdGuidPt();
        RES_SoundEffect(SE_STOP);
      } else {
        RES_SoundEffect(SE_NOT_TURNING);
      }
    }
  }
  if (Gwork.panelPhase != PHASE_TURNING) return;
  const s16 before = Gwork.panelTime--;
  // Tests the value before the decrement: starting from 900, the 900th turning frame sees 1 and
  // cashes out with the hits made so far.
  if (before <= 1) {
    pc_log("casino: the panels' time is up");
    NgGame_GetsDown();
  }
}

void paying(const sPadButtons &pad) {
  // One coin moves a frame, and Circle moves the rest at once. The counting flag makes the sound
  // start once per payout. The mode changes on the frame after the last coin, or straight away
  // when there is nothing to pay.
  if (Gwork.slotPayoutAmount > 0) {
    if (!ps.counting) RES_SoundEffect(SE_COUNT);
    ps.counting = 1;
    if (pad.pressed & ZGL_PAD_CIRCLE) {
      AddCoin(Gwork.slotPayoutAmount);
      Gwork.slotPayoutAmount = 0;
    } else {
      AddCoin(1);
      --Gwork.slotPayoutAmount;
    }
    return;
  }
  RES_SoundEffectStop(SE_COUNT);
  ps.counting = 0;
  GameModeChange(CASINO_MODE_SLOT);
}

void draw_help() {
  if (!Gwork.panelHelpShown) return;
  casino_page(SLOT_PAGE_HELP);
  SetDrawStatus(CASINO_DRAW_BLEND, 0);
  draw(SLOT_SPRITE_PANEL_HELP, 144, 48, 256, 384);
}

// A button's look from its counter: idle, pressed while it counts down, then used.
// Setting the counter draws nothing: the frame's drawing shows it.
void button(s32 &counter, s32 n, s32 first, s32 x, s32 y) {
  if (n >= 0) {
    counter = n;
    return;
  }
  // A counter set to 16 shows the pressed look for 16 draws, then stays at -1, the used look. Only
  // drawing counts it down, so drawing a button twice a frame would halve that time.
  const s32 look = counter > 0 ? 1 : counter < 0 ? 2 : 0;
  draw_at(first + look, x, y);
  if (counter > 1) --counter;
  else if (counter == 1) counter = -1;
}

}  // namespace

void casino_panel_deal(void) {
  Gwork.panelHits = 0;
  Gwork.panelPhase = PHASE_BEFORE;
  Gwork.panelCursor = PANEL_SPIN;
  Gwork.panelTime = PANEL_TIME;
  for (s32 i = 0; i < PANEL_COUNT; ++i) panel(i) = {-1, 0, PANEL_STOPPED, 0};
  for (s32 i = 0; i < PANEL_COUNT; ++i) {
    s16 strip;
    bool taken;
    do {
      // Drawn again until it differs from the strips of the panels before it; with 20 strips for 9
      // panels a free one is always left. The mask keeps the value non-negative for the remainder.
      strip = (s16)((zglSRand() & 0xFFFF) % PANEL_STRIPS);
      taken = false;
      for (s32 j = 0; j < i; ++j) taken |= panel(j).strip == strip;
    } while (taken);
    panel(i).strip = strip;
  }
  ps.spin_button = ps.cash_button = 0;
  ps.counting = 0;
  Gwork.panelHelpShown = 1;
  pc_log("casino: nine panels dealt, stake %d", Gwork.slotPayoutAmount);
}

void casino_panel_main(void) {
  draw_game();
  move_panels();
  const sPadButtons &pad = PadData[0].word1;
  switch (Gwork.panelPhase) {
    case PHASE_BEFORE: before_spin(pad); break;
    case PHASE_TURNING: turning(pad); break;
    case PHASE_PAYING: paying(pad); break;
    default: Gwork.panelPhase = PHASE_PAYING; break;
  }
  if (Gwork.mode == CASINO_MODE_PANEL) draw_help();
}

extern "C" {

s32 get_ngreal_shape(s32 strip, s32 index) {
  if (strip < 0 || strip >= PANEL_STRIPS) return 0;
  return ng_realtbl[strip][reduce(index, PANEL_STRIP)];
}

void NgFwdGuidPt(void) {
  const s32 c = Gwork.panelCursor;
  const s32 from = c >= 0 && c < PANEL_COUNT ? c : -1;
  for (s32 k = 1; k <= PANEL_COUNT; ++k) {
    // Searches forward with wrap-around and never picks the panel it started from: from panel 7 it
    // tries 8, 0, 1 and on to 6. From a button it tries 0 to 8.
    const s32 i = from < 0 ? k - 1 : (from + k) % PANEL_COUNT;
    if (from >= 0 && i == from) break;
    if (panel(i).state == PANEL_TURNING) {
      Gwork.panelCursor = (s16)i;
      return;
    }
  }
  Gwork.panelCursor = PANEL_CASH_OUT;
}

void NgAllStop(void) {
  // A panel still stopping goes out too: after a miss or a cash-out none may decide.
  for (s32 i = 0; i < PANEL_COUNT; ++i)
    if (panel(i).state == PANEL_TURNING || panel(i).state == PANEL_STOPPING) panel(i).state = PANEL_OUT;
  RES_SoundEffectStop(SE_TURNING);
}

void NgGame_GetsDown(void) {
  Gwork.panelPhase = PHASE_PAYING;
  Gwork.slotPayoutAmount = stake_now();
  pc_log("casino: the panels cash out %d coins after %d hits", Gwork.slotPayoutAmount, Gwork.panelHits);
  // Cleared only after stake_now has used them. With the hits folded into the amount, a later
  // stake_now shifts by 0: 50 coins with 3 hits stay at 400 and do not become 3200.
  Gwork.panelHits = 0;
  NgGetsDownBtnPrint(PRESSED_FRAMES);
  NgAllStop();
}

void NgSpinBtnPrint(s32 n) { button(ps.spin_button, n, SLOT_SPRITE_PANEL_SPIN, 420, 14); }

void NgGetsDownBtnPrint(s32 n) { button(ps.cash_button, n, SLOT_SPRITE_PANEL_CASH, 150, 370); }

}  // extern "C"
