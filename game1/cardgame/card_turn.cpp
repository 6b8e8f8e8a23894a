/*
 * Runs a card match frame by frame once CardGameInit has reset the state and read the match files.
 * CardGameProc hands live frames to play_frame, where information messages and phase banners pause
 * the rules, an empty deck ends the game, and run_phase otherwise calls the handler of the current
 * phase. The shared CardGameState carries phase, step and gameState between frames; CGPNextTurnSub
 * advances the phase and clears the counters that belong to one phase. The mat's turn and the
 * drawing go on in display-only frames too.
 */
#include "game1/cardgame/card_turn.h"

#include <cstring>
#include <initializer_list>

#include "game1/cardgame/card_battle.h"
#include "game1/cardgame/card_board.h"
#include "game1/cardgame/card_command.h"
#include "game1/cardgame/card_cond.h"
#include "game1/cardgame/card_cpu.h"
#include "game1/cardgame/card_cursor.h"
#include "game1/cardgame/card_deck.h"
#include "game1/cardgame/card_effect.h"
#include "game1/cardgame/card_event.h"
#include "game1/cardgame/card_face.h"
#include "game1/cardgame/card_game.h"
#include "game1/cardgame/card_help.h"
#include "game1/cardgame/card_menu.h"
#include "game1/cardgame/card_mess.h"
#include "game1/cardgame/card_phase.h"
#include "game1/cardgame/card_pile.h"
#include "game1/cardgame/card_rules.h"
#include "game1/cardgame/card_set.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

