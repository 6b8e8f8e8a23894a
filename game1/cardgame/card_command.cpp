/*
 * Runs a card's command over as many frames as it needs, one call a frame, and keeps commands
 * waiting for a later phase. CardPlayCommandPlay finds the row of a command number and run carries
 * out its shape, giving 0 while work remains and 1 at the end. The step is in state->subStep,
 * while counters and the chosen cell are in one engine object shared by both players, so one
 * command is in progress at a time. queue fills a free record of state->commandWork; the execute
 * functions later find it by phase and run it the same way.
 */
#include "game1/cardgame/card_command.h"

#include <cstring>

#include "game1/cardgame/card_cpu.h"
#include "game1/cardgame/card_game.h"
#include "game1/cardgame/card_mess.h"
#include "game1/cardgame/card_rules.h"
#include "game1/cardgame/card_select_view.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

// Indexed by card id, giving a command number: card 82 starts command 19 and card 102 starts 40,
// because 39 is not used here.
PC_OVL_DATA(10) s16 CardCommandPlay[CARD_IDS] = {
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // 0-9
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // 10-19
     0,  0,  0,  2, 58,  0,  0,  0,  0,  0,  // 20-29
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // 30-39
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // 40-49
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // 50-59
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // 60-69
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // 70-79
     0,  0, 19, 20, 21, 22, 23, 24, 25, 26,  // 80-89
    27, 28, 29, 30, 31, 32, 33, 34, 35, 36,  // 90-99
    37, 38, 40, 41, 42, 43, 44, 45, 46, 47,  // 100-109
    48, 49, 50, 51, 52, 53, 54, 55, 56, 57,  // 110-119
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // 120-129
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // 130-139
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // 140-149
};

// The rows themselves, one per command number, are the catalogue's
// (card_catalogue.cpp).

