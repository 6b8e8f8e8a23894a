/*
 * Each call of slot_main runs one frame of a three-reel slot machine: it draws the machine, counts
 * down the mode timer, then advances either a running effect or the current phase, so input waits
 * while a banner or reel change plays. A spin goes from betting to turning to paying, and straight
 * back to betting when nothing was won. Reel positions become symbols through SlGetPic, symbols
 * become prizes in slot_score_line, and slot_pay_lines turns these into a payout, an effect and
 * the next phase. Game state lives in Gwork; ss holds the animation counters and the once-only log
 * flags.
 */
#include "game1/casino/casino_slot.h"

#include <cstring>

#include "game1/casino/casino.h"
#include "game1/engine/pad.h"
#include "game1/engine/scalar.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

namespace {

// Reel strips, strip entry 0 first: set 0 the normal set, 1-5 the special ones.
const s8 real01array[SLOT_STRIP] = {1, 3, 1, 0, 4, 4, 0, 1, 3, 1, 0, 2, 1, 0, 1, 2, 1, 0, 5, 5, 0};
const s8 real02array[SLOT_STRIP] = {3, 0, 1, 3, 0, 0, 0, 1, 2, 0, 4, 0, 1, 2, 0, 1, 0, 0, 3, 5, 1};
const s8 real03array[SLOT_STRIP] = {1, 0, 0, 0, 2, 1, 0, 2, 1, 4, 2, 0, 0, 1, 5, 3, 1, 0, 5, 5, 3};
// Set 1 is set 0 with every 5 replaced by 7. Both symbols pay 30, but 7 also carries special 3.
const s8 real11array[SLOT_STRIP] = {1, 3, 1, 0, 4, 4, 0, 1, 3, 1, 0, 2, 1, 0, 1, 2, 1, 0, 7, 7, 0};
const s8 real12array[SLOT_STRIP] = {3, 0, 1, 3, 0, 0, 0, 1, 2, 0, 4, 0, 1, 2, 0, 1, 0, 0, 3, 7, 1};
const s8 real13array[SLOT_STRIP] = {1, 0, 0, 0, 2, 1, 0, 2, 1, 4, 2, 0, 0, 1, 7, 3, 1, 0, 7, 7, 3};
// Set 2 puts wilds (6) on all three strips: three on the first, one on the second and two on the
// third.
const s8 real21array[SLOT_STRIP] = {1, 3, 1, 6, 4, 6, 0, 1, 3, 1, 6, 2, 1, 0, 1, 2, 1, 0, 5, 5, 0};
const s8 real22array[SLOT_STRIP] = {3, 0, 1, 3, 6, 0, 0, 1, 2, 0, 4, 0, 1, 2, 0, 1, 0, 0, 3, 5, 1};
const s8 real23array[SLOT_STRIP] = {1, 0, 0, 6, 2, 1, 6, 2, 1, 4, 2, 0, 0, 1, 5, 3, 1, 0, 5, 5, 3};
// Set 3 has wilds on the first strip alone; its other two strips equal those of set 0.
const s8 real31array[SLOT_STRIP] = {6, 3, 1, 6, 4, 6, 6, 1, 3, 1, 0, 2, 1, 0, 6, 2, 1, 6, 5, 5, 6};
const s8 real32array[SLOT_STRIP] = {3, 0, 1, 3, 0, 0, 0, 1, 2, 0, 4, 0, 1, 2, 0, 1, 0, 0, 3, 5, 1};
const s8 real33array[SLOT_STRIP] = {1, 0, 0, 0, 2, 1, 0, 2, 1, 4, 2, 0, 0, 1, 5, 3, 1, 0, 5, 5, 3};
// Set 4 holds nothing but 7 and 8, and 8 pays nothing, so three 7s are its one winning line.
const s8 real41array[SLOT_STRIP] = {8, 7, 8, 7, 8, 7, 8, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8};
const s8 real42array[SLOT_STRIP] = {8, 8, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 7, 8, 8, 7, 8, 8, 8, 8};
const s8 real43array[SLOT_STRIP] = {8, 8, 8, 8, 7, 8, 8, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8};
// Set 5 is set 0 with some symbols replaced by 8, which matches no paying symbol and so breaks any
// line it lies on.
const s8 real51array[SLOT_STRIP] = {1, 3, 8, 0, 4, 4, 0, 8, 3, 1, 0, 2, 8, 0, 8, 2, 1, 0, 5, 5, 0};
const s8 real52array[SLOT_STRIP] = {3, 0, 1, 8, 0, 8, 8, 1, 2, 8, 4, 0, 1, 2, 0, 8, 0, 8, 3, 5, 1};
const s8 real53array[SLOT_STRIP] = {1, 0, 8, 8, 2, 1, 0, 2, 1, 8, 2, 8, 0, 8, 5, 3, 1, 0, 5, 5, 3};
const s8 *const realpt[SLOT_SETS][SLOT_REELS] = {
    {real01array, real02array, real03array}, {real11array, real12array, real13array},
    {real21array, real22array, real23array}, {real31array, real32array, real33array},
    {real41array, real42array, real43array}, {real51array, real52array, real53array},
};

// The five lines' (reel, row) cells.
const s8 pat_22[SLOT_LINES][3][2] = {
    {{0, 0}, {1, 1}, {2, 2}}, {{0, 0}, {1, 0}, {2, 0}}, {{0, 1}, {1, 1}, {2, 1}},
    {{0, 2}, {1, 2}, {2, 2}}, {{0, 2}, {1, 1}, {2, 0}},
};

// Prize per coin and special of each symbol (the wild and 8 pay nothing).
struct SymbolRow {
  // special is 0 for none. Values 1 to 3 are used directly as an effect number by slot_pay_lines
  // and, less one, as an offset into the label sprites.
  s16 prize, special;
};
// Indexed by symbol code. Symbol 4 pays just 1 per coin, but its special 2 leads to the double
// mode.
const SymbolRow SYMBOLS[9] = {{5, 0}, {10, 1}, {20, 1}, {20, 1}, {1, 2}, {30, 0}, {0, 0}, {30, 3}, {0, 0}};
const s32 COINS_PER_UNIT[4] = {1, 5, 10, 30};
// This bounds a spin at 5 lines x 3 units x 30 coins = 450, well within the s16 bet fields.
constexpr s32 MOST_UNITS = 3;
// Where a spin's bets are dropped from first when the balance runs short.
const s32 DROP_ORDER[SLOT_LINES] = {2, 1, 3, 0, 4};

enum : s32 { PHASE_BETTING = 0, PHASE_TURNING = 1, PHASE_PAYING = 2 };
// A reel goes from turning to stopping on Circle, and to stopped once its position reaches a
// symbol boundary.
enum : s32 { REEL_STOPPED = 0, REEL_TURNING = 1, REEL_STOPPING = 2 };
// The banner values must equal the specials in SYMBOLS, because slot_pay_lines stores a special in
// effectState unchanged.
enum : u32 { FX_BANNER_1 = 1, FX_BANNER_2 = 2, FX_BANNER_3 = 3, FX_TO_SPECIAL = 6, FX_TO_NORMAL = 7 };

// Sound numbers.
enum : s32 {
  SE_LEAVE = 23, SE_LINE_UP = 29, SE_LINE_DOWN = 30, SE_UNIT_ADD = 31, SE_UNIT_REMOVE = 32, SE_REFUSED = 33,
  SE_START = 34, SE_STOP = 35, SE_CURSOR_RIGHT = 36, SE_CURSOR_LEFT = 37, SE_STOPPED = 38, SE_COUNT = 39,
  SE_BANNER = 40, SE_SHUTTER = 41, SE_SPECIAL_ON = 42, SE_DOUBLE_ON = 43, SE_BONUS = 44, SE_NORMAL_ON = 45,
  SE_PAID = 66,
};


// Columns are 120 apart and 112 wide; the 8-pixel gaps at 192 and 312 are filled by the narrow
// pieces in FRAME_PIECES.
const s32 REEL_X[SLOT_REELS] = {80, 200, 320};
constexpr s32 REEL_Y = 50, CELL_W = 112, CELL_H = 64;
const s32 GUIDE_AT[8][2] = {{59, 62}, {59, 111}, {59, 160}, {59, 209}, {59, 258}, {192, 271}, {241, 271}, {290, 271}};
constexpr s32 GUIDE_FRAMES = 10;
// Each rectangle serves both as the offset into the frame sprite and as the screen position, so a
// piece lands where it sits in the whole picture.
const CasinoRect FRAME_PIECES[] = {{0, 0, 512, 50},   {0, 246, 512, 202}, {0, 50, 80, 196},
                                   {192, 50, 8, 196}, {312, 50, 8, 196},  {432, 50, 80, 196}};
constexpr s32 TIMER_BAR_W = 180;
constexpr s32 SPIN_PRESSED_FRAMES = 5;
// The pay table's rows: symbol codes by prize.
const s32 PAY_TABLE[6] = {5, 3, 2, 1, 0, 4};

// The sprites' places in the slot's pages: initialised data of the release's
// overlay, not known here, so every row starts empty and draws nothing.
CasinoTexture layout[SLOT_SPRITES] = {};

// w and h are the banner's current size, dw and dh the change per frame, and hold the frames left
// at full size.
struct BannerState {
  s32 running, stage;  // 0 opening, 1 holding, 2 closing
  s32 w, h, dw, dh, hold;
};
// h is how far each column's shutter has come down, delay the frames before it starts, and wait
// the frames left fully closed.
struct ShutterState {
  s32 running, stage;  // 0 closing, 1 closed, 2 opening
  s32 h[SLOT_REELS], delay[SLOT_REELS];
  s32 wait;
};
struct SlotState {
  BannerState banner;
  ShutterState shutter;
  u32 guide_frame;
  s32 spin_frames;  // since the reels started
  u8 counting;      // the counting sound runs
  u8 told_speed, told_duration;
  u8 told_row[SLOT_SPRITES];
};
PC_OVL_BSS(11) SlotState ss;

s32 balance() { return casino_save_area()->coins; }

// A level outside 0 to 3 is played at the lowest stake.
s32 coins_per_unit() {
  const s32 level = Gwork.level;
  return COINS_PER_UNIT[level >= 0 && level < 4 ? level : 0];
}

constexpr auto reduce = slot_wrap;
constexpr auto draw = slot_draw;
constexpr auto draw_at = slot_draw_at;

// lineUnits is the source; lineBet and slotTotalPay are derived from it, so this must run after
// any change to the units. At level 2, 3 units give a line bet of 3 x 10 = 30.
void recompute_bets() {
  s32 total = 0;
  for (s32 l = 0; l < SLOT_LINES; ++l) {
    Gwork.lineBet[l] = (s16)(Gwork.lineUnits[l] * coins_per_unit());
    total += Gwork.lineBet[l];
  }
  Gwork.slotTotalPay = (s16)total;
}

// ---- Drawing ----

void draw_reels() {
  casino_page(SLOT_PAGE_1);
  SetDrawStatus(CASINO_DRAW_OPAQUE, 0);
  SetTest(CASINO_TEST_ALWAYS);
  for (s32 reel = 0; reel < SLOT_REELS; ++reel) {
    // The remainder within a cell shifts all symbols down. Position 100 is cell 1 with offset 36,
    // so row 0 is drawn at y 86. When the offset wraps to 0 the cell number rises by one, and the
    // movement continues without a jump.
    const s32 offset = Gwork.slotReelPositionTable[reel] % SLOT_CELL;
    // The extra rows keep the 196-pixel window filled at every offset. What sticks out above and
    // below is overlaid by the frame pieces, so the reels must be drawn first.
    for (s32 row = -2; row <= 3; ++row)
      draw(SLOT_SPRITE_SYMBOL + SlGetPic(reel, row, Gwork.reelSet), REEL_X[reel], REEL_Y + CELL_H * row + offset,
           CELL_W, CELL_H);
  }
}

void draw_pay_table() {
  for (s32 i = 0; i < 6; ++i) {
    // The six rows end at y 400; the label drawn after the loop takes the next place, y 420.
    const s32 code = PAY_TABLE[i], y = 300 + 20 * i;
    draw_at(SLOT_SPRITE_SMALL_SYMBOL + code, 380, y);
    SlDecPrintSmall(470, y, 12, SYMBOLS[code].prize * (Gwork.doubleMode ? 2 : 1));
    if (SYMBOLS[code].special) draw_at(SLOT_SPRITE_SPECIAL_LABEL + SYMBOLS[code].special - 1, 300, y);
  }
  draw_at(SLOT_SPRITE_SPECIAL_LABEL + 2, 300, 420);  // the bonus symbol's
}

// The amounts are worked out from lineResult and lineBet, not from slotPayoutAmount, which
// paying() counts down while this list is on screen. The symbols also come from lineResult, so a
// change of reel set does not alter them.
void draw_winning_lines() {
  s32 y = 293, total = 0;
  for (s32 l = 0; l < SLOT_LINES; ++l) {
    const LineResult &res = Gwork.lineResult[l];
    if (res.prize <= 0) continue;
    for (s32 i = 0; i < 3; ++i) {
      draw_at(SLOT_SPRITE_SMALL_SYMBOL + reduce(res.symbol[i], 9), 300 + 30 * i, y);
      draw(SLOT_SPRITE_CELL_LAMP, REEL_X[pat_22[l][i][0]], REEL_Y + CELL_H * pat_22[l][i][1], CELL_W, CELL_H);
    }
    SlDecPrintSmall(418, y, 12, Gwork.lineBet[l]);
    SlDecPrintSmall(450, y, 12, res.prize);
    // A line with a special shows its label in place of the amount, but the amount still counts
    // towards the total.
    if (res.special) draw_at(SLOT_SPRITE_SPECIAL_LABEL + res.special - 1, 456, y);
    else SlDecPrintSmall(500, y, 12, res.prize * Gwork.lineBet[l]);
    total += res.prize * Gwork.lineBet[l];
    y += 20;
  }
  SlDecPrintSmall(500, y, 12, total);
}

// Draws back to front: reels, darkened windows, counters, frame pieces, then buttons and lamps.
// The page and draw status set here stay in force for the later draw calls, so the order matters.
void draw_machine() {
  draw_reels();
  casino_page(SLOT_PAGE_BASE);
  SetDrawStatus(CASINO_DRAW_DARKEN, 0);
  for (s32 reel = 0; reel < SLOT_REELS; ++reel) draw(SLOT_SPRITE_WINDOW, REEL_X[reel], REEL_Y, CELL_W, 196);
  SetDrawStatus(CASINO_DRAW_BLEND, 0);
  decprint(balance(), -1, 440, 309);
  decprint(Gwork.slotPayoutAmount, -1, 448, 373);
  for (s32 l = 0; l < SLOT_LINES; ++l) decprint(Gwork.lineBet[l], 2, 52, 37 + 49 * l);
  decprint(Gwork.slotTotalPay, 3, 476, 27);
  // The machine's frame around the three reel windows, which it leaves open.
  const CasinoTexture *frame = slot_sprite(SLOT_SPRITE_FRAME);
  for (const CasinoRect &piece : FRAME_PIECES) {
    if (!frame) break;
    CasinoTexture part = *frame;
    part.u += piece.x, part.v += piece.y, part.w = piece.w, part.h = piece.h;
    MakeSprite(&part, &piece);
  }
  // The spin button looks pressed for the first frames of a spin, then shows its turning picture
  // until the reels rest.
  const s32 spin = Gwork.slotPhase != PHASE_TURNING ? 0 : ss.spin_frames < SPIN_PRESSED_FRAMES ? 1 : 2;
  draw_at(SLOT_SPRITE_SPIN + spin, 400, 262);
  for (s32 reel = 0; reel < SLOT_REELS; ++reel) {
    const s32 state = Gwork.reelState[reel];
    const s32 look = state == REEL_TURNING ? 0 : state == REEL_STOPPING ? 1 : 2;
    draw_at(SLOT_SPRITE_STOP + look, 180 + 49 * reel, 282);
  }
  // The double mode can run on a special reel set; its label then takes precedence.
  if (Gwork.doubleMode) draw_at(SLOT_SPRITE_MODE_LABEL, 200, 14);
  else if (Gwork.reelsChanged) draw_at(SLOT_SPRITE_MODE_LABEL + 1, 200, 14);
  if (Gwork.doubleMode || Gwork.reelsChanged) {
    const s32 duration = slot_mode_duration();
    // With a duration of 600 and 300 left, the bar is 180 x 300 / 600 = 90 wide. A duration of 0
    // gives an empty bar and avoids the division.
    const s32 w = duration > 0 ? TIMER_BAR_W * (s32)Gwork.modeTimer / duration : 0;
    draw(SLOT_SPRITE_TIMER_BAR, 200, 40, w < 0 ? 0 : w > TIMER_BAR_W ? TIMER_BAR_W : w, 8);
  }
  if (Gwork.slotPhase == PHASE_BETTING) SlGuidPrint(Gwork.lineCursor);
  else if (check_mode()) SlGuidPrint(5 + Gwork.stopReel);
  for (s32 l = 0; l < SLOT_LINES; ++l) draw_at(SLOT_SPRITE_BET_LAMP + (Gwork.lineUnits[l] > 0), 20, 62 + 49 * l);
  if (Gwork.slotPhase == PHASE_PAYING) draw_winning_lines();
  else draw_pay_table();
}

void draw_help() {
  if (!Gwork.helpShown) return;
  casino_page(SLOT_PAGE_HELP);
  SetDrawStatus(CASINO_DRAW_BLEND, 0);
  draw(SLOT_SPRITE_HELP, 16, 32, 480, 256);
}

// ---- Effects ----

// The mode timer of the double mode and the special sets.
void count_mode_timer() {
  if (!Gwork.doubleMode && !Gwork.reelsChanged) return;
  // The timer stands still during banners and reel changes, which also keeps an expired timer from
  // starting the change again.
  if (Gwork.effectState) return;
  if (Gwork.modeTimer > 0) --Gwork.modeTimer;
  if (Gwork.modeTimer > 0) return;
  // An expired timer starts the return to normal reels only between spins. Otherwise it is put
  // back to 1 and expires again each frame until betting resumes, so the strips are not swapped
  // under a spin.
  if (Gwork.slotPhase == PHASE_BETTING) Gwork.effectState = FX_TO_NORMAL;
  else Gwork.modeTimer = 1;  // the normal set comes back in the betting phase
}

// Each effect function is called once a frame and returns 0 when it has finished; only then does
// the result take hold and effectState move on.
void run_effect() {
  switch (Gwork.effectState) {
    case FX_BANNER_1:
      // Special 1 chains two effects: after the banner comes the reel change, which itself starts
      // the mode timer.
      if (!SlPrizeEffect(1)) Gwork.effectState = FX_TO_SPECIAL;
      break;
    case FX_BANNER_2:
      if (!SlPrizeEffect(2)) {
        Gwork.doubleMode = 1;
        Gwork.modeTimer = (s16)slot_mode_duration();
        RES_SoundEffect(SE_DOUBLE_ON);
        Gwork.effectState = 0;
      }
      break;
    case FX_BANNER_3:
      if (!SlPrizeEffect(3)) {
        // paying() picks this flag up on the next frame, since a special is raised together with
        // the paying phase.
        Gwork.bonusPending = 1;
        RES_SoundEffect(SE_BONUS);
        Gwork.effectState = 0;
      }
      break;
    case FX_TO_SPECIAL:
      if (!SlChangeRealEffect(1)) {
        RES_SoundEffect(SE_SPECIAL_ON);
        Gwork.effectState = 0;
      }
      break;
    case FX_TO_NORMAL:
      if (!SlChangeRealEffect(0)) {
        RES_SoundEffect(SE_NORMAL_ON);
        Gwork.effectState = 0;
      }
      break;
    default:
      pc_log("casino: slot effect %u does not exist: none runs", Gwork.effectState);
      Gwork.effectState = 0;
      break;
  }
}

// ---- Phases ----

void betting() {
  const sPadButtons &pad = PadData[0].word1;
  if (pad.pressed & ZGL_PAD_CROSS) {
    RES_SoundEffect(SE_LEAVE);
    GameModeChange(CASINO_MODE_MENU);
    return;
  }
  s32 &cursor = Gwork.lineCursor;
  // Brings the cursor into range before it is used to index lineUnits.
  cursor = reduce(cursor, SLOT_LINES);
  if (pad.pressed & ZGL_PAD_UP) {
    cursor = reduce(cursor - 1, SLOT_LINES);
    Gwork.helpShown = 0;
    RES_SoundEffect(SE_LINE_UP);
  } else if (pad.pressed & ZGL_PAD_DOWN) {
    cursor = reduce(cursor + 1, SLOT_LINES);
    Gwork.helpShown = 0;
    RES_SoundEffect(SE_LINE_DOWN);
  }
  s16 &units = Gwork.lineUnits[cursor];
  if (pad.repeat & ZGL_PAD_RIGHT) {
    Gwork.helpShown = 0;
    // The comparison is strict, so an added unit must leave at least one coin. With a balance of
    // 100 and units of 10, a total of 80 can grow to 90, but 90 cannot grow to 100.
    if (units < MOST_UNITS && coins_per_unit() + Gwork.slotTotalPay < balance()) {
      ++units;
      RES_SoundEffect(SE_UNIT_ADD);
    } else {
      RES_SoundEffect(SE_REFUSED);
    }
  } else if (pad.repeat & ZGL_PAD_LEFT) {
    Gwork.helpShown = 0;
    if (units > 0) {
      --units;
      RES_SoundEffect(SE_UNIT_REMOVE);
    }
  }
  if (pad.pressed & SLOT_HELP_KEYS) Gwork.helpShown = !Gwork.helpShown;
  // Runs before the Circle test so that a unit changed in this same frame is included in the
  // stake.
  recompute_bets();
  if ((pad.pressed & ZGL_PAD_CIRCLE) && Gwork.slotTotalPay > 0) {
    Gwork.helpShown = 0;
    Gwork.stopReel = 0;
    for (s32 r = 0; r < SLOT_REELS; ++r) Gwork.reelState[r] = REEL_TURNING;
    Gwork.slotPhase = PHASE_TURNING;
    // The stake leaves the balance as the spin starts; winnings are added later, by paying().
    casino_save_area()->coins = balance() - Gwork.slotTotalPay;
    ss.spin_frames = 0;
    RES_SoundEffect(SE_START);
    pc_log("casino: slot spin, %d coins bet, balance %d", Gwork.slotTotalPay, balance());
  }
}

// Reads the symbols at the cells of all five lines, with or without a bet; slot_pay_lines then
// decides which count. The reels must be at rest, so that each row shows one whole symbol.
void evaluate() {
  for (s32 l = 0; l < SLOT_LINES; ++l) {
    LineResult &res = Gwork.lineResult[l];
    for (s32 i = 0; i < 3; ++i) res.symbol[i] = (s16)SlGetPic(pat_22[l][i][0], pat_22[l][i][1], Gwork.reelSet);
    zorv_dprintf("line %d [%d,%d,%d]\n", l, res.symbol[0], res.symbol[1], res.symbol[2]);
  }
  slot_pay_lines();
}

}  // namespace