namespace {

// Bit n is set when player index 0 acts in phase n: 0x86F has bits 0-3, 5, 6 and 11. Phase 4 is
// absent because the other player commands there, and phase 11 is present for the mirrored reason.
constexpr u32 PLAYER1_PHASES = 0x86F;
constexpr f32 DEG = 3.14159265f / 180.0f;
// TURN_STEP times CARD_TURN_FRAMES has to make a half turn: 9 degrees over 20 frames is 180. If
// only one of them changes, the mat jumps when turn_mat sets the final angle.
constexpr f32 TILT = -20.0f * DEG, DEPTH = -0.9f, TURN_STEP = 9.0f * DEG;
constexpr ps2addr PHASE_MODEL = 0x1da8100, PHASE_TEXTURE = 0x1db5800;  // "title\window4.lex", "title\window.bin"
constexpr s32 MESS_END_PHASE = 0, MESS_STILL_PLAYABLE = 14;
constexpr s32 SE_CONFIRM = 1, SE_CANCEL = 2, SE_REFUSED = 5;
constexpr s16 CARD_REVEAL = 121;
constexpr u8 TYPE_ZOVURU = 0x04, TYPE_BLOCKED_BY_147 = 0x02;

// The match's pictures, models and effects, each read to its own address.
struct MatchFile {
  // Also the key card_match_file compares byte for byte, so case and backslashes count.
  const char *name;
  ps2addr address;
};
// clang-format off
PC_OVL_DATA(10) MatchFile match_files[] = {
    {"game\\E_L.lex", 0x1900000}, {"game\\E_S.lex", 0x1900400}, {"game\\down_L.lex", 0x1900800},
    {"game\\down_s.lex", 0x1900c00}, {"game\\on.lex", 0x1901000}, {"game\\off.lex", 0x1901400},
    {"game\\NewYama.lex", 0x1901800},
    {"game\\Ptern.lex", 0x1902800}, {"game\\Etern.lex", 0x1903800}, {"game\\P1tern.lex", 0x1904800},
    {"game\\P2tern.lex", 0x1905800}, {"game\\Pwin.lex", 0x1906800}, {"game\\Ewin.lex", 0x1907800},
    {"game\\P1win.lex", 0x1908800}, {"game\\P2win.lex", 0x1909800}, {"game\\dlow.lex", 0x190a800},
    {"game\\move.lex", 0x190b800}, {"game\\set.lex", 0x190c800}, {"game\\event.lex", 0x190d800},
    {"game\\battle.lex", 0x190e800}, {"game\\adjust.lex", 0x190f800}, {"game\\block.lex", 0x1910800},
    {"game\\NewYama1P.lex", 0x1911800}, {"game\\NewYama2P.lex", 0x1915800},
    {"game\\HPbar.lex", 0x1919800}, {"game\\dlow2.lex", 0x191a800}, {"game\\move2.lex", 0x191b800},
    {"game\\set2.lex", 0x191c800}, {"game\\event2.lex", 0x191d800}, {"game\\battle2.lex", 0x191e800},
    {"game\\adjust2.lex", 0x191f800}, {"game\\block2.lex", 0x1920800}, {"game\\tern.lex", 0x1921800},
    {"game\\phase1.lex", 0x1922800}, {"game\\phase2.lex", 0x1923800}, {"game\\phase3.lex", 0x1924800},
    {"game\\phase4.lex", 0x1925800}, {"game\\phase5.lex", 0x1926800}, {"game\\phase6.lex", 0x1927800},
    {"game\\phase7.lex", 0x1928800}, {"game\\up_R.lex", 0x1929800},
    {"game\\up_L.lex", 0x192b000}, {"game\\up_LR.bin", 0x1939800}, {"game\\yama.ztx", 0x1983400},
    {"game\\HPbar.ztx", 0x1985400}, {"game\\mat_mojiJ.lex", 0x1996000}, {"game\\mat_mojiJ.ztx", 0x199a000},
    {"deckmake\\battlewin1.lex", 0x1930000}, {"deckmake\\battlewin2.lex", 0x1931800},
    {"deckmake\\battlewin3.lex", 0x1933000}, {"deckmake\\battlewin4.lex", 0x1934800},
    {"deckmake\\battlewin5.lex", 0x1936000}, {"deckmake\\battlewin.bin", 0x1937800},
    {"game\\pop1.lex", 0x1940000}, {"game\\pop2.lex", 0x1944000}, {"game\\pop.ztx", 0x1949000},
    {"game\\NewPop1P.lex", 0x19a8000}, {"game\\NewPop2P.lex", 0x19ac000}, {"game\\NewPop.ztx", 0x19b0000},
    {"game\\victory1.lex", 0x1950000}, {"game\\victory2.lex", 0x1950510}, {"game\\victory3.lex", 0x1950a20},
    {"game\\victory4.lex", 0x1950f30}, {"game\\victory5.lex", 0x1951440}, {"game\\victory6.lex", 0x1951950},
    {"game\\victory7.lex", 0x1951e60}, {"game\\NewLost1.lex", 0x1952370}, {"game\\NewLost2.lex", 0x1952880},
    {"game\\victory.bin", 0x1952d90},
    {"game\\NewLost1.ztx", 0x1960000}, {"game\\NewLost2.ztx", 0x1963680}, {"game\\NewLost3.ztx", 0x1966d00},
    {"effect\\effect0.lex", 0x1a00000}, {"effect\\effect1.lex", 0x1a00800}, {"effect\\atac_a.bin", 0x1a01000},
    {"effect\\atac_b.bin", 0x1a14000}, {"effect\\bom.bin", 0x1a28000}, {"effect\\flas.bin", 0x1a40000},
    {"effect\\misl.bin", 0x1a67000}, {"effect\\rang.bin", 0x1a85000}, {"effect\\shot.bin", 0x1aa0000},
    {"effect\\zan.bin", 0x1bd8000}, {"effect\\atac_c.bin", 0x1bf0000}, {"effect\\atac_d.bin", 0x1c04000},
};
// clang-format on

// The bytes a match file may fill: up to the next thing kept in the arena.
u32 match_room(ps2addr address) {
  // The starting limit covers things outside this table; the loop can only lower it.
  u32 room = card_match_room(address);
  // The whole table is scanned because its rows are not sorted by address. For E_L.lex at
  // 0x1900000 the nearest higher row is 0x1900400, which leaves at most 0x400 bytes.
  for (const MatchFile &f : match_files)
    if (f.address > address && f.address - address < room) room = f.address - address;
  return room;
}

// Phases 0-6 form the turn of player index 0 and 7-13 that of index 1, so a kind of phase has two
// numbers seven apart.
bool battle_phase(u16 phase) { return phase == 5 || phase == 12; }
bool move_phase(u16 phase) { return phase == 1 || phase == 8; }

bool either_situation_area(const CardGameState *st, s16 card) { return CardPlayCntAllOpe(st, card) > 0; }

bool is_cpu(const CardGameState *st, s32 player) { return card_is_cpu(st, player); }

// Whether the own standby area holds a card the test accepts.
template <typename Test>
bool standby_holds(CardGameState *st, const PlayerBoard &b, Test test) {
  // Only entry 0 of a slot is looked at; a negative card number marks a slot to skip. The record
  // goes to the test unchecked, so a test that reads it has to handle null itself.
  for (const CardSlot &slot : b.standby) {
    const s16 id = slot.entry[0].card;
    if (id < 0) continue;
    const CardRecord *c = card_record(st, id);
    if (test(c)) return true;
  }
  return false;
}

// The situation cards that keep a Move phase going while cards could still
// come forward; true when one of them did.
bool move_blocked(CardGameState *st, s32 player) {
  const PlayerBoard &own = st->board[player];
  // With the battlefield full no card could come forward, so none of the rules below may hold up
  // the end of the phase.
  if (CardPlayBattleCnt(&own) >= CARD_SLOTS) return false;
  struct Rule {
    s16 card;
    bool (*fits)(const CardRecord *);
  };
  // Each row pairs a situation card with the standby cards it concerns: 146 accepts any card, 145
  // those with the Zovuru type bit, 147 battle cards with type bit 0x02.
  static const Rule rules[] = {
      {146, [](const CardRecord *) { return true; }},
      {145, [](const CardRecord *c) { return c && (c->typeFlags & TYPE_ZOVURU); }},
      {147, [](const CardRecord *c) { return c && c->kind == CARD_KIND_BATTLE && (c->typeFlags & TYPE_BLOCKED_BY_147); }},
  };
  bool blocked = false;
  // The loop does not stop at the first hit: each rule that applies posts its own message and
  // sound, and one is enough to block.
  for (const Rule &r : rules) {
    if (!either_situation_area(st, r.card) || !standby_holds(st, own, r.fits)) continue;
    CGPSetErrorMessPlus(player, st, MESS_STILL_PLAYABLE, r.card);
    card_sound(SE_REFUSED);
    blocked = true;
  }
  return blocked;
}

void mirror_pads(CardGameState *st) {
  // Swaps up with down and left with right in place for both players, leaving other buttons alone:
  // Up with Circle becomes Down with Circle. A second call on the same frame's words would swap
  // them back, so CardGameProc does it once, before anything reads the pads.
  for (auto &words : st->pad)
    for (s32 w = CARD_PAD_HELD; w <= CARD_PAD_REPEAT; ++w) {
      u16 &v = words[w];
      const u16 keep = v & (u16)~(CARD_PAD_UP | CARD_PAD_DOWN | CARD_PAD_LEFT | CARD_PAD_RIGHT);
      v = keep | (v & CARD_PAD_UP ? CARD_PAD_DOWN : 0) | (v & CARD_PAD_DOWN ? CARD_PAD_UP : 0) |
          (v & CARD_PAD_LEFT ? CARD_PAD_RIGHT : 0) | (v & CARD_PAD_RIGHT ? CARD_PAD_LEFT : 0);
    }
}

void ask_end(CardGameState *st) {
  // Despite the name, a nonzero answer from CGPChkFaseLock means the phase may be ended. On
  // refusal gameState is left as it was, so a request from the in-game menu stays in the menu.
  if (CGPChkFaseLock(st)) {
    st->gameState = CARD_GAME_CONFIRM_END;
    card_sound(SE_CONFIRM);
  } else {
    card_sound(SE_REFUSED);
  }
}

void run_phase(CardGameState *st, CardList *list) {
  PlayerBoard *b1 = &st->board[0], *b2 = &st->board[1];
  // The command phases take the commanding player first and then the two CPU flags in the order
  // own, other. Phases 2 and 4 belong to the same turn but go to players 0 and 1, so the flags are
  // swapped between them.
  const s32 cpu1 = is_cpu(st, 0) ? 1 : 0, cpu2 = is_cpu(st, 1) ? 1 : 0;
  switch (st->phase) {
    case 0: CGPDrawFaseProc(0, st, b1, b2); break;
    case 1: cpu1 ? CardEnemyMove(0, st) : CGPMoveFaseProc(0, st, b1); break;
    case 2: CGPCommFaseSub(0, st, cpu1, cpu2); break;
    case 3: cpu1 ? CardEnemySet(0, st) : CGPSetFaseProc(0, st, b1); break;
    case 4: CGPCommFaseSub(1, st, cpu2, cpu1); break;
    case 5: CGPBattleFaseProc(0, st); break;
    case 6: CGPEndFaseProc(0, st, list); break;
    case 7: CGPDrawFaseProc(1, st, b2, b1); break;
    case 8: cpu2 ? CardEnemyMove(1, st) : CGPMoveFaseProc(1, st, b2); break;
    case 9: CGPCommFaseSub(1, st, cpu2, cpu1); break;
    case 10: cpu2 ? CardEnemySet(1, st) : CGPSetFaseProc(1, st, b2); break;
    case 11: CGPCommFaseSub(0, st, cpu1, cpu2); break;
    case 12: CGPBattleFaseProc(1, st); break;
    case 13: CGPEndFaseProc(1, st, list); break;
    default: break;
  }
}

void confirm_end(CardGameState *st, u16 pressed, s32 actor) {
  CGPDispErrorMess(-1, MESS_END_PHASE);
  // Cross is tested first, so pressing both buttons together cancels. With neither pressed the
  // state stays and the question is shown again next frame.
  if (pressed & CARD_PAD_CROSS) {
    st->gameState = CARD_GAME_PLAYING;
    card_sound(SE_CANCEL);
    return;
  }
  if (!(pressed & CARD_PAD_CIRCLE)) return;
  card_sound(SE_CONFIRM);
  // A Move phase returns to play either way; only an unblocked one advances. When move_blocked
  // objects, the player is left in the same phase to bring the card forward.
  if (move_phase(st->phase)) {
    const bool blocked = move_blocked(st, actor);
    st->gameState = CARD_GAME_PLAYING;
    if (!blocked) CGPNextTurnSub(st);
    return;
  }
  // These calls name the player whose turn contains the phase, not the one who was acting in it:
  // phase 4 is acted by index 1 but passes index 0. They have to come before CGPNextTurnSub, which
  // changes the phase they test.
  if (st->phase == 4) CGPCommFaseEndSub(0, &st->board[0], st);
  if (st->phase == 11) CGPCommFaseEndSub(1, &st->board[1], st);
  st->gameState = CARD_GAME_PLAYING;
  CGPNextTurnSub(st);
}

// The result banner while the game is over; the winner, or `otherwise`.
s32 result_screen(CardGameState *st, s32 context, s32 otherwise) {
  const bool two_player = st->gameMode == CARD_MODE_2P;
  // An empty deck makes the other player the winner, so player 2's gives 1 and player 1's gives 2.
  // The banner number also depends on the mode: 1 or 2 with two players, 0 or -1 otherwise.
  switch (st->gameState) {
    case CARD_GAME_2P_DECK_OUT: CaedGameWinMode(two_player ? 1 : 0, st, context); return 1;
    case CARD_GAME_1P_DECK_OUT: CaedGameWinMode(two_player ? 2 : -1, st, context); return 2;
    default: CaedGameWinMode(3, st, context); return otherwise;
  }
}

// The rules' part of a frame; its result.
s32 play_frame(CardGameState *st, CardList *list, s32 context, s32 actor, u16 pressed) {
  // An information message stops everything below it, the banner countdown included, until the
  // player it is addressed to presses a face button. The mask keeps the pad index at 0 or 1.
  if (st->infoMode) {
    if (st->pad[st->infoPlayer & 1][CARD_PAD_PRESSED] & CARD_PAD_FACE) {
      card_sound(SE_CONFIRM);
      st->infoMode = 0;
      st->flags &= (u16)~CARD_FLAG_CARD_MESSAGE;
    }
    return 0;
  }
  if (st->bannerPhase) {
    // The frame that brings the timer to zero also clears the banner but still returns, so a timer
    // of 45 holds the rules for 45 frames and the phase handler runs on the 46th.
    if (st->bannerTimer) --st->bannerTimer;
    if (!st->bannerTimer) {
      st->bannerPhase = 0;
      st->titleMess = nullptr;
    }
    return 0;
  }
  const u16 gs = st->gameState;
  // The decks are checked in every state that is not already an ending, so an open menu or
  // confirmation gives way to the result.
  if (gs != CARD_GAME_2P_DECK_OUT && gs != CARD_GAME_1P_DECK_OUT && gs != CARD_GAME_ENDED) {
    // Player 2's deck first: when both run out together player 1 wins.
    const bool out2 = CardPlayYamaCnt(&st->board[1]) == 0, out1 = CardPlayYamaCnt(&st->board[0]) == 0;
    if (out2 || out1) {
      st->subStep = 0;
      st->gameState = out2 ? CARD_GAME_2P_DECK_OUT : CARD_GAME_1P_DECK_OUT;
      // A Battle phase shows the result at once. Other phases go on to the HP refresh, and the
      // switch below, which reads gameState afresh, shows it in the same frame.
      if (battle_phase(st->phase)) return result_screen(st, context, 0);
    }
  }
  if (!battle_phase(st->phase)) CGPRefreshFieldHP(st);
  switch (st->gameState) {
    case CARD_GAME_PLAYING:
      // Ending may be asked for here, yet run_phase below still runs once more this frame. Start
      // is handled after Square, so with both pressed the menu replaces the confirmation.
      if (pressed & CARD_PAD_SQUARE) ask_end(st);
      // Either player may open the menu, not just the acting one. Pad 0 is tested first and the
      // break gives it the menu when both press Start.
      for (u8 p = 0; p < 2; ++p) {
        if (!(st->pad[p][CARD_PAD_PRESSED] & CARD_PAD_START)) continue;
        st->gameState = CARD_GAME_MENU;
        st->helpPlayer = p;
        st->menuCursor = 0;
        st->optionCursor = -1;
        card_sound(SE_CONFIRM);
        pc_log("cardgame: in-game menu of player %d", p + 1);
        break;
      }
      run_phase(st, list);
      return 0;
    case CARD_GAME_CONFIRM_END: confirm_end(st, pressed, actor); return 0;
    case CARD_GAME_2P_DECK_OUT:
    case CARD_GAME_1P_DECK_OUT:
    case CARD_GAME_ENDED: return result_screen(st, context, 0);
    case CARD_GAME_MENU: {
      const s32 r = NewCMPGameModeExit(st->helpPlayer, st, context);
      // A negative result closes the menu; a positive one asks to end the phase under the same
      // check as Square; zero keeps the menu open.
      if (r < 0) st->gameState = CARD_GAME_PLAYING;
      if (r > 0) ask_end(st);
      return 0;
    }
    default: return 0;
  }
}

// The mat's half turn: a press of L2 starts one outside the Battle phases.
void turn_mat(CardGameState *st, u16 pressed, bool frozen) {
  CardView &v = st->view;
  // A frozen frame cannot start a turn, but one already under way continues below. A press during
  // a turn is ignored.
  if (!frozen && (pressed & CARD_PAD_L2)) {
    if (battle_phase(st->phase)) {
      card_sound(SE_REFUSED);
    } else if (!v.turnFrames) {
      // The side flips as the turn starts, so directions are mirrored from the next frame, not
      // from the end of the animation.
      v.viewSide = v.viewSide ? 0 : 1;
      v.turnFrames = CARD_TURN_FRAMES;
    }
  }
  if (v.turnFrames) {
    v.turnAngle += TURN_STEP;
    // The last step sets the exact angle. This brings a turn from 180 to 360 degrees back to 0 and
    // keeps rounding errors from adding up over a match.
    if (--v.turnFrames == 0) v.turnAngle = v.viewSide ? 180.0f * DEG : 0.0f;
  }
}

// Leaves turnAngle and viewSide alone, so a new phase keeps the side the mat is facing.
void reset_view(CardView &v) {
  v.tiltAngle = TILT;
  v.depthOffset = DEPTH;
}

}  // namespace

