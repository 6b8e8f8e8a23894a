/*
 * Runs the menu opened during a match and the win or loss banner, one frame per call, with most of
 * their progress kept in CardGameState. The menu handler reads one player's buttons, moves the
 * active cursor, acts on the choice and only then draws, so a press shows in the same frame. An
 * optionCursor of 0 or more means the options page is open and takes the input; -1 leaves it to
 * the main items. The banner walks subStep through a chain picked by the result type, paced by its
 * own timer, and has to be started with subStep at 0.
 */
#include "game1/cardgame/card_menu.h"

#include "game1/cardgame/card_battle.h"
#include "game1/cardgame/card_deck.h"
#include "game1/cardgame/card_face.h"
#include "game1/cardgame/card_game.h"
#include "game1/cardgame/card_mess.h"
#include "game1/cardgame/card_pile.h"
#include "game1/engine/font.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

// The menu's lights: the item under the cursor, the others, the option
// under the options cursor (asColor, the title's).
PC_OVL_DATA(10) ZglMatrix atColor = card_light(1.5f, 1.5f, 1.5f);
PC_OVL_DATA(10) ZglMatrix auColor = card_light(1.2f, 1.2f, 1.2f);
PC_OVL_DATA(10) const char *cardHelpLabel = " Help";

namespace {

// One range check in the handler, against ITEMS, serves both cursors, so the two counts must stay
// equal or the check must be split.
constexpr s32 ITEMS = 4, OPTIONS = 4;
constexpr s32 ITEM_HELP = 0, ITEM_OPTIONS = 1, ITEM_END_PHASE = 2, ITEM_GAME_OVER = 3;
constexpr s32 MESS_ITEM = 70, MESS_OPTION = 75;
constexpr u8 HELP_FROM_MENU = 0x30;
constexpr u8 DIM_LEVEL = 128;
constexpr s32 EXPLAIN_X = 24, EXPLAIN_Y = 322, EXPLAIN_WIDTH = 23;
constexpr u32 LABEL_DEPTH = 0xFFF0;
// The bits of cardFlags the options page toggles, by option.
constexpr u8 OPTION_BITS[OPTIONS] = {CARD_FLAG_1P_AUTO, CARD_FLAG_2P_AUTO, CARD_FLAG_INDICATOR_OFF, CARD_FLAG_AUTO_SPIN};

struct Label {
  s32 x, y;
};
// Labels are placed in text coordinates and cards in scene coordinates, so the two sets must be
// moved together. A step of 0.4 down in ITEM_Y goes with about 37 down here, as 0.95 to 0.55 goes
// with 138 to 175.
constexpr Label ITEM_AT[ITEMS] = {{226, 138}, {216, 175}, {196, 213}, {206, 251}};
constexpr Label OPTION_AT[OPTIONS] = {{360, 155}, {360, 193}, {341, 230}, {360, 265}};
// Where the menu's cards stand on the screen (chosen here; the labels'
// places are the game's).
constexpr f32 ITEM_Y[ITEMS] = {0.95f, 0.55f, 0.15f, -0.25f};
constexpr f32 OPTION_X = 1.55f, OPTION_Y[OPTIONS] = {0.8f, 0.4f, 0.0f, -0.4f};
constexpr f32 MENU_SCALE = 0.8f;

// The Help text is read from the global on each call, so a change of cardHelpLabel shows at the
// next draw; its null slot in the array is never used.
const char *item_label(s32 i) {
  static const char *const labels[ITEMS] = {nullptr, " Options", "   End Phase", " Game Over"};
  return i == ITEM_HELP ? cardHelpLabel : labels[i];
}

// A set bit picks the text from `on`. The third option's bit means that the indicator is off, so
// its set state reads as "off", the reverse of the auto options.
const char *option_label(s32 i, u8 flags) {
  static const char *const on[OPTIONS] = {"1P: Auto", "2P: Auto", " Turn indicator off", "Auto spin on"};
  static const char *const off[OPTIONS] = {"1P: Manual", "2P: Manual", " Turn indicator on", "Auto spin off"};
  return flags & OPTION_BITS[i] ? on[i] : off[i];
}

// Uses the active cursor without a range check of its own, so the handler must have clamped it
// first.
void draw_menu(const CardGameState *st) {
  const ps2addr menu1 = card_file("title\\menu1.lex"), menu2 = card_file("title\\menu2.lex");
  const ps2addr texture = card_file("title\\menu.bin");
  // With no save area every option reads as unset: manual play, indicator on, auto spin off.
  const u8 flags = st->saveArea ? st->saveArea->cardFlags : 0;
  for (s32 i = 0; i < ITEMS; ++i) {
    card_plate(menu1, texture, card_screen_at(0.0f, ITEM_Y[i], 0.0f, MENU_SCALE),
               i == st->menuCursor ? &atColor : &auColor);
    card_print(ITEM_AT[i].x, ITEM_AT[i].y, LABEL_DEPTH, item_label(i));
  }
  if (st->optionCursor >= 0)
    for (s32 i = 0; i < OPTIONS; ++i) {
      card_plate(menu2, texture, card_screen_at(OPTION_X, OPTION_Y[i], 0.0f, MENU_SCALE),
                 i == st->optionCursor ? &asColor : &auColor);
      card_print(OPTION_AT[i].x, OPTION_AT[i].y, LABEL_DEPTH, option_label(i, flags));
    }
  card_plate(card_file("title\\window1.lex"), card_file("title\\window.bin"), card_screen_at(0.0f, -1.2f, 1.01f, 0.85f),
             nullptr);
  const s32 mess = st->optionCursor >= 0 ? MESS_OPTION + st->optionCursor : MESS_ITEM + st->menuCursor;
  CardDispTxtSub(EXPLAIN_X, EXPLAIN_Y, CardPlayTMessList[mess], EXPLAIN_WIDTH);
  card_plate(card_file("game\\black.lex"), 0, card_screen_at(0.0f, 0.0f, 1.0f), nullptr);
}

// ---- The banner ----

constexpr u8 FIRST_WAIT = 25, STEP_FRAMES = 17;
constexpr s32 LOSS_IMAGE = 0x3680;

// The banner's frame counter.
struct Banner {
  u8 timer;
  // Goes up on each call and wraps after 255; only its parity is used, which the wrap keeps
  // intact.
  u8 frame;
};
PC_OVL_BSS(10) Banner bn;

// Shrinks a model as the timer runs down: 17 gives about 8.56, 9 gives 5, and 1, the last value
// drawn, about 1.44. The following step then draws the model at its resting size.
f32 zoom(u8 t) { return 1.0f + (f32)t * 4.0f / 9.0f; }

// Loss models switch to a second image, LOSS_IMAGE further into the same texture file, on odd
// frames, so the picture alternates on each call.
void banner_model(const char *name, f32 scale, bool loss) {
  ps2addr texture = card_file(loss ? "game\\NewLost1.ztx" : "game\\victory.bin");
  if (loss && (bn.frame & 1)) texture += LOSS_IMAGE;
  card_plate(card_file(name), texture, card_screen_at(0.0f, 0.0f, 0.0f, scale), nullptr);
}

// The models of step `step` with the timer at t.
void draw_banner(u16 step, u8 t) {
  const f32 z = zoom(t);
  // Each step redraws the models that have already landed and adds the one still zooming in. Step
  // 2 has no case, so it draws nothing and serves as a pause before the first model.
  switch (step) {
    case 3: banner_model("game\\victory7.lex", z, false); break;
    case 4:
      banner_model("game\\victory7.lex", 1.0f, false);
      banner_model("game\\victory4.lex", z, false);
      break;
    case 5:
      banner_model("game\\victory7.lex", 1.0f, false);
      banner_model("game\\victory4.lex", 1.0f, false);
      break;
    case 10:
    case 20: banner_model("game\\victory7.lex", z, false); break;
    case 11:
    case 21:
      banner_model("game\\victory7.lex", 0.9f, false);
      banner_model(step == 11 ? "game\\victory2.lex" : "game\\victory3.lex", z, false);
      break;
    case 12:
    case 22:
      banner_model("game\\victory7.lex", 0.9f, false);
      banner_model(step == 12 ? "game\\victory2.lex" : "game\\victory3.lex", 0.9f, false);
      break;
    case 30: banner_model("game\\victory1.lex", z, false); break;
    case 31:
      banner_model("game\\victory1.lex", 0.9f, false);
      banner_model("game\\victory5.lex", z, false);
      break;
    case 32:
      banner_model("game\\victory1.lex", 0.9f, false);
      banner_model("game\\victory5.lex", 0.9f, false);
      banner_model("game\\victory6.lex", z, false);
      break;
    case 33:
      banner_model("game\\victory1.lex", 0.9f, false);
      banner_model("game\\victory5.lex", 0.9f, false);
      banner_model("game\\victory6.lex", 0.9f, false);
      break;
    case 40: banner_model("game\\NewLost2.lex", z, true); break;
    case 41: banner_model("game\\NewLost2.lex", 1.0f, true); break;
    case 42:
      banner_model("game\\NewLost1.lex", z, true);
      banner_model("game\\NewLost2.lex", 1.0f + (f32)t / 18.0f, true);
      break;
    case 43:
      banner_model("game\\NewLost1.lex", 1.0f, true);
      banner_model("game\\NewLost2.lex", 1.0f, true);
      break;
    default: break;
  }
}

// The steps on which a chain stops. The number after each has no case in draw_banner, so advancing
// past one would blank the banner.
bool last_step(u16 step) { return step == 5 || step == 12 || step == 22 || step == 33 || step == 43; }

}  // namespace