void slot_pay_lines(void) {
  s32 special = 0;
  Gwork.slotPayoutAmount = 0;
  // Clears the last spin's results but keeps the symbols, which are this function's input. A line
  // without a bet is skipped below and stays at prize 0, so it is not listed as a win.
  for (LineResult &res : Gwork.lineResult) res.prize = res.special = res.wildUsed = 0;
  for (s32 l = 0; l < SLOT_LINES; ++l) {
    LineResult &res = Gwork.lineResult[l];
    if (!Gwork.lineBet[l]) continue;
    res = slot_score_line(res.symbol[0], res.symbol[1], res.symbol[2], Gwork.doubleMode);
    const s32 prize = res.prize;
    const s32 amount = prize * Gwork.lineBet[l];
    Gwork.slotPayoutAmount += amount;
    zorv_dprintf("prize = %d [%d]\n", amount, res.special);
    // One banner runs per spin: if lines with specials 1 and 3 both win, just 3 takes effect,
    // while both prizes are paid.
    if (res.special > special) special = res.special;
  }
  const s32 paid = Gwork.slotPayoutAmount;
  if (paid > 0) {
    // A special's banner brings its own sound, so the paid sound is for wins without one.
    if (special) Gwork.effectState = (u32)special;
    else RES_SoundEffect(SE_PAID);
  }
  zorv_dprintf("paid = %d\n", paid);
  pc_log("casino: slot lines pay %d coins, special %d", paid, special);
  Gwork.slotPhase = paid > 0 ? PHASE_PAYING : PHASE_BETTING;
  // Bets the balance no longer covers are dropped, the middle line kept longest.
  s32 sum = 0;
  for (s32 l : DROP_ORDER) {
    sum += Gwork.lineBet[l];
    if (sum > balance()) Gwork.lineBet[l] = Gwork.lineUnits[l] = 0;
  }
  recompute_bets();
}