// The bound keeps the shift to bits the mask defines; phases 12 and 13 fall to player index 1.
s32 card_acting_player(u16 phase) { return phase < 12 && (PLAYER1_PHASES >> phase & 1) ? 0 : 1; }

s32 card_hidden_hands(const CardGameState *st) {
  if (st->flags & CARD_FLAG_REVEAL || either_situation_area(st, CARD_REVEAL)) return 0;
  const u16 ph = st->phase;
  auto one_of = [ph](std::initializer_list<u16> phases) {
    for (u16 p : phases)
      if (p == ph) return true;
    return false;
  };
  // Past step 9 of a command phase the commanding player's own hand is hidden as well. With two
  // humans, phase 4 at step 3 gives 1 (only player 1's hand hidden), and at step 10 it gives 3.
  const bool late = st->step > 9;
  const bool p1 = is_cpu(st, 0) || one_of({4, 7, 8, 9, 10, 12, 13}) || (one_of({2, 11}) && late);
  const bool p2 = is_cpu(st, 1) || one_of({0, 1, 2, 3, 5, 6, 11}) || (one_of({4, 9}) && late);
  return (p1 ? 1 : 0) | (p2 ? 2 : 0);
}

ZglMatrix card_mat_transform(const CardView &v) {
  ZglMatrix m;
  zglMatrixUnit(&m);
  // Tilt, depth and turn go into one matrix in this order. Matrix products do not commute, so
  // swapping the steps would move the mat along or around different axes.
  zglMatrixRotX(&m, &m, v.tiltAngle + v.matSpinAngle);
  const ZglVector depth = {0.0f, 0.0f, v.depthOffset, 1.0f};
  zglMatrixTrans(&m, &m, &depth);
  zglMatrixRotZ(&m, &m, v.turnAngle);
  return m;
}