namespace {

using Row = CardCommandRow;

// What the running command keeps from frame to frame; zeroed when one
// starts.
struct Scratch {
  // Units still to run in a counted command; it can end at -1 when atLeastOne forces a unit.
  s32 count;
  // Units already run, or cards already taken from a list.
  s32 units;
  // Calls since the last counted unit.
  s32 calls;
  // Offset within the shown entries of a list, not the index in the pile.
  s32 position;
  // The cell chosen in step 1 of a mat pick, compared with the board again in step 2.
  CursorPick pick;
};

// player, command, arg and index identify the command in progress; a call that differs in one of
// them counts as a new start.
struct Engine {
  const CardCommandRow *rows = CardCommandRows;
  bool busy = false;
  s32 player = 0, command = 0, arg = 0, index = 0;
  Scratch scratch{};
  // Indexed by command number alone, so both players share a position, and it outlives the scratch
  // reset.
  s16 kept[CARD_COMMAND_NUMBERS] = {};  // list positions carried between uses
  bool told_full = false, told_number = false;
};
Engine e;

// Masks first, so the result is 0 or 1 and can index the boards.
s32 other(s32 player) { return (player & 1) ^ 1; }
u16 pressed(const CardGameState *st, s32 player) {
  return st->pad[player & 1][CARD_PAD_PRESSED] | st->pad[player & 1][CARD_PAD_PRESSED2];
}

// The two players' phases mirror each other: own battle is 5 for player 0 and 12 for player 1, and
// the opponent's adjust phase is one's own with 6 and 13 swapped. player must already be 0 or 1.
s32 due_phase(const CardGameState *st, s32 player, u8 due) {
  switch (due) {
    case CARD_DUE_OWN_BATTLE: return player ? 12 : 5;
    case CARD_DUE_OWN_ADJUST: return player ? 13 : 6;
    case CARD_DUE_OPPONENT_ADJUST: return player ? 6 : 13;
    default: return st->phase;
  }
}

void queue(s32 player, CardGameState *st, const Row &r, s32 arg) {
  CardCommand *c = CPCSearchCommWk(player, st);
  if (!c) {
    // The game drops it; say so once a match so a lost card text shows.
    if (!e.told_full) pc_log("cardgame: player %d's pending commands are full: command %d is lost", player + 1, r.queues);
    e.told_full = true;
    return;
  }
  // Writing the phase claims the record, since CPCSearchCommWk treats CARD_NONE there as free.
  c->phase = (s16)due_phase(st, player, r.due);
  c->command = r.queues;
  // ARG and FIXED write only arg; index keeps what the record held, which is CARD_NONE after
  // run_pending has freed it.
  switch (r.queueArgs) {
    case CARD_QUEUE_ARG: c->arg = (s16)arg; break;
    case CARD_QUEUE_FIXED: c->arg = r.fixedArg; break;
    case CARD_QUEUE_CLEAR: c->arg = c->index = CARD_NONE; break;
    default: break;
  }
}

void apply(const Row &r, s32 player, CardGameState *st, s32 arg, s32 index, const CursorPick *pick) {
  if (r.effect) r.effect(player, st, arg, index, pick);
}

void announce(const Row &r, s32 player, CardGameState *st, s32 arg) {
  // CARD_SHOW_ARG is itself negative, so it has to be replaced by arg before the sign test. A
  // negative arg then shows no message either.
  const s32 card = r.shows == CARD_SHOW_ARG ? arg : r.shows;
  if (card < 0) return;
  const s32 to = r.to == CARD_TO_OPPONENT ? other(player) : r.to == CARD_TO_ARG ? arg : player;
  CGPSetErrorMessPlus(to, st, 36, card);
}

// ---- Picks on the mat ----

// Area codes of a pick's targets, standby areas first.
struct Target {
  u8 bit;
  bool own;
  bool standby, situation;
};
constexpr Target TARGETS[] = {
    {CARD_PICK_OWN_STANDBY, true, true, false},    {CARD_PICK_OPP_STANDBY, false, true, false},
    {CARD_PICK_OWN_BATTLE, true, false, false},    {CARD_PICK_OPP_BATTLE, false, false, false},
    {CARD_PICK_OWN_SITUATION, true, false, true}, {CARD_PICK_OPP_SITUATION, false, false, true},
};

s32 area_of(const Target &t, s32 player) {
  const CardAreas a = card_areas(t.own ? player : other(player));
  return t.standby ? a.standby : t.situation ? a.situation : a.battle;
}

// The cell (area, index) as the board holds it now; area -1 when it is
// no target of `r`.
CursorPick cell(const Row &r, s32 player, const CardGameState *st, s32 area, s32 index) {
  // Starts as no target: the early returns leave area and card at CARD_NONE, which valid turns
  // down.
  CursorPick p = {CARD_NONE, (s16)index, CARD_NONE, CARD_NONE};
  if (index < 0 || index >= CARD_SLOTS) return p;
  for (const Target &t : TARGETS) {
    // The row must allow this kind of area, and the code must match it as seen from the acting
    // player, even when the opponent moves the cursor.
    if (!(r.areas & t.bit) || area_of(t, player) != area) continue;
    const PlayerBoard &b = st->board[t.own ? player & 1 : other(player)];
    p.area = (s16)area;
    if (t.situation) {
      p.card = b.situation[index];
    } else {
      const CardSlot &s = t.standby ? b.standby[index] : b.battle[index];
      p.card = s.entry[0].card;
      p.card2 = s.entry[1].card;
    }
    return p;
  }
  return p;
}

bool valid(const Row &r, s32 player, CardGameState *st, const CursorPick &p) {
  // The area and card tests come first, so a row's accepts rule is asked only about an occupied
  // cell.
  return p.area >= 0 && p.card >= 0 && (!r.accepts || r.accepts(player, st, p));
}

// Marks every valid cell selectable; how many there were.
s32 activate(const Row &r, s32 player, CardGameState *st) {
  s32 n = 0;
  for (const Target &t : TARGETS) {
    if (!(r.areas & t.bit)) continue;
    for (s32 i = 0; i < CARD_SLOTS; ++i) {
      const CursorPick p = cell(r, player, st, area_of(t, player), i);
      if (!valid(r, player, st, p)) continue;
      CardCursorActive(&st->cursor, &p, 1);
      ++n;
    }
  }
  return n;
}

// Steps: 0 marks the targets, 1 moves the cursor and takes a choice, 2 checks the choice again and
// applies it, 3 ends the command one call after a confirmed effect. Targets and effect are
// reckoned from player, while pad and cursor belong to chooser.
s32 run_pick(const Row &r, s32 player, CardGameState *st, s32 arg, s32 index) {
  const s32 chooser = r.opponentChooses ? other(player) : player & 1;
  Scratch &w = e.scratch;
  switch (st->subStep) {
    case 0: {
      CardCursorPassive(&st->cursor);
      CGPSetPermanentMess(st, r.prompt);
      const s32 targets = activate(r, player, st);
      // Clears the cursor marks again before leaving, and returns before announce, so a pick
      // without targets shows no message 36.
      if (!targets && r.needsTarget) {
        CardCursorPassive(&st->cursor);
        return 1;
      }
      announce(r, player, st, arg);
      st->subStep = 1;
      return 0;
    }
    case 1: {
      // Set on each frame of this step; the exits hand the cursor back by writing CARD_NONE.
      if (r.opponentChooses) st->cursor.cursorOwner = (s16)chooser;
      CGPCursorMove(chooser, st);
      CursorPick at{};
      CGPCursor2Pos(&at, st);
      const u16 p = pressed(st, chooser);
      // Circle is tested first, then the way out, then cross. A row may use cross as its way out,
      // so that test has to come before the refusal sound.
      if (p & CARD_PAD_CIRCLE) {
        w.pick = cell(r, player, st, at.area, at.index);
        if (valid(r, player, st, w.pick)) {
          card_sound(CARD_SE_CONFIRM);
          st->subStep = 2;
        } else {
          card_sound(CARD_SE_REFUSED);
        }
      } else if (r.wayOut && p & r.wayOut) {
        CardCursorPassive(&st->cursor);
        card_sound(CARD_SE_CANCEL);
        if (r.opponentChooses) st->cursor.cursorOwner = CARD_NONE;
        return 1;
      } else if (p & CARD_PAD_CROSS && !r.confirm24) {
        card_sound(CARD_SE_REFUSED);  // an event card's pick cannot be taken back
      }
      return 0;
    }
    case 2: {
      // The board may have changed since the cell was chosen.
      const CursorPick now = cell(r, player, st, w.pick.area, w.pick.index);
      // The slot must still hold the same first card and still pass the row's rule; otherwise the
      // command ends without effect.
      const bool same = now.card == w.pick.card && valid(r, player, st, now);
      // Without confirm24 the effect runs here, one call after the choice. With it, message 24 is
      // put up on each call until circle applies the effect or cross goes back to step 1.
      if (!r.confirm24 || !same) {
        if (same) apply(r, player, st, arg, index, &now);
        CardCursorPassive(&st->cursor);
        if (r.opponentChooses) st->cursor.cursorOwner = CARD_NONE;
        return 1;
      }
      CGPDispErrorMess(chooser, 24);
      const u16 p = pressed(st, chooser);
      if (p & CARD_PAD_CIRCLE) {
        card_sound(CARD_SE_CONFIRM);
        apply(r, player, st, arg, index, &now);
        CardCursorPassive(&st->cursor);
        st->subStep = 3;
      } else if (p & CARD_PAD_CROSS) {
        card_sound(CARD_SE_CANCEL);
        st->subStep = 1;
      }
      return 0;
    }
    default:
      if (r.opponentChooses) st->cursor.cursorOwner = CARD_NONE;
      return 1;
  }
}

// ---- Picks from a pile ----

struct Pile {
  const s16 *cards;
  s32 first, n;  // the shown entries
};

// A pile ends at its first negative entry, or at CARD_PILE. The top of the deck is at the end, so
// a deck of 12 gives first 7 and n 5, showing entries 7 to 11.
Pile pile_of(const Row &r, CardGameState *st, s32 owner) {
  PlayerBoard &b = st->board[owner & 1];
  const s16 *p = r.list == CARD_LIST_DECK ? b.deck : r.list == CARD_LIST_JUNK ? b.junk : b.hand;
  s32 count = 0;
  while (count < CARD_PILE && p[count] >= 0) ++count;
  if (r.list != CARD_LIST_DECK) return {p, 0, count};
  const s32 n = count < CARD_DECK_LIST ? count : CARD_DECK_LIST;
  return {p, count - n, n};
}

void show(const Row &r, CardGameState *st, s32 owner, s32 position) {
  PlayerBoard *b = &st->board[owner & 1];
  switch (r.list) {
    case CARD_LIST_DECK: CGCPYamaDispSub(b, position, CARD_DECK_LIST, st->pad[owner & 1][CARD_PAD_HELD], 0); break;
    case CARD_LIST_JUNK: CGCPJunkDispSub(b, position); break;
    default: CGCPHandDispSub(b, position, owner & 1); break;
  }
}

s32 run_list(const Row &r, s32 command, s32 player, CardGameState *st, s32 arg, s32 index) {
  const s32 chooser = r.opponentChooses ? other(player) : player & 1;
  Scratch &w = e.scratch;
  // Rebuilt on each call, because an effect may have changed the pile since the last one.
  const Pile pile = pile_of(r, st, chooser);
  if (st->subStep == 0) {
    CGPSetPermanentMess(st, r.prompt);
    w.position = r.keepsPosition ? e.kept[command] : 0;
    if (w.position >= pile.n) w.position = pile.n ? pile.n - 1 : 0;
    if (w.position < 0) w.position = 0;
    if (!pile.n && r.needsTarget) return 1;
    st->subStep = 1;
  }
  // Pulls the position back onto the last entry if the pile has shrunk: position 4 with three
  // cards left becomes 2.
  if (w.position >= pile.n) w.position = pile.n ? pile.n - 1 : 0;
  const u16 p = pressed(st, chooser);
  if (p & CARD_PAD_RIGHT && w.position + 1 < pile.n) {
    ++w.position;
    card_sound(CARD_SE_CURSOR);
  } else if (p & CARD_PAD_LEFT && w.position > 0) {
    --w.position;
    card_sound(CARD_SE_CURSOR);
  }
  if (r.keepsPosition) e.kept[command] = (s16)w.position;
  if (r.view) r.view(chooser, st, w.position);
  else show(r, st, chooser, w.position);
  if (p & CARD_PAD_CIRCLE) {
    if (!pile.n) return 1;  // nothing to take
    // Turns the shown position into a pile index: first 7 and position 2 give entry 9, which is
    // what accepts and effect receive.
    const s32 at = pile.first + w.position;
    const CursorPick entry = {CARD_NONE, (s16)at, pile.cards[at], CARD_NONE};
    if (entry.card < 0 || (r.accepts && !r.accepts(player, st, entry))) {
      card_sound(CARD_SE_REFUSED);
      return 0;
    }
    card_sound(CARD_SE_CONFIRM);
    apply(r, player, st, arg, index, &entry);
    // One circle press takes one card. With picks 2 the first press returns 0 and the list stays
    // open; picks 0 counts as 1.
    return ++w.units >= (r.picks ? r.picks : 1);
  }
  if (r.wayOut && p & r.wayOut) {
    card_sound(CARD_SE_CANCEL);
    return 1;
  }
  if (p & CARD_PAD_CROSS) card_sound(CARD_SE_REFUSED);
  return 0;
}

// ---- The other shapes ----

s32 run_counted(const Row &r, s32 player, CardGameState *st, s32 arg, s32 index) {
  Scratch &w = e.scratch;
  auto unit = [&] {
    apply(r, player, st, arg, index, nullptr);
    --w.count;
    ++w.units;
  };
  if (st->subStep == 0) {
    w.count = r.countOf ? r.countOf(player, st, arg) : r.count;
    st->subStep = 1;
    if (r.unitAtStart) unit();
    return 0;
  }
  // atLeastOne lets a count of 0 through while no unit has run; after that unit the count is -1
  // and the next call finishes.
  if (w.count < 1 && !(r.atLeastOne && !w.units)) return 1;
  if (++w.calls < (r.apart ? r.apart : 1)) return 0;
  w.calls = 0;
  unit();
  return 0;
}

s32 run(const Row &r, s32 command, s32 player, CardGameState *st, s32 arg, s32 index) {
  // A CPU chooser's answer replaces the whole row, guard and effect included, for as long as it is
  // the one choosing.
  if (r.cpuCard && card_is_cpu(st, r.opponentChooses ? other(player) : player))
    return CardEnemyAnswerCardxx(r.opponentChooses ? other(player) : player & 1, st, r.cpuCard);
  // Asked only in step 0, so a board that changes later does not stop a command already under way.
  if (st->subStep == 0 && r.guard && !r.guard(player, st, arg, index)) return 1;
  switch (r.shape) {
    case CardShape::immediate:
      apply(r, player, st, arg, index, nullptr);
      if (r.queues) queue(player, st, r, arg);
      return 1;
    case CardShape::deferred: queue(player, st, r, arg); return 1;
    case CardShape::announced:
      // The message goes out in the first call and the effect follows in the next.
      if (st->subStep == 0) {
        announce(r, player, st, arg);
        st->subStep = 1;
        return 0;
      }
      apply(r, player, st, arg, index, nullptr);
      return 1;
    case CardShape::counted: return run_counted(r, player, st, arg, index);
    case CardShape::pick: return run_pick(r, player, st, arg, index);
    case CardShape::list: return run_list(r, command, player, st, arg, index);
    case CardShape::steps: return r.steps ? r.steps(player, st, arg, index) : 1;
    default: return 1;
  }
}

}  // namespace