namespace {

void turning() {
  const sPadButtons &pad = PadData[0].word1;
  ++ss.spin_frames;
  if (check_mode()) {
    if (pad.pressed & ZGL_PAD_RIGHT) {
      Gwork.stopReel = reduce(Gwork.stopReel + 1, SLOT_REELS);
      RES_SoundEffect(SE_CURSOR_RIGHT);
    } else if (pad.pressed & ZGL_PAD_LEFT) {
      Gwork.stopReel = reduce(Gwork.stopReel - 1, SLOT_REELS);
      RES_SoundEffect(SE_CURSOR_LEFT);
    }
  }
  Gwork.stopReel = reduce(Gwork.stopReel, SLOT_REELS);
  const bool circle = pad.pressed & ZGL_PAD_CIRCLE;
  // The move to the next reel waits until the loop is over; moving inside it would let one press
  // of Circle stop the following reels as well.
  bool stopped_one = false;
  for (s32 r = 0; r < SLOT_REELS; ++r) {
    s32 &pos = Gwork.slotReelPositionTable[r];
    switch (Gwork.reelState[r]) {
      case REEL_TURNING:
        if (r == Gwork.stopReel && circle) {
          Gwork.reelState[r] = REEL_STOPPING;
          Gwork.stopStep[r] = 0;
          RES_SoundEffect(SE_STOP);
          stopped_one = true;
        }
        pos += slot_reel_speed();
        break;
      case REEL_STOPPING:
        ++Gwork.stopStep[r];
        // A stopping reel glides 16 steps a frame and snaps to the next boundary from 48 on:
        // offsets 10, 26, 42, 58, then 64. It thus rests at offset 0, with its symbols squarely in
        // the rows.
        if (pos % SLOT_CELL >= 48) {
          pos += SLOT_CELL - pos % SLOT_CELL;
          Gwork.reelState[r] = REEL_STOPPED;
          pc_log("casino: slot reel %d rests at %d", r, reduce(pos, SLOT_TURN));
        } else {
          pos += 16;
        }
        break;
      default:
        // Circle on a reel already at rest only plays a sound; the cursor stays where it is.
        if (r == Gwork.stopReel && circle) RES_SoundEffect(SE_STOPPED);
        break;
    }
    pos = reduce(pos, SLOT_TURN);
  }
  if (stopped_one) Gwork.stopReel = reduce(Gwork.stopReel + 1, SLOT_REELS);
  // The spin is scored in the same frame in which the last reel comes to rest.
  if (!check_mode()) evaluate();
}

void paying() {
  const sPadButtons &pad = PadData[0].word1;
  // The payout is not added to the balance here but left in slotPayoutAmount as the stake of the
  // panel game. The phase is reset first, so the slot is in betting when it is next entered.
  if (Gwork.bonusPending) {
    RES_SoundEffectStop(SE_COUNT);
    ss.counting = 0;
    Gwork.bonusPending = 0;
    Gwork.slotPhase = PHASE_BETTING;
    pc_log("casino: the nine-panel game for a stake of %d", Gwork.slotPayoutAmount);
    GameModeChange(CASINO_MODE_PANEL);
    return;
  }
  // Circle pays the rest at once and returns to betting. When everything has been counted out, it
  // just closes the list of winning lines.
  if (pad.pressed & ZGL_PAD_CIRCLE) {
    if (Gwork.slotPayoutAmount > 0) AddCoin(Gwork.slotPayoutAmount);
    Gwork.slotPayoutAmount = 0;
    RES_SoundEffectStop(SE_COUNT);
    ss.counting = 0;
    Gwork.slotPhase = PHASE_BETTING;
    pc_log("casino: slot paid out, balance %d", balance());
    return;
  }
  if (Gwork.slotPayoutAmount <= 0) return;
  if (!ss.counting) RES_SoundEffect(SE_COUNT);
  ss.counting = 1;
  // One coin moves to the balance per frame, with the counting sound started on the first and
  // stopped on the last.
  AddCoin(1);
  if (--Gwork.slotPayoutAmount == 0) {
    RES_SoundEffectStop(SE_COUNT);
    ss.counting = 0;
    pc_log("casino: slot paid out, balance %d", balance());
  }
}

}  // namespace

