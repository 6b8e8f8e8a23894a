/*
 * Plays the draw, move and end phases of a turn, each a state machine on st->step that does one
 * step's work a frame. Drawing offers the opening exchange, applies cards that act on the deck and
 * then draws; moving shifts cards between standby area and battlefield; ending heals and ages
 * cards and makes the player discard down to six. The counters in `s` are shared by the phases and
 * live across frames, so a step sets its counter before a later one reads it. CGPNextTurnSub
 * closes a phase.
 */
#include "game1/cardgame/card_phase.h"

#include <initializer_list>

#include "game1/cardgame/card_board.h"
#include "game1/cardgame/card_command.h"
#include "game1/cardgame/card_cond.h"
#include "game1/cardgame/card_cpu.h"
#include "game1/cardgame/card_deck.h"
#include "game1/cardgame/card_game.h"
#include "game1/cardgame/card_mess.h"
#include "game1/cardgame/card_pile.h"
#include "game1/cardgame/card_rules.h"
#include "game1/cardgame/card_turn.h"
#include "platform/console/program.h"

namespace {

constexpr s32 EXCHANGES = 3;
constexpr u16 BANNER_DRAW = 22;
constexpr u8 DRAW_FRAMES = 50, DISCARD_DELAY = 25;
constexpr s32 HAND_KEPT = 6;
constexpr s32 TITLE_TOO_MANY = 43;
constexpr s32 MESS_NOTHING_TO_MOVE = 6, MESS_NOT_FROM_HAND = 11, MESS_CANT_MOVE = 15, MESS_CARD_EFFECT = 36;
constexpr s32 MESS_EXCHANGE_3 = 33, MESS_TOP_CARD = 26, MESS_THROW_AWAY = 25;
// These marks steer the moves as well as showing them: put_down accepts a slot only if it carries
// MARK_DESTINATION. MARK_FIXED shows a card held in place, and pick_up makes the check that
// refuses it.
constexpr s32 MARK_DESTINATION = 1, MARK_SELECTED = 2, MARK_FIXED = 3, MARK_MOVABLE = 4;
constexpr u8 TYPE_ZOVURU = 0x04;
constexpr s32 COMMAND_STRIKE_54 = 77;

// Counters each phase keeps across frames.
struct PhaseState {
  // draws has two uses in one phase: the CardPlayCostCard calls due to card 56 in steps 10 to 13,
  // then the cards still to draw in steps 30 to 32.
  s32 exchanges, draws, selected;
  u8 timer;
  CursorPick source;  // the Move phase's chosen slot
  s32 hand_cursor;    // the Adjust phase's discard
  u8 delay;
};
PC_OVL_BSS(10) PhaseState s;

// An empty slot's negative card gives false, so callers can pass a slot's card without checking it
// first.
bool zovuru(CardGameState *st, s16 card) {
  const CardRecord *c = card >= 0 ? card_record(st, card) : nullptr;
  return c && (c->typeFlags & TYPE_ZOVURU);
}

bool on_either_battlefield(const CardGameState *st, s32 card) {
  return CardPlayCntBtl(&st->board[0], card) + CardPlayCntBtl(&st->board[1], card) > 0;
}

// Hand entry `i` back on top of the deck; false when the deck is full.
bool to_deck(PlayerBoard *b, s32 i) {
  // The pile's bottom is entry 0 and its top the last used one. The hand entry is cleared only
  // after the copy, so a full deck leaves the card in the hand.
  const s32 at = card_pile_top(b->deck) + 1;
  if (at >= CARD_PILE) return false;
  b->deck[at] = b->hand[i];
  b->hand[i] = CARD_NONE;
  return true;
}

// The deck's top card under the rest.
void top_to_bottom(PlayerBoard *b) {
  const s32 top = card_pile_top(b->deck);
  // An empty deck or a single card has nothing to turn over. Otherwise the cards move up one
  // place: A, B, C with C on top become C, A, B with B on top.
  if (top <= 0) return;
  const s16 card = b->deck[top];
  for (s32 i = top; i > 0; --i) b->deck[i] = b->deck[i - 1];
  b->deck[0] = card;
}

// A hand position moved left or right, wrapping round a hand of n (the
// frame has already mirrored the pads for a turned mat).
s32 hand_step(s32 at, u16 pressed, s32 n) {
  if (n <= 0) return 0;
  // Left and right together cancel out. The second addition of n handles the negative remainder:
  // from 0 in a hand of 5, left gives -1 and then 4. Without a press it still brings a position
  // left over from a larger hand back into range.
  const s32 d = (pressed & CARD_PAD_RIGHT ? 1 : 0) - (pressed & CARD_PAD_LEFT ? 1 : 0);
  return ((at + d) % n + n) % n;
}

// Card 56: 1 for each standby area and 2 for each battlefield holding one.
s32 count_56(const CardGameState *st) {
  s32 n = 0;
  // Further copies in the same area add nothing. One on a battlefield and one in the other
  // player's standby area give 3.
  for (const PlayerBoard &b : st->board) n += (CardPlayCntDsp(&b, 56) ? 1 : 0) + (CardPlayCntBtl(&b, 56) ? 2 : 0);
  return n;
}

void mark_card(CardGameState *st, s32 card) {
  for (s32 p = 0; p < 2; ++p) {
    const CardAreas a = card_areas(p);
    const PlayerBoard &b = st->board[p];
    // Looks at both players' boards, because count_56 also counts both. Only entry 0 of a slot is
    // compared.
    for (s32 i = 0; i < CARD_SLOTS; ++i) {
      if (b.standby[i].entry[0].card == card) card_mark(st, a.standby, i, MARK_SELECTED);
      if (b.battle[i].entry[0].card == card) card_mark(st, a.battle, i, MARK_SELECTED);
    }
  }
}

void draw_phase(s32 player, CardGameState *st, PlayerBoard *own) {
  const bool cpu = card_is_cpu(st, player);
  const u16 pressed = card_pressed(st, player);
  switch (st->step) {
    case 0:
      s.exchanges = EXCHANGES;
      s.draws = s.selected = 0;
      st->bannerPhase = BANNER_DRAW;
      st->bannerTimer = CARD_BANNER_FRAMES;
      // Restores what the player may do this turn, before any other step of the phase runs.
      own->battleSets = own->situationSets = own->bonusUses = 1;
      own->shield = 0;
      CardCursorPassive(&st->cursor);
      CGPRotStageSub(st, player);
      st->step = 1;
      break;
    // The exchange is offered to a human player on turn 0 while exchanges are left. Step 3 returns
    // here, so the offer repeats up to three times.
    case 1: st->step = st->turn != 0 || cpu || s.exchanges <= 0 ? 10 : 2; break;
    case 2: {
      // Three exchanges left show message 33, two 34 and one 35.
      CGPDispErrorMess(player, MESS_EXCHANGE_3 + EXCHANGES - s.exchanges);
      const s32 n = CardPlayHandCnt(own);
      s.selected = hand_step(s.selected, pressed, n);
      if ((card_held(st, player) & CARD_PAD_TRIANGLE) && n > 0) card_detail_large(own->hand[s.selected]);
      // Cross takes the exchange and Circle declines it, the reverse of their use in the Move
      // phase.
      if (pressed & CARD_PAD_CROSS) {
        card_sound(CARD_SE_CONFIRM);
        st->step = 3;
      } else if (pressed & CARD_PAD_CIRCLE) {
        card_sound(CARD_SE_CANCEL);
        st->step = 10;
      }
      break;
    }
    // The old hand goes back before the shuffle, so its cards can be dealt again. All of it
    // happens in one frame.
    case 3:
      for (s32 i = 0; i < CARD_PILE; ++i)
        if (own->hand[i] >= 0 && !to_deck(own, i)) break;
      CardPlayCleanHand(own);
      CardPlayShuffleYama(own);
      for (s32 k = 0; k < CARD_HAND_DEAL; ++k) CardPlayDrawCard(own);
      --s.exchanges;
      st->step = 1;
      break;
    case 10:
    case 11:
      // Without card 56 in play there is no cost, and steps 12 and 13 must be passed over because
      // they pay once before testing the counter.
      s.draws = count_56(st);
      if (!s.draws) {
        st->step = 20;
        break;
      }
      if (!cpu) CGPSetErrorMessPlus(player, st, MESS_CARD_EFFECT, 56);
      mark_card(st, 56);
      st->step = 12;
      break;
    case 12:
    case 13:
      // One call a frame until the count from step 10 is used up, then the marks go and the phase
      // continues.
      CardPlayCostCard(own);
      if (--s.draws <= 0) {
        CardCursorPassive(&st->cursor);
        st->step = 20;
      }
      break;
    case 20:
      // Card 132 in the player's own situation area lets a human look at the top card of the deck.
      // A CPU player goes straight to step 30.
      if (!cpu && CardPlayCntOpe(own, 132)) {
        const CardAreas a = card_areas(player);
        for (s32 i = 0; i < CARD_SLOTS; ++i)
          if (own->situation[i] == 132) card_mark(st, a.situation, i, MARK_SELECTED);
        st->step = 21;
      } else {
        st->step = 30;
      }
      break;
    case 21: {
      const s32 top = card_pile_top(own->deck);
      CGPDispErrorMessPlus(player, MESS_TOP_CARD, top >= 0 ? own->deck[top] : CARD_NONE);
      if (pressed & (CARD_PAD_CROSS | CARD_PAD_CIRCLE)) {
        card_sound(CARD_SE_CONFIRM);
        // Cross puts the card seen under the deck, Circle leaves it on top; both go on to the
        // draw.
        if (pressed & CARD_PAD_CROSS) top_to_bottom(own);
        CardCursorPassive(&st->cursor);
        st->step = 30;
      }
      break;
    }
    case 30: {
      // One card, one more with card 78 on the own battlefield, and one for each card 140 in
      // either situation area: card 78 and two copies of 140 give 4.
      s.draws = 1 + (CardPlayCntBtl(own, 78) ? 1 : 0);
      if (const s32 copies = CardPlayCntAllOpe(st, 140)) {
        s.draws += copies;
        if (!cpu) CGPSetErrorMessPlus(player, st, MESS_CARD_EFFECT, 140);
      }
      st->step = 31;
      break;
    }
    // The source is chosen again for each card: with card 137 in the own situation area or card 78
    // on the own battlefield, it comes from the LOST pile instead of the deck.
    case 31:
      // An empty LOST pile or deck draws nothing.
      if (CardPlayCntOpe(own, 137) || CardPlayCntBtl(own, 78))
        CardPlayDrawSute(own);
      else
        CardPlayDrawCard(own);
      s.timer = DRAW_FRAMES;
      --s.draws;
      st->step = 32;
      break;
    case 32:
      // Holds for 49 frames after the draw and goes on with the 50th, either to the next card or
      // out of the phase.
      if (s.timer && --s.timer) break;
      if (s.draws <= 0)
        CGPNextTurnSub(st);
      else
        st->step = 31;
      break;
    default: break;
  }
}

// Step 1 of the Move phase: every own card that may be picked up marked.
void movable_marks(CardGameState *st, s32 player, const PlayerBoard *own) {
  const CardAreas a = card_areas(player);
  const bool held_120 = CardPlayCntAllOpe(st, 120) > 0;
  CardCursorPassive(&st->cursor);
  for (s32 i = 0; i < CARD_SLOTS; ++i) {
    if (own->standby[i].entry[0].card >= 0) card_mark(st, a.standby, i, MARK_MOVABLE);
    const s16 card = own->battle[i].entry[0].card;
    if (card >= 0) card_mark(st, a.battle, i, held_120 && zovuru(st, card) ? MARK_FIXED : MARK_MOVABLE);
  }
}

// Whether a Zovuru card may leave the battlefield: card 10 on either
// battlefield or card 120 in either situation area holds it there.
bool may_leave_battlefield(s32 player, CardGameState *st, s16 card) {
  if (!zovuru(st, card)) return true;
  if (on_either_battlefield(st, 10)) {
    CGPMoveRefuse(player, st, 10);
    return false;
  }
  if (CardPlayCntAllOpe(st, 120)) {
    CGPMoveRefuse(player, st, 120);
    return false;
  }
  return true;
}

// Step 2: the card to move.
void pick_up(s32 player, CardGameState *st, PlayerBoard *own) {
  const s32 card = CGPMoveSub(player, own, st);
  // A passive cursor cannot pick anything, so Circle is ignored then.
  if (!(card_pressed(st, player) & CARD_PAD_CIRCLE) || st->cursor.passive) return;
  CursorPick pick;
  const s32 area = CGPCursor2Pos(&pick, st);
  const CardAreas a = card_areas(player);
  CardSlot *slot = card_own_slot(st, player, pick);
  // CGPMoveSub gives CARD_NONE for anything but an own slot, so hand cards end here and get a
  // message of their own.
  if (card < 0 || !slot || slot->entry[0].card != card) {
    if (area == a.hand) CGPSetErrorMess(player, st, MESS_NOT_FROM_HAND);
    card_sound(CARD_SE_REFUSED);
    return;
  }
  const bool from_battle = area == a.battle;
  if (from_battle && !may_leave_battlefield(player, st, (s16)card)) return;
  card_sound(CARD_SE_CONFIRM);
  CardCursorPassive(&st->cursor);
  card_mark(st, pick.area, pick.index, MARK_SELECTED);
  for (s32 i = 0; i < CARD_SLOTS; ++i) {
    // From the battlefield the card may go to its other slots or to any standby slot; from standby
    // only to the battlefield. The slot it stands in is not a destination.
    if (!from_battle || i != pick.index) card_mark(st, a.battle, i, MARK_DESTINATION);
    if (from_battle) card_mark(st, a.standby, i, MARK_DESTINATION);
  }
  s.source = pick;
  st->step = 3;
}

// Step 3: where it goes.
void put_down(s32 player, CardGameState *st, PlayerBoard *own) {
  CGPMoveSub(player, own, st);
  const u16 pressed = card_pressed(st, player);
  if (pressed & CARD_PAD_CROSS) {
    card_sound(CARD_SE_CANCEL);
    // Back to step 1 rather than 2, so that the destination marks are replaced by those of the
    // movable cards.
    st->step = 1;
    return;
  }
  if (!(pressed & CARD_PAD_CIRCLE)) return;
  CursorPick to;
  CGPCursor2Pos(&to, st);
  const CardAreas a = card_areas(player);
  CardSlot *from = card_own_slot(st, player, s.source), *dest = card_own_slot(st, player, to);
  // The chosen card must still be where it was picked up.
  if (!from || !dest || from == dest || from->entry[0].card < 0 || card_mark_at(st, to) != MARK_DESTINATION) {
    card_sound(CARD_SE_REFUSED);
    return;
  }
  const bool from_battle = s.source.area == a.battle, to_battle = to.area == a.battle;
  const bool held_138 = CardPlayCntAllOpe(st, 138) > 0;
  if (!from_battle && !to_battle) {
    card_sound(CARD_SE_REFUSED);
    return;
  }
  if (from_battle != to_battle) {
    // Card 138 stops cards from leaving the battlefield. Filling an empty battle slot from standby
    // is allowed, but an occupied one would send its card back and is refused.
    const bool refused = from_battle ? held_138 : held_138 && dest->entry[0].card >= 0;
    if (refused) {
      CGPMoveRefuse(player, st, 138);
      return;
    }
    // The card that would leave the battlefield: the moved one, or in a move from standby the one
    // now in the destination. An empty destination needs no check, and a move within the
    // battlefield skips this block.
    const s16 leaving = from_battle ? from->entry[0].card : dest->entry[0].card;
    if (leaving >= 0 && !may_leave_battlefield(player, st, leaving)) return;
  }
  CGPMoveDSBATTLEwork(from, dest);
  st->step = 4;
}

// Steps 1 to 4 go round for one move after another and do not end the phase themselves. Only a
// player with no card in either area is sent to step 20, which does.
void move_phase(s32 player, CardGameState *st, PlayerBoard *own) {
  const CardAreas a = card_areas(player);
  switch (st->step) {
    case 0: {
      const s32 standby = CardPlayDisposeCnt(own), battle = CardPlayBattleCnt(own);
      if (!standby && !battle) {
        // Without a save area the automatic flags count as unset, so a human player gets the
        // message.
        const u8 flags = st->saveArea ? st->saveArea->cardFlags : 0;
        const bool automatic = flags & (player == 0 ? CARD_FLAG_1P_AUTO : CARD_FLAG_2P_AUTO);
        if (!card_is_cpu(st, player) && !automatic) CGPSetErrorMess(player, st, MESS_NOTHING_TO_MOVE);
        st->step = 20;
        break;
      }
      const CardSlot *slots = standby ? own->standby : own->battle;
      // Finds the first occupied slot. It stops at the last slot without testing it, which is
      // enough because the area is known to hold a card.
      s32 i = 0;
      while (i < CARD_SLOTS - 1 && slots[i].entry[0].card < 0) ++i;
      CGPSetCursor(st, standby ? a.standby : a.battle, i);
      CGPRotStageSub(st, player);
      st->step = 1;
      break;
    }
    case 1:
      movable_marks(st, player, own);
      st->step = 2;
      break;
    case 2: pick_up(player, st, own); break;
    case 3: put_down(player, st, own); break;
    case 4:
      card_sound(CARD_SE_CONFIRM);
      CardCursorPassive(&st->cursor);
      st->step = 1;
      break;
    case 20:
    case 21: CGPNextTurnSub(st); break;
    default: break;
  }
}

// A slot's battle card healed by `hp`, up to its card's own.
void heal(CardGameState *st, CardSlot &slot, s32 hp) {
  CardStackEntry &e = slot.entry[0];
  const CardRecord *c = e.card >= 0 ? card_record(st, e.card) : nullptr;
  // A card at or above its own value is left as it is, so healing never lowers hp.
  if (!c || e.hp >= c->hp) return;
  // Healing 3 on a card with 4 of 5 gives 5, not 7.
  e.hp = (s8)(e.hp + hp > c->hp ? c->hp : e.hp + hp);
}

// Situation cards of `b` ageing; `zovuru_held` keeps card 132 fresh.
void age(CardGameState *st, PlayerBoard *b) {
  bool zovuru_held = false;
  for (const CardSlot *slots : {b->standby, b->battle})
    for (s32 i = 0; i < CARD_SLOTS; ++i) zovuru_held = zovuru_held || zovuru(st, slots[i].entry[0].card);
  for (s32 i = 0; i < CARD_SLOTS; ++i) {
    const s16 card = b->situation[i];
    // A life above 63 does not run down, so such a card stays.
    if (card < 0 || b->situationLife[i] > 63) continue;
    const CardRecord *c = card_record(st, card);
    // For a situation card the record's hp is its full life. While this player has a Zovuru card
    // in a slot, card 132 goes back to that value instead of losing one.
    if (card == 132 && zovuru_held && c)
      b->situationLife[i] = c->hp;
    else
      --b->situationLife[i];
    // A card with life 1 drops to 0 and is discarded in the same pass.
    if (b->situationLife[i] < 1) CardPlayDesertOperation(b, i);
  }
}

void end_phase(s32 player, CardGameState *st, CardList *list) {
  PlayerBoard *own = &st->board[player & 1];
  // Queued commands for this phase go first and hold the steps back. The strike that CGPEndFaseSub
  // queues in step 1 is therefore carried out before the hand is checked in step 2.
  if (CardPlayCommandCheck(st->phase, st->commandWork[0]) || CardPlayCommandCheck(st->phase, st->commandWork[1])) {
    CardPlayCommandExecute(st->phase, st);
    return;
  }
  const u16 pressed = card_pressed(st, player);
  switch (st->step) {
    case 0:
      st->cursor.passive = 0;
      st->step = 1;
      break;
    case 1:
      CGPEndFaseSub(player, own, &st->board[(player & 1) ^ 1], st);
      st->step = 2;
      break;
    case 2:
      // Repeats until six cards or fewer are left, so a hand of eight goes through two discards.
      // Without a list there is no check. For a CPU player the step is not changed here, so the
      // check runs again next frame.
      if (!list || !CGPCheckTeMax(list, own)) {
        st->step = 10;
      } else if (card_is_cpu(st, player)) {
        CardEnemyEnd(player, st);
      } else {
        card_sound(CARD_SE_REFUSED);
        st->titleMess = CardPlayTMessList[TITLE_TOO_MANY];
        CGPRotStageSub(st, player);
        s.hand_cursor = 0;
        s.delay = DISCARD_DELAY;
        st->step = 3;
      }
      break;
    case 3: {
      // The pad is ignored for 25 frames, so a button still being pressed from before does not
      // choose a card.
      if (s.delay) {
        --s.delay;
        break;
      }
      const s32 n = CardPlayHandCnt(own);
      if (pressed & (CARD_PAD_LEFT | CARD_PAD_RIGHT)) {
        s.hand_cursor = hand_step(s.hand_cursor, pressed, n);
        card_sound(CARD_SE_CURSOR);
      }
      if (s.hand_cursor >= n) s.hand_cursor = 0;
      // Scrolls just enough to keep the cursor in the window: with 10 rows, position 12 gives top
      // 3 and row 9.
      list->top = (s16)(s.hand_cursor < list->rows ? 0 : s.hand_cursor - list->rows + 1);
      list->cursor = (s8)(s.hand_cursor - list->top);
      CardListDisp(list, st);
      if ((card_held(st, player) & CARD_PAD_TRIANGLE) && n > 0) card_detail_large(own->hand[s.hand_cursor]);
      if (pressed & CARD_PAD_CIRCLE) {
        card_sound(CARD_SE_CONFIRM);
        st->step = 4;
      }
      break;
    }
    case 4:
      CardListDisp(list, st);
      CGPDispErrorMess2(player, MESS_THROW_AWAY);
      if (pressed & CARD_PAD_CIRCLE) {
        // A hand that changed under the cursor keeps its cards.
        if (CardPlayDesertCard(own, s.hand_cursor)) {
          card_sound(CARD_SE_REFUSED);
          st->step = 3;
          break;
        }
        card_sound(CARD_SE_CONFIRM);
        // Back to the check, which counts the hand again and rebuilds the list without the
        // discarded card.
        st->step = 2;
      } else if (pressed & CARD_PAD_CROSS) {
        card_sound(CARD_SE_CANCEL);
        st->step = 3;
      }
      break;
    case 10: CGPNextTurnSub(st); break;
    default: break;
  }
}

}  // namespace