extern "C" {

s32 CardPlayCommandPlay(s32 player, s32 command, CardGameState *state, s32 arg, s32 index) {
  // Returns 1 rather than 0, so a caller waiting for the command to finish is not held up by a bad
  // number.
  if (command < 0 || command >= CARD_COMMAND_NUMBERS) {
    if (!e.told_number) pc_log("cardgame: card command %d does not exist: it does nothing", command);
    e.told_number = true;
    return 1;
  }
  player &= 1;
  // A finished command clears busy, so the same arguments given again start with fresh scratch.
  // subStep is not reset here; run_pending does that for queued commands.
  if (!e.busy || e.player != player || e.command != command || e.arg != arg || e.index != index) {
    e.scratch = {};
    e.busy = true;
    e.player = player;
    e.command = command;
    e.arg = arg;
    e.index = index;
  }
  const s32 done = run(e.rows[command], command, player, state, arg, index);
  if (done) e.busy = false;
  return done;
}

// Returns the record without claiming it: until its phase is written, a second call gives the same
// one.
CardCommand *CPCSearchCommWk(s32 player, CardGameState *state) {
  for (CardCommand &c : state->commandWork[player & 1])
    if (c.phase == CARD_NONE) return &c;
  return nullptr;
}

// Copies one way despite its name; source is left as it was.
void CPCPSwapDSBATTLE(CardSlot *dest, const CardSlot *source) {
  dest->state = source->state;
  dest->anim = source->anim;
  dest->wait = source->wait;
  dest->waitReload = source->waitReload;
  for (s32 k = 0; k < CARD_STACK; ++k) {
    dest->entry[k].atkBonus = source->entry[k].atkBonus;
    dest->entry[k].hp = source->entry[k].hp;
    dest->entry[k].card = source->entry[k].card;
  }
}

}  // extern "C"