extern "C" {

void slot_main(void) {
  // Positions and reel set are brought into range first, because drawing and strip lookups depend
  // on them.
  for (s32 r = 0; r < SLOT_REELS; ++r) Gwork.slotReelPositionTable[r] = reduce(Gwork.slotReelPositionTable[r], SLOT_TURN);
  if (Gwork.reelSet < 0 || Gwork.reelSet >= SLOT_SETS) Gwork.reelSet = 0;
  // The machine is drawn before the step, so a frame shows the state left by the previous one, and
  // banners and shutters land on top of it.
  draw_machine();
  count_mode_timer();
  if (Gwork.effectState) {
    run_effect();
  } else {
    switch (Gwork.slotPhase) {
      case PHASE_BETTING: betting(); break;
      case PHASE_TURNING: turning(); break;
      case PHASE_PAYING: paying(); break;
      default: Gwork.slotPhase = PHASE_BETTING; break;
    }
  }
  // The step may have changed the mode, in which case the slot's help is not drawn.
  if (Gwork.mode == CASINO_MODE_SLOT) draw_help();
}

s32 SlGetPic(s32 reel, s32 row, s32 set) {
  // Symbol 8 pays nothing, so a bad reel or set cannot produce a win.
  if (reel < 0 || reel >= SLOT_REELS || set < 0 || set >= SLOT_SETS) return 8;
  const s32 pos = reduce(Gwork.slotReelPositionTable[reel], SLOT_TURN);
  // Higher rows lie earlier on the strip. At position 0, rows 0, 1 and 2 show entries 2, 1 and 0,
  // and row 3 wraps to entry 20.
  return realpt[set][reel][reduce(pos / SLOT_CELL - row + 2, SLOT_STRIP)];
}

s32 check_mode(void) {
  for (s32 r = 0; r < SLOT_REELS; ++r)
    if (Gwork.reelState[r] != REEL_STOPPED) return 1;
  return 0;
}

void SlGuidPrint(s32 index) {
  if (index < 0 || index >= 8) return;
  slot_guide_mark(GUIDE_AT[index][0], GUIDE_AT[index][1]);
}

// The first call sets up the animation and clearing running on the last lets the next call start
// afresh. The banner narrows from 1024 to 320 while growing to 64 high, holds, then collapses to
// width 0 while stretching to 2048. This takes 12 + 17 + 21 = 50 calls.
s32 SlPrizeEffect(s32 kind) {
  BannerState &b = ss.banner;
  if (!b.running) {
    b = {1, 0, 1024, 0, -32, 0, 0};
    RES_SoundEffect(SE_BANNER);
  }
  if (b.stage == 0) {
    b.w += b.dw;
    b.h += b.dh;
    if (b.w <= 320) b.w = 320, b.dw = 0;
    else b.dw -= 8;
    if (b.h >= 64) b.h = 64, b.dh = 0;
    else b.dh += 1;
    if (b.w == 320 && b.h == 64) b.stage = 1, b.hold = 17;
  } else if (b.stage == 1) {
    if (--b.hold <= 0) b.stage = 2, b.dw = -4, b.dh = 16;
  } else {
    b.w += b.dw;
    b.h += b.dh;
    if (b.w < 0) b.w = 0;
    else b.dw -= 4;
    if (b.h >= 2048) b.h = 2048;
    else b.dh += 8;
  }
  casino_page(SLOT_PAGE_W1);
  SetDrawStatus(CASINO_DRAW_BLEND, 0);
  if (kind >= 1 && kind <= 3) draw(SLOT_SPRITE_BANNER + kind - 1, 256 - b.w / 2, 144 - b.h / 2, b.w, b.h);
  // Both sizes must reach their ends: the width is 0 after 13 closing frames, the height needs 21.
  if (b.stage == 2 && b.w == 0 && b.h == 2048) {
    b.running = 0;
    return 0;
  }
  return 1;
}

// Shutters close over the reels, the reel set is swapped behind them, and they open again. The
// columns start 4 frames apart and take 7 steps of 32 to close, the last one cut to 196.
s32 SlChangeRealEffect(s32 flag) {
  ShutterState &s = ss.shutter;
  if (!s.running) s = {1, 0, {0, 0, 0}, {0, 4, 8}, 0};
  bool all = true;
  if (s.stage == 0) {
    for (s32 r = 0; r < SLOT_REELS; ++r) {
      if (s.h[r] >= 196) continue;
      all = false;
      if (s.delay[r] > 0) {
        --s.delay[r];
        continue;
      }
      s.h[r] += 32;
      if (s.h[r] >= 196) {
        s.h[r] = 196;
        RES_SoundEffect(SE_SHUTTER);
      }
    }
    all = s.h[0] == 196 && s.h[1] == 196 && s.h[2] == 196;
    if (all) {
      RES_SoundEffect(SE_SHUTTER);
      s.stage = 1;
      s.wait = 31;
    }
  } else if (s.stage == 1) {
    if (--s.wait <= 0) {
      if (flag) {
        // Picks from sets 1 to 5 and draws again if the set is the one in use, so the reels do
        // change. A random value of 7 gives 7 % 5 + 1 = 3.
        s16 set;
        do set = (s16)((zglSRand() & 0xFFFF) % 5 + 1);
        while (set == Gwork.reelSet);
        Gwork.reelSet = set;
      } else {
        Gwork.reelSet = 0;
      }
      pc_log("casino: reel set %d", Gwork.reelSet);
      s.stage = 2;
    }
  } else {
    for (s32 r = 0; r < SLOT_REELS; ++r) s.h[r] = s.h[r] > 16 ? s.h[r] - 16 : 0;
    if (!s.h[0] && !s.h[1] && !s.h[2]) {
      // The timer starts once the shutters are fully open, so the animation takes nothing from the
      // mode's duration. Going back to normal ends the double mode too.
      if (flag) {
        Gwork.modeTimer = (s16)slot_mode_duration();
        Gwork.reelsChanged = 1;
      } else {
        Gwork.doubleMode = Gwork.reelSet = Gwork.reelsChanged = 0;
      }
      s.running = 0;
      return 0;
    }
  }
  casino_page(SLOT_PAGE_BASE);
  SetDrawStatus(CASINO_DRAW_OPAQUE, 0);
  const CasinoTexture *t = slot_sprite(SLOT_SPRITE_SHUTTER);
  for (s32 r = 0; r < SLOT_REELS; ++r) {
    if (!s.h[r] || !t) continue;
    CasinoTexture part = *t;
    // Shows the lowest h rows of the shutter picture at the top of the window, so it seems to
    // slide down rather than unroll.
    part.v = 464 - s.h[r];
    part.h = s.h[r];
    const CasinoRect rect = {REEL_X[r], REEL_Y, CELL_W, s.h[r]};
    MakeSprite(&part, &rect);
  }
  return 1;
}

}  // extern "C"