extern "C" {

s32 NewCMPGameModeExit(s32 player, CardGameState *st, s32) {
  zglFontDebugPrintf(24, 10, "Build:Nov 24 2002 11:02:50");
  const u16 p = st->pad[player & 1][CARD_PAD_PRESSED2];
  s32 result = 0;
  // A reference, so the movement code below serves both pages. It is bound before the buttons are
  // handled, so a page opened in this call takes cursor input from the next one.
  s16 &cursor = st->optionCursor >= 0 ? st->optionCursor : st->menuCursor;
  if (cursor < 0 || cursor >= ITEMS) cursor = 0;
  if (p & CARD_PAD_UP && cursor > 0) {
    --cursor;
    card_sound(CARD_SE_CURSOR);
  } else if (p & CARD_PAD_DOWN && cursor < ITEMS - 1) {
    ++cursor;
    card_sound(CARD_SE_CURSOR);
  }
  if (p & (CARD_PAD_UP | CARD_PAD_DOWN))
    pc_log("cardgame: in-game %s on %d", st->optionCursor >= 0 ? "options" : "menu", cursor);
  // START is tested first and closes the menu from either page, leaving both cursors where they
  // are. Cross backs out one level, and from the main items also puts the cursor back at the top.
  if (p & CARD_PAD_START) {
    card_sound(CARD_SE_CANCEL);
    result = -1;
  } else if (p & CARD_PAD_CROSS) {
    card_sound(CARD_SE_CANCEL);
    if (st->optionCursor >= 0) {
      st->optionCursor = -1;
    } else {
      st->menuCursor = 0;
      result = -1;
    }
  } else if (p & CARD_PAD_CIRCLE) {
    if (st->optionCursor >= 0) {
      // Only the option's own bit changes, in the save record at once.
      if (st->saveArea) st->saveArea->cardFlags ^= OPTION_BITS[st->optionCursor];
      card_sound(CARD_SE_CONFIRM);
    } else {
      switch (st->menuCursor) {
        case ITEM_HELP:
          st->fadeLevel[3] = DIM_LEVEL;
          card_sound(CARD_SE_CONFIRM);
          st->helpState = HELP_FROM_MENU;
          st->helpPlayer = (u8)(player & 1);
          break;
        case ITEM_OPTIONS:
          card_sound(CARD_SE_CONFIRM);
          st->optionCursor = 0;
          break;
        case ITEM_END_PHASE:
          st->fadeLevel[3] = DIM_LEVEL;
          result = 1;
          break;
        default:
          st->fadeLevel[3] = DIM_LEVEL;
          card_sound(CARD_SE_CONFIRM);
          CardFadeStart(st);
          // This choice goes out through gameMode; the return value stays 0.
          st->gameMode = CARD_MODE_TO_TITLE;
          pc_log("cardgame: game over chosen");
          break;
      }
    }
  }
  draw_menu(st);
  return result;
}

void CaedGameWinMode(s32 type, CardGameState *st, s32 context) {
  ++bn.frame;
  switch (st->subStep) {
    case 0:
      st->subStep = 1;
      bn.timer = FIRST_WAIT;
      return;
    case 1:
      // Passes once the timer is 0 or reaches 0 in this call, so a wait of 25 gives 24 idle calls
      // and the 25th goes on.
      if (bn.timer && --bn.timer) return;
      if (st->matSpinDir) {
        st->matSpinDir = 0;
        st->matSpinFrames = 10;
      }
      st->operationMess = st->titleMess = st->permMess = nullptr;
      for (PlayerBoard &b : st->board) b.deckCount = (u8)CardPlayYamaCnt(&b);
      CGPRefreshFieldHP(st);
      bn.timer = STEP_FRAMES;
      // Type 0 runs steps 2 to 5, type 1 runs 10 to 12, type 2 runs 20 to 22, type 3 runs 30 to
      // 33, and any other value, such as -1, runs 40 to 43.
      switch (type) {
        case 0:
          if (context == 5)
            CardPlaySound4();
          else
            CardPlaySound3();
          st->subStep = 2;
          break;
        case 1:
          CardPlaySound3();
          st->subStep = 10;
          break;
        case 2:
          CardPlaySound3();
          st->subStep = 20;
          break;
        case 3: st->subStep = 30; break;
        default: st->subStep = 40; break;
      }
      return;
    default: break;
  }
  const u16 step = st->subStep;
  draw_banner(step, bn.timer);
  // Drawing comes before the countdown, so a step is shown with the timer at 17 down to 1, which
  // makes 17 calls.
  if (bn.timer && --bn.timer) return;
  bn.timer = STEP_FRAMES;
  if (!last_step(step)) ++st->subStep;
}

}  // extern "C"