s32 card_command_of(const CardGameState *state, s32 card) {
  // The id range is checked before the id is used as an index, and a state without a command table
  // starts nothing.
  if (!state->commandTable || card < 0 || card >= CARD_IDS || !card_record(state, card)) return 0;
  return state->commandTable[card];
}

// The kept list positions and the bad-number flag carry over into the new match.
void card_command_new_match() {
  e.busy = false;
  e.told_full = false;
}

// Only the pointer is kept, so the rows must outlive their use and number CARD_COMMAND_NUMBERS.
void card_command_rows_for_tests(const CardCommandRow *rows) {
  e.rows = rows ? rows : CardCommandRows;
  e.busy = false;
}

namespace {

// One frame of a pending record; freed once its command has finished.
void run_pending(s32 player, CardCommand &c, CardGameState *state) {
  // The record stays claimed while its command runs, so an effect that queues another command gets
  // a different record.
  state->commandRunning = 1;
  if (CardPlayCommandPlay(player, c.command, state, c.arg, c.index)) {
    CGPSetPermanentMess(state, 0);
    // subStep must return to 0 here, or the next command would start in the middle of its steps.
    state->commandRunning = state->subStep = 0;
    c.phase = c.arg = c.index = CARD_NONE;
  }
}

}  // namespace

extern "C" {

// One record is served per call, in the order record 0 of each player, then record 1 of each.
// phase must be a real phase, since CARD_NONE marks free records.
s32 CardPlayCommandExecute(s32 phase, CardGameState *state) {
  for (s32 i = 0; i < CARD_COMMANDS; ++i)
    for (s32 p = 0; p < 2; ++p) {
      CardCommand &c = state->commandWork[p][i];
      if (c.phase != phase) continue;
      run_pending(p, c, state);
      return 1;
    }
  return 1;
}

// The finishing call also returns 0, so a single command lasting three calls gives 0 three times
// and phase on the fourth.
s32 CardPlayCommandBattleExecute(s32 player, s32 phase, CardGameState *state) {
  for (CardCommand &c : state->commandWork[player & 1]) {
    if (c.phase != phase) continue;
    run_pending(player & 1, c, state);
    return 0;
  }
  return phase;
}

// list must hold CARD_COMMANDS records; each comparison adds 1 or 0.
s32 CardPlayCommandCheck(s32 phase, const CardCommand *list) {
  s32 n = 0;
  for (s32 i = 0; i < CARD_COMMANDS; ++i) n += list[i].phase == phase;
  return n;
}

}  // extern "C"