// Three equal symbols pay in full. Otherwise wilds are ignored and the rest must agree, for half
// the prize rounded up: 5, 6, 5 pays 15, or 30 in the double mode, and 0, 6, 0 pays (5 + 1) / 2 =
// 3. Three wilds count as symbol 6 and pay nothing.
LineResult slot_score_line(s16 a, s16 b, s16 c, bool doubled) {
  LineResult res = {{a, b, c}, 0, 0, 0};
  s32 symbol = -1;
  if (a == b && b == c) {
    symbol = a;
  } else {
    for (s16 s : res.symbol) {
      if (s == SLOT_WILD) continue;
      if (symbol == -1) {
        symbol = s;
      } else if (symbol != s) {
        symbol = -2;
        break;
      }
    }
    // Set for any unequal line, before it is known to win. If the other symbols agree, the odd one
    // must be a wild; a mixed line clears the flag again below.
    res.wildUsed = 1;
  }
  if (symbol < 0 || symbol > 8) {
    res.wildUsed = 0;
    return res;
  }
  s32 prize = SYMBOLS[symbol].prize;
  if (doubled) prize *= 2;
  if (res.wildUsed) prize = (prize + 1) / 2;
  res.prize = (s16)prize;
  res.special = prize ? SYMBOLS[symbol].special : 0;
  return res;
}