ps2addr card_match_file(const char *name) {
  for (const MatchFile &f : match_files)
    if (strcmp(f.name, name) == 0) return f.address;
  return 0;
}

extern "C" {

void CardGameInit(CardGameState *state) {
  // Assigns the whole flags word, so bits set before this call are lost. Triangle held on the
  // first pad at set-up leaves the hands face up for the match.
  state->flags = state->pad[0][CARD_PAD_HELD] & CARD_PAD_TRIANGLE ? CARD_FLAG_REVEAL : 0;
  // bannerPhase holds the phase plus one, because zero means that no banner is up; 1 announces
  // phase 0.
  state->bannerPhase = 1;
  state->bannerTimer = CARD_BANNER_FRAMES;
  state->turn = state->phase = state->step = state->subStep = state->gameState = 0;
  state->battleSkip = state->battleSkip2 = 0;
  state->commandRunning = state->cpuStep = 0;
  state->cpuCount = 0;
  state->matSpinDir = 0;
  state->effectCount = 0;
  state->infoMode = state->infoNo = state->infoPlayer = 0;
  state->infoCard = CARD_NONE;
  state->titleMess = state->permMess = nullptr;
  for (CardEffect &e : state->effects) e.player = e.kind = e.stage = e.timer = 0;
  state->helpPage = HelpPageList[0];
  for (auto &list : state->commandWork)
    for (CardCommand &c : list) c = {CARD_NONE, 0, 0, 0};
  card_command_new_match();
  CardCursorPassive(&state->cursor);
  state->cursor.junkBrowse[0] = state->cursor.junkBrowse[1] = CARD_JUNK_OFF;
  state->operationMess = OLMessTbl[0];
  CardView &v = state->view;
  reset_view(v);
  v.turnAngle = 0.0f;
  v.turnFrames = v.tiltFrames = 0;
  v.viewSide = 0;
  for (s32 i = 0; i < CARD_BACKDROPS; ++i)
    state->backdrop[i].shown = (i >= CARD_BACK_MAT_1P && i <= CARD_BACK_LETTERS_2P) || i == CARD_BACK_BG;
  // Each read is limited by match_room so that a long file cannot run into the next one. A failed
  // read counts as 0 bytes and is still reported to card_effect_file_read, and the set-up goes on.
  for (const MatchFile &f : match_files) {
    s32 bytes = 0;
    if (card_fread(f.address, f.name, match_room(f.address), &bytes) < 0) bytes = 0;
    card_effect_file_read(f.name, bytes);
  }
}

s32 CardGameProc(s32 displayOnly, CardList *list, CardGameState *state, s32 context) {
  // Has to precede the read of `pressed` below, or the acting player's directions would not match
  // the turned mat.
  if (state->view.viewSide) mirror_pads(state);
  // Actor and buttons are taken before play_frame, which may advance the phase; the rest of this
  // frame keeps using the player who was acting when it began.
  const s32 actor = card_acting_player(state->phase);
  const u16 pressed = state->pad[actor][CARD_PAD_PRESSED];
  // A nonzero displayOnly comes back unchanged; otherwise the rules' result replaces it.
  s32 result = displayOnly;
  if (!displayOnly) {
    ZglMatrix m = card_screen_at(0.0f, 1.95f, 0.1f);
    const ZglVector k = {1.0f, 0.85f, 1.0f, 1.0f};
    zglMatrixScale(&m, &m, &k);
    card_plate(PHASE_MODEL, PHASE_TEXTURE, m, actor == 0 ? &Player1Color : &Player2Color);
    result = play_frame(state, list, context, actor, pressed);
  }
  turn_mat(state, pressed, displayOnly != 0);
  const ZglMatrix mat = card_mat_transform(state->view), turned = card_board_turned(mat);
  CardBackdrop *b = state->backdrop;
  b[CARD_BACK_MAT_1P].place = b[CARD_BACK_LETTERS_1P].place = mat;
  b[CARD_BACK_MAT_2P].place = b[CARD_BACK_LETTERS_2P].place = turned;
  card_board_draw(state, &mat, card_hidden_hands(state));
  return result;
}

void CGPNextTurnSub(CardGameState *state) {
  state->plateState = 0;
  // The phase advances first because the banner, messages and help page below are looked up by its
  // new value. From phase 13 it wraps to 0 and the turn count rises by one.
  if (++state->phase > CARD_LAST_PHASE) {
    state->phase = 0;
    ++state->turn;
    card_sound(CARD_SE_TURN);
  } else {
    card_sound(state->phase == 7 ? CARD_SE_TURN : CARD_SE_PHASE);
  }
  // The title list is indexed like bannerPhase, by phase plus one, while the operation messages
  // and help pages use the phase itself. In phase 3 that is title 4 and help page 3.
  state->bannerPhase = (u16)(state->phase + 1);
  state->bannerTimer = CARD_BANNER_FRAMES;
  state->step = state->subStep = state->cpuStep = 0;
  state->cpuCount = 0;
  CardCursor &c = state->cursor;
  CardCursorPassive(&c);
  c.junkBrowse[0] = c.junkBrowse[1] = CARD_JUNK_OFF;
  state->operationMess = OLMessTbl[state->phase];
  state->titleMess = CardPlayTMessList[state->phase + 1];
  state->helpPage = HelpPageList[state->phase];
  reset_view(state->view);
  state->matSpinDir = 0;
}

s32 CGPChkFaseLock(CardGameState *state) {
  const u16 ph = state->phase;
  // Answers 1 when ending is allowed. Move phases allow it at any step, command and Set phases
  // only below step 3: a human in phase 3 may end at step 2 but not at step 3. Draw, Battle and
  // End phases refuse, and so does a phase the CPU is acting in.
  if (ph > CARD_LAST_PHASE) return 1;
  const bool human1 = !is_cpu(state, 0), human2 = !is_cpu(state, 1);
  switch (ph) {
    case 1: return human1 ? 1 : 0;
    case 8: return human2 ? 1 : 0;
    case 2:
    case 3:
    case 11: return human1 && state->step < 3 ? 1 : 0;
    case 4:
    case 9:
    case 10: return human2 && state->step < 3 ? 1 : 0;
    default: return 0;
  }
}

void CGPRotStageSub(CardGameState *state, s32 player) {
  CardView &v = state->view;
  if (!state->saveArea || !(state->saveArea->cardFlags & CARD_FLAG_AUTO_SPIN)) return;
  // Does nothing when the mat already faces the player or is still turning, so repeated calls do
  // not restart it. Otherwise it sets up the same half turn as L2, and turn_mat carries it out
  // frame by frame.
  if (state->gameMode != CARD_MODE_2P || v.viewSide == player || v.turnFrames) return;
  v.viewSide = (u8)player;
  v.turnFrames = CARD_TURN_FRAMES;
}

}  // extern "C"