extern "C" {

void CGPDrawFaseProc(s32 player, CardGameState *state, PlayerBoard *own, PlayerBoard *) {
  draw_phase(player, state, own);
}

void CGPMoveFaseProc(s32 player, CardGameState *state, PlayerBoard *own) { move_phase(player, state, own); }

void CGPEndFaseProc(s32 player, CardGameState *state, CardList *list) { end_phase(player, state, list); }

// Moves the cursor first and then reads the card under it, so the result belongs to the new place.
// Anything that is not one of the player's own slots gives CARD_NONE.
s32 CGPMoveSub(s32 player, PlayerBoard *, CardGameState *state) {
  CGPCursorMove(player, state);
  CursorPick pick;
  CGPCursor2Pos(&pick, state);
  return card_own_slot(state, player, pick) ? pick.card : CARD_NONE;
}

void CGPMoveRefuse(s32 player, CardGameState *state, s32 card) {
  CGPSetErrorMessPlus(player, state, MESS_CANT_MOVE, card);
  card_sound(CARD_SE_REFUSED);
}

// The order matters. Ageing comes before cards 128, 136 and 127 are counted, so one that runs out
// now no longer helps. Bonuses and the down state are cleared for the ending player alone, while
// situation cards age on both boards and so lose life in each player's end phase.
void CGPEndFaseSub(s32 player, PlayerBoard *own, PlayerBoard *opposing, CardGameState *state) {
  for (CardSlot *slots : {own->battle, own->standby})
    for (s32 i = 0; i < CARD_SLOTS; ++i) {
      slots[i].state &= (u8)~CARD_SLOT_DOWN;
      CardStackEntry &e = slots[i].entry[0];
      e.atkBonus = e.atkBonus2 = e.doubling = 0;
    }
  if (state->battleSkip) --state->battleSkip;
  if (state->battleSkip2) --state->battleSkip2;
  age(state, own);
  age(state, opposing);
  for (s32 k = CardPlayCntOpe(own, 128); k > 0; --k) CardPlayRecavery(own);
  // One copy of card 136 in either situation area is enough; more do not add to the healing. It
  // serves Zovuru cards in the own standby area.
  if (CardPlayCntAllOpe(state, 136))
    for (CardSlot &slot : own->standby)
      if (zovuru(state, slot.entry[0].card)) heal(state, slot, 1);
  const bool held_127 = CardPlayCntOpe(own, 127) > 0;
  // The heals add up: card 6 gets 2, and 1 more under card 127 if it is not a Zovuru card. Card 77
  // is healed on the battlefield but not here.
  for (CardSlot &slot : own->standby) {
    const s16 card = slot.entry[0].card;
    if (card == 6) heal(state, slot, 2);
    if (card == 13) heal(state, slot, 3);
    if (held_127 && card >= 0 && !zovuru(state, card)) heal(state, slot, 1);
  }
  for (CardSlot &slot : own->battle) {
    const s16 card = slot.entry[0].card;
    if (card_one_of(card, {13, 77})) heal(state, slot, 3);
    if (card == 6) heal(state, slot, 2);
  }
  // Card 54 on the opposing battlefield strikes back now, in this phase.
  const s32 other = (player & 1) ^ 1;
  for (s32 i = 0; i < CARD_SLOTS; ++i) {
    if (opposing->battle[i].entry[0].card != 54) continue;
    // The command goes into the opposing player's work and carries the phase now running, which is
    // what end_phase checks for. When no free command is left, the remaining slots are skipped.
    CardCommand *c = CPCSearchCommWk(other, state);
    if (!c) break;
    c->phase = (s16)state->phase;
    c->command = COMMAND_STRIKE_54;
    c->arg = (s16)i;
  }
}

// Returns 0 and leaves the list alone while the hand is within the limit. Above it, the list is
// set up to show the hand and -1 is returned.
s32 CGPCheckTeMax(CardList *list, PlayerBoard *board) {
  const s32 n = CardPlayHandCnt(board);
  if (n <= HAND_KEPT) return 0;
  list->typeFilter = 7;
  list->attrFilter = 15;
  list->x = 336;
  list->y = 48;
  list->width = 14;
  list->rows = 10;
  list->cursor = 0;
  list->top = 0;
  list->length = (s16)n;
  s32 k = 0;
  // Takes the cards in hand order and closes gaps, then blanks the remaining entries so that
  // nothing from an earlier use of the list stays behind.
  for (s32 i = 0; i < CARD_PILE && k < CARD_LIST_ENTRIES; ++i)
    if (board->hand[i] >= 0) list->entries[k++] = {board->hand[i], 1};
  while (k < CARD_LIST_ENTRIES) list->entries[k++] = {CARD_NONE, 0};
  return -1;
}

}  // extern "C"