void slot_draw(s32 id, s32 x, s32 y, s32 w, s32 h) {
  const CasinoRect r = {x, y, w, h};
  MakeSprite(slot_sprite(id), &r);
}

void slot_draw_at(s32 id, s32 x, s32 y) {
  // The sprite's own size is needed here, so an id without a row is dropped before its fields are
  // read.
  const CasinoTexture *t = slot_sprite(id);
  if (t) slot_draw(id, x, y, t->w, t->h);
}

const CasinoTexture *slot_sprite(s32 id) { return casino_layout_row(layout, SLOT_SPRITES, id, ss.told_row, "slot "); }

void slot_sprite_rows_for_tests(const CasinoTexture *rows, s32 count) {
  casino_layout_fill(layout, SLOT_SPRITES, rows, count);
}

void slot_guide_mark(s32 x, s32 y) {
  // The frame counter advances per mark drawn, not per screen frame, so drawing several marks in a
  // frame would speed up the blinking.
  draw(SLOT_SPRITE_GUIDE + (s32)(ss.guide_frame++ % GUIDE_FRAMES), x, y, 8, 8);
}

s32 slot_reel_speed(void) {
  // Without the resource data the reels turn at the slowest speed, 1.
  const s32 v = ResData ? ResData->reelSpeed : 1;
  if (v >= 1 && v <= SLOT_TURN) return v;
  if (!ss.told_speed) pc_log("casino: a reel speed of %d in CASINO.res, outside 1-%d: held within", v, SLOT_TURN);
  ss.told_speed = 1;
  return v < 1 ? 1 : SLOT_TURN;
}

// The upper bound is what the s16 modeTimer can hold. A duration of 0, also used without resource
// data, makes a mode end at the next betting phase.
s32 slot_mode_duration(void) {
  const s32 v = ResData ? ResData->modeDuration : 0;
  if (v >= 0 && v <= 0x7FFF) return v;
  if (!ss.told_duration) pc_log("casino: a mode duration of %d in CASINO.res, outside 0-32767: held within", v);
  ss.told_duration = 1;
  return v < 0 ? 0 : 0x7FFF;
}
