/*
 * Runs one player's event phase as a machine of steps: each call of CGPCommFaseSub does the work
 * of the current `step`, and `subStep` counts within a text or command. A person's confirm either
 * runs the text of a field card or moves an event card from the hand to the board's `playing`
 * entry; a CPU player goes through steps of its own and joins the same path at the block offer.
 * The event may then be blocked and counter-blocked before its command runs, its cost is paid and
 * it goes to the JUNK pile. Cursors, timers and the chosen card live in the static record `s`,
 * which both players share, so checks are repeated before a remembered choice is acted on.
 */
#include "game1/cardgame/card_event.h"

#include <initializer_list>

#include "game1/cardgame/card_catalogue.h"
#include "game1/cardgame/card_command.h"
#include "game1/cardgame/card_cond.h"
#include "game1/cardgame/card_cpu.h"
#include "game1/cardgame/card_cursor.h"
#include "game1/cardgame/card_deck.h"
#include "game1/cardgame/card_effect.h"
#include "game1/cardgame/card_face.h"
#include "game1/cardgame/card_game.h"
#include "game1/cardgame/card_mess.h"
#include "game1/cardgame/card_pile.h"
#include "game1/cardgame/card_rules.h"
#include "game1/cardgame/card_select_view.h"
#include "game1/cardgame/card_turn.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

using card_catalogue::faces;
using card_catalogue::other;

namespace {

constexpr s16 CARD_JUNK_EATER = 14;  // alone on the field it takes the JUNK pile's power
constexpr s32 MESS_NO_PLAYABLE = 13, MESS_TEXT_BLOCKED = 17, MESS_NOT_IN_PHASE = 18, MESS_NOT_NOW = 19;
constexpr s32 MESS_BLOCK = 22, MESS_USE = 23, MESS_CARD_OK = 24, MESS_THROW_AWAY = 25, MESS_SUCCESS = 28;
constexpr s32 MESS_BLOCKED = 29, MESS_NOTHING_TO_PLAY = 30, MESS_CARD_EFFECT = 36, MESS_DOWN = 38;
constexpr s32 KINDS_SORTED[3] = {CARD_KIND_EVENT, CARD_KIND_BATTLE, CARD_KIND_SITUATION};
// The cursors of this phase are indexes into the whole hand, so the hand panel is asked for all
// three kinds even where a single kind can be picked.
constexpr s32 ALL_KINDS = CARD_FILTER_BATTLE | CARD_FILTER_EVENT | CARD_FILTER_SITUATION;
constexpr u8 TYPE_ZOVURU = 0x04;
constexpr s32 PROMPT_X = 143, PROMPT_Y = 213;
constexpr u32 PROMPT_DEPTH = 0xfff8;
constexpr f32 AT_CENTRE[3] = {0.0f, 0.0f, 0.1f};
// Card 143's wait before its sweep and after it.
constexpr s32 SWEEP_BEFORE = 10, SWEEP_AFTER = 15;

// The steps of the phase.
enum : u16 {
  // A person goes 0, 1, 2 and then by the card picked: a field card takes 3, 4, 5 and returns to
  // 1, an event card takes 10 to 15 and returns to 2. A refusal or a cancelled question also leads
  // back to 2.
  STEP_START = 0,
  STEP_HAND = 1,
  STEP_CHOOSE = 2,
  STEP_ASK_TEXT = 3,
  STEP_TEXT = 4,
  STEP_TEXT_DONE = 5,
  STEP_CONDITION = 10,
  STEP_ASK_EVENT = 11,
  STEP_OFFER_BLOCK = 12,
  STEP_TARGETS = 13,
  STEP_COMMAND = 14,
  STEP_NEXT = 15,
  // The block exchange swings between 21, the opponent's choice, and 22, the actor's. Whoever
  // declines ends it: the opponent's no leads to 23 and 24 and on to the command, the actor's no
  // leads to 25 and the event is lost.
  STEP_BLOCK_START = 20,
  STEP_BLOCK = 21,
  STEP_COUNTER = 22,
  STEP_STANDS = 23,
  STEP_SUCCESS = 24,
  STEP_BLOCKED = 25,
  STEP_END = 30,
  STEP_NEXT_PHASE = 31,
  // A CPU actor plays its events through 40, which joins the common path at 12, and comes back to
  // 40 after each one. When it has no event left to play, 41 runs its field texts and then the
  // phase ends.
  STEP_CPU_REQUEST = 40,
  STEP_CPU_TEXTS = 41,
};

// What the phase keeps across frames: the card chosen and where, the two
// hand cursors of a block exchange, and the working values of a text.
struct EventState {
  // Set by choose() and read by steps 3 to 11. From step 12 on the event is known by the board's
  // `playing` entry instead, which is also how a CPU's event gets there without a pick.
  CursorPick chosen;
  // Indexed by player, not by role. Both are set to 0 when an exchange starts and then keep their
  // place through its later rounds.
  s32 blockCursor[2];
  // Working values handed from one text to the next, so a text must set those it uses in its first
  // sub-step.
  s32 first, position, timer;
  // The target of a text, kept apart from `chosen` because the card whose text is running must
  // still be known when the text ends.
  CursorPick pick;
};
PC_OVL_BSS(10) EventState s;

bool cpu(const CardGameState *st, s32 player) { return card_is_cpu(st, player); }

const CardRecord *record(const CardGameState *st, s32 card) { return card_record(st, card); }

// False for a number without a record, so an empty hand entry can be passed in.
bool kind_of(const CardGameState *st, s32 card, s32 kind) {
  const CardRecord *c = record(st, card);
  return c && c->kind == kind;
}

bool block_card(s32 card) { return card == CARD_BLOCK || card == CARD_BLOCK_2; }

bool zovuru_battle_card(const CardGameState *st, s32 card) {
  const CardRecord *c = record(st, card);
  return c && c->kind == CARD_KIND_BATTLE && (c->typeFlags & TYPE_ZOVURU);
}

// True for a CPU player and for a person whose auto flag is set; without a save area the flags
// count as clear. It silences the "nothing to play" message, not the end of the phase.
bool quiet(const CardGameState *st, s32 player) {
  const u8 flags = st->saveArea ? st->saveArea->cardFlags : 0;
  return cpu(st, player) || (flags & (player == 0 ? CARD_FLAG_1P_AUTO : CARD_FLAG_2P_AUTO));
}

// A card without a record costs nothing. The cost is taken one card at a time, and a nonzero
// answer from CardPlayCostCard ends the loop.
void pay(PlayerBoard *b, s32 card, const CardGameState *st) {
  const CardRecord *c = record(st, card);
  // An empty deck pays what it can; the rest is not owed.
  for (s32 k = 0; c && k < c->cost; ++k)
    if (CardPlayCostCard(b)) break;
}

s32 hand_count(const PlayerBoard &b) { return CardPlayHandCnt(&b); }

// A hand position moved by the newly pressed arrows, wrapping round n.
s32 hand_step(s32 at, u16 pressed, s32 n) {
  if (n <= 0) return 0;
  // Left and right pressed together cancel out and make no sound. The extra `+ n` is needed
  // because % keeps the sign in C++: with 5 cards, left from 0 gives -1 % 5 = -1, then -1 + 5 = 4,
  // the last card.
  const s32 d = (pressed & CARD_PAD_RIGHT ? 1 : 0) - (pressed & CARD_PAD_LEFT ? 1 : 0);
  if (d) card_sound(CARD_SE_CURSOR);
  return ((at + d) % n + n) % n;
}

// The hand of `player` in its panel, on the side of the mat it sits.
void hand_panel(CardGameState *st, s32 player, s32 current) {
  if (faces(st, player))
    CGCPHandDispSub2(st->cards, &st->board[player & 1], current, ALL_KINDS);
  else
    CGCPHandDispSub3(st->cards, &st->board[player & 1], current, ALL_KINDS, 0);
}

// Empty means no battle cards, nothing counted by CardPlayDisposeCnt and no situation card; cards
// in the hand do not matter. Step 1 ends the phase on such a field even if the hand holds events.
bool field_empty(const PlayerBoard &b) {
  if (CardPlayBattleCnt(&b) || CardPlayDisposeCnt(&b)) return false;
  for (s32 i = 0; i < CARD_SLOTS; ++i)
    if (b.situation[i] >= 0) return false;
  return true;
}

// Event cards in the hand besides the block cards, and field cards with a
// text of their own.
s32 usable_count(const CardGameState *st, const PlayerBoard &b) {
  // This counts candidates, not legal plays: conditions and costs are not looked at. A person may
  // thus enter step 2 and still have each card refused there or in step 10.
  s32 n = 0;
  for (s16 card : b.hand)
    if (card >= 0 && !block_card(card) && kind_of(st, card, CARD_KIND_EVENT)) ++n;
  for (s32 i = 0; i < CARD_SLOTS; ++i) {
    n += b.situation[i] >= 0 && CGPChkPlayable(b.situation[i]);
    n += b.battle[i].entry[0].card >= 0 && CGPChkPlayable(b.battle[i].entry[0].card);
  }
  return n;
}

// Step 0: card 14 standing alone on the own battlefield takes the JUNK
// pile's cards as its bonus, and they leave the game.
void junk_eater(s32 actor, CardGameState *st) {
  PlayerBoard &b = st->board[actor & 1];
  // The count of exactly one is what makes the card "alone"; with a second battle card the pile
  // stays untouched.
  if (st->phase != card_event_phase(actor & 1) || CardPlayBattleCnt(&b) != 1) return;
  const s32 junk = CardPlayJunkCnt(&b);
  if (!junk) return;
  for (CardSlot &slot : b.battle) {
    if (slot.entry[0].card != CARD_JUNK_EATER) continue;
    CGPSetErrorMessPlus(actor, st, MESS_CARD_EFFECT, CARD_JUNK_EATER);
    // The bonus is stored in a byte, so it is capped first: 300 cards give 255, where a plain cast
    // would give 300 - 256 = 44. The count was taken before the pile is emptied below, and that
    // order must stay.
    slot.entry[0].atkBonus2 = (u8)(junk > 255 ? 255 : junk);
    for (s16 &c : b.junk) c = CARD_NONE;
    return;
  }
}

// Shows the reason and plays the sound but leaves the step alone; a caller that must go elsewhere
// sets it itself.
void refuse(s32 actor, CardGameState *st, s32 mess, s32 card) {
  CGPSetErrorMessPlus(actor, st, mess, card);
  card_sound(CARD_SE_REFUSED);
}

// Step 2: the cursor over the board; a confirm chooses an event card of
// the hand or a field card whose text may be used now.
void choose(s32 actor, CardGameState *st) {
  CGPCursorMove(actor, st);
  if (!(card_pressed(st, actor) & CARD_PAD_CIRCLE)) return;
  CursorPick pick;
  CGPCursor2Pos(&pick, st);
  const CardAreas a = card_areas(actor);
  const PlayerBoard &b = st->board[actor & 1];
  if (pick.card < 0) {
    card_sound(CARD_SE_REFUSED);
    return;
  }
  // Stored before the checks, so `s.chosen` may hold a refused card. That does no harm while the
  // step stays at 2, since the later steps are entered only from a branch that accepts the pick.
  s.chosen = pick;
  if (pick.area == a.hand) {
    if (kind_of(st, pick.card, CARD_KIND_EVENT))
      st->step = STEP_CONDITION;
    else
      refuse(actor, st, MESS_NOT_IN_PHASE, pick.card);
    return;
  }
  // The index is tested before it is used on the slot arrays; a pick in one of these areas with an
  // index outside them falls through to the refusal at the end.
  const bool slot_ok = pick.index >= 0 && pick.index < CARD_SLOTS;
  if (pick.area == a.situation && slot_ok) {
    // The order of the tests decides which message is seen: a set flag comes first, then a card
    // without a usable text, and last a text that cannot be played at the moment.
    if (b.situationFlags[pick.index] & 1)
      refuse(actor, st, MESS_NOT_NOW, pick.card);
    else if (!CGPChkPlayable(pick.card))
      refuse(actor, st, MESS_TEXT_BLOCKED, pick.card);
    else if (CGPChkOpePlayable(actor, st, pick.card))
      st->step = STEP_ASK_TEXT;
    else
      refuse(actor, st, MESS_NO_PLAYABLE, pick.card);
    return;
  }
  if (pick.area == a.battle && slot_ok) {
    if (b.battle[pick.index].state & CARD_SLOT_DOWN)
      refuse(actor, st, MESS_DOWN, pick.card);
    else if (CGPChkPlayable(pick.card))
      st->step = STEP_ASK_TEXT;
    else
      refuse(actor, st, MESS_TEXT_BLOCKED, pick.card);
    return;
  }
  refuse(actor, st, MESS_NOT_NOW, pick.card);
}

// The chosen field card still lies where it was chosen.
bool chosen_still_there(const CardGameState *st, s32 actor) {
  // The range test comes first because `index` goes straight into the slot arrays. A pick in any
  // area but the actor's own situation or battle slots counts as gone.
  const CardAreas a = card_areas(actor);
  const PlayerBoard &b = st->board[actor & 1];
  const CursorPick &c = s.chosen;
  if (c.index < 0 || c.index >= CARD_SLOTS) return false;
  if (c.area == a.situation) return b.situation[c.index] == c.card;
  if (c.area == a.battle) return b.battle[c.index].entry[0].card == c.card;
  return false;
}

bool chosen_still_in_hand(const CardGameState *st, s32 actor) {
  const CursorPick &c = s.chosen;
  // The test for `card >= 0` keeps an empty pick from matching an empty hand entry, as both are
  // negative.
  return c.area == card_areas(actor).hand && c.index >= 0 && c.index < CARD_PILE &&
         st->board[actor & 1].hand[c.index] == c.card && c.card >= 0;
}

// Step 4's end: a text used up takes its card with it.
void text_used(s32 actor, CardGameState *st) {
  // Called only after chosen_still_there() has said yes, which also vouches for the index. A
  // situation card is discarded at once; a battle card just has its hit points set to 0 and stays
  // in its slot here.
  PlayerBoard &b = st->board[actor & 1];
  const CursorPick &c = s.chosen;
  if (c.area == card_areas(actor).situation)
    CardPlayDesertOperation(&b, c.index);
  else
    b.battle[c.index].entry[0].hp = 0;
}

// Step 13: the cursor where the event's targets lie.
void place_for_targets(s32 actor, CardGameState *st) {
  // Reads `playing`, so the event must already have left the hand. A card in neither list leaves
  // the cursor where it was.
  const s16 card = st->board[actor & 1].playing;
  const CardAreas own = card_areas(actor), opp = card_areas(other(actor));
  if (card_one_of(card, {89, 90, 91, 96, 97, 98, 99, 103, 111, 112, 114, 119}))
    CGPSetCursor(st, opp.battle, 0);
  else if (card_one_of(card, {83, 84, 85, 86, 87, 88, 92, 107, 109, 117, 118}))
    CGPSetCursor(st, own.battle, 0);
}

// Both block piles onto their owners' JUNK piles.
void clear_block_piles(CardGameState *st) {
  for (PlayerBoard &b : st->board) {
    // Both boards are cleared because both players may have played block cards. The piles must be
    // empty before the next event, as block_cards_played() picks the wording of the block prompt
    // by them.
    for (s16 &c : b.blockPile) {
      if (c >= 0) card_put_junk(&b, c, AT_CENTRE);
      c = CARD_NONE;
    }
  }
}

s32 block_cards_played(const CardGameState *st) {
  s32 n = 0;
  for (const PlayerBoard &b : st->board)
    for (s16 c : b.blockPile) n += c >= 0;
  return n;
}

// Steps 21 and 22: `blocker` may play a block card; 1 played, 0 declined,
// -1 still choosing.
s32 block_choice(s32 actor, s32 blocker, CardGameState *st) {
  PlayerBoard &b = st->board[blocker & 1];
  // A CPU answers within the same call and never gives -1. Its answer is taken from
  // CardEnemyAnswer, so the cursor and the checks below apply to a person only.
  if (cpu(st, blocker)) return CardEnemyAnswer(blocker, st) ? 1 : 0;
  const u16 p = card_pressed(st, blocker);
  const s32 n = hand_count(b);
  s32 &at = s.blockCursor[blocker & 1];
  // The hand shrinks by one with each block card played, so a cursor kept from an earlier round
  // can lie past the end: at 4 with 4 cards left it goes to 3.
  if (at >= n) at = n ? n - 1 : 0;
  at = hand_step(at, p, n);
  CGPCFSDispSub(actor, blocker, st, st->board[actor & 1].playing, at);
  if (p & CARD_PAD_CROSS) {
    card_sound(CARD_SE_CANCEL);
    return 0;
  }
  if (!(p & CARD_PAD_CIRCLE)) return -1;
  // The n cards counted are read as entries 0 to n - 1, which holds only while the hand has no
  // gaps; hence the CardPlayCleanHand after each removal.
  const s16 card = n ? b.hand[at] : CARD_NONE;
  if (!block_card(card)) {
    card_sound(CARD_SE_REFUSED);
    return -1;
  }
  // Zero means the card may be played; any other value is the number of the message that says why
  // not.
  if (const s32 r = CardPlayChkCondition(st->cards, &b, card, st)) {
    refuse(blocker, st, r, card);
    return -1;
  }
  // CGPAnswerSub returns nothing, so the free entry is looked for here first. Without this a full
  // pile would be reported as a card played and the exchange would move on.
  for (s16 c : b.blockPile)
    if (c < 0) {
      CGPAnswerSub(st, &b, at);
      card_sound(CARD_SE_CONFIRM);
      return 1;
    }
  pc_log("cardgame: player %d's block pile is full: card %d stays in the hand", (blocker & 1) + 1, card);
  card_sound(CARD_SE_REFUSED);
  return -1;
}

// ---- The texts of field cards ----

PlayerBoard &own_board(CardGameState *st, s32 actor) { return st->board[actor & 1]; }

// Card 131: two different hand cards to the JUNK pile, one card back from
// the LOST pile.
s32 text_131(s32 actor, CardGameState *st) {
  // Sub-steps 1 and 2 pick the two cards, 3 asks for a confirmation. Nothing leaves the hand
  // before that, so a cancel on the way costs nothing.
  PlayerBoard &b = own_board(st, actor);
  const u16 p = card_pressed(st, actor);
  const s32 n = hand_count(b);
  switch (st->subStep) {
    case 0:
      if (n < 2) {
        CGPSetErrorMess(actor, st, MESS_NO_PLAYABLE);
        return 1;
      }
      s.position = 0;
      s.first = CARD_NONE;
      st->subStep = 1;
      return 0;
    case 1:
    case 2: {
      // With an empty hand this gives -1, which hand_step turns into 0.
      if (s.position >= n) s.position = n - 1;
      s.position = hand_step(s.position, p, n);
      card_print(PROMPT_X, PROMPT_Y, PROMPT_DEPTH,
                 st->subStep == 1 ? "Cards to be discarded: \xA3\xB2" : "Cards to be discarded: \xA3\xB1");
      hand_panel(st, actor, s.position);
      if (p & CARD_PAD_CROSS) {
        card_sound(CARD_SE_CANCEL);
        if (st->subStep == 1) return 1;  // nothing given up
        st->subStep = 1;
        return 0;
      }
      if (!(p & CARD_PAD_CIRCLE)) return 0;
      // `first` is a position, not a card number, so two copies of one card may be given up
      // together but not the same copy twice.
      if (st->subStep == 2 && s.position == s.first) {
        card_sound(CARD_SE_REFUSED);
        return 0;
      }
      card_sound(CARD_SE_CONFIRM);
      if (st->subStep == 1) {
        s.first = s.position;
        st->subStep = 2;
      } else {
        st->subStep = 3;
      }
      return 0;
    }
    case 3:
      if (s.first >= n || s.position >= n) {
        st->subStep = 1;  // the hand changed under the choice
        return 0;
      }
      CGPDispErrorMess(actor, MESS_CARD_OK);
      if (p & CARD_PAD_CROSS) {
        card_sound(CARD_SE_CANCEL);
        st->subStep = 1;
      } else if (p & CARD_PAD_CIRCLE) {
        card_sound(CARD_SE_CONFIRM);
        CardPlayDesert2Card(&b, s.first, s.position);
        CardPlayDrawSute(&b);
        // A return of 1 ends the text without using up card 131 itself, which stays on the field.
        return 1;
      }
      return 0;
    default: return 1;
  }
}

// Card 133: a Zovuru card of the hand given up for one chosen from the deck.
s32 text_133(s32 actor, CardGameState *st) {
  // Sub-step 1 picks the hand card, 2 confirms it, 3 browses the deck. The hand card is discarded
  // at the end of 2, before the deck is seen.
  PlayerBoard &b = own_board(st, actor);
  const u16 p = card_pressed(st, actor);
  const s32 n = hand_count(b);
  switch (st->subStep) {
    case 0: {
      bool any = false;
      for (s16 c : b.hand) any = any || zovuru_battle_card(st, c);
      if (!any) {
        card_sound(CARD_SE_CANCEL);
        CGPSetErrorMess(actor, st, MESS_NO_PLAYABLE);
        return 1;
      }
      s.position = 0;
      st->subStep = 1;
      return 0;
    }
    case 1:
      if (s.position >= n) s.position = n ? n - 1 : 0;
      s.position = hand_step(s.position, p, n);
      hand_panel(st, actor, s.position);
      if (p & CARD_PAD_CROSS) {
        card_sound(CARD_SE_CANCEL);
        return 1;
      }
      if (!(p & CARD_PAD_CIRCLE)) return 0;
      if (!zovuru_battle_card(st, n ? b.hand[s.position] : CARD_NONE)) {
        card_sound(CARD_SE_REFUSED);
        return 0;
      }
      card_sound(CARD_SE_CONFIRM);
      st->subStep = 2;
      return 0;
    case 2:
      if (s.position >= n || !zovuru_battle_card(st, b.hand[s.position])) {
        st->subStep = 1;
        return 0;
      }
      CGPDispErrorMessPlus(actor, MESS_THROW_AWAY, b.hand[s.position]);
      if (p & CARD_PAD_CROSS) {
        // Back to the question of the phase itself.
        card_sound(CARD_SE_CANCEL);
        st->subStep = 0;
        // The 0 returned below matters here: the phase leaves `step` alone on 0, while any other
        // value would overwrite this with step 5.
        st->step = STEP_ASK_TEXT;
      } else if (p & CARD_PAD_CIRCLE) {
        card_sound(CARD_SE_CONFIRM);
        CardPlayDesertCard(&b, s.position);
        // The deck is tidied before browsing, since sub-step 3 reads it as entries 0 to count - 1.
        CardPlayCleanYama(&b);
        s.position = 0;
        st->subStep = 3;
      }
      return 0;
    case 3: {
      const s32 deck = CardPlayYamaCnt(&b);
      // The discard has already happened, so a cancel or an empty deck ends the text with no card
      // gained.
      if (p & CARD_PAD_CROSS || !deck) {
        card_sound(CARD_SE_CANCEL);
        return 1;
      }
      const s32 was = s.position;
      if (p & CARD_PAD_RIGHT) s.position = (s.position + 1) % deck;
      // Adding the deck size first keeps the value from going negative: with 30 cards, left from 0
      // gives (0 + 30 - 1) % 30 = 29.
      if (p & CARD_PAD_LEFT) s.position = (s.position + deck - 1) % deck;
      if (s.position != was) card_sound(CARD_SE_CURSOR);
      if (s.position >= deck) s.position = 0;
      CGCPYamaDispSub(&b, s.position, deck, card_held(st, actor), 0);
      if (!(p & CARD_PAD_CIRCLE)) return 0;
      if (!zovuru_battle_card(st, b.deck[s.position])) {
        card_sound(CARD_SE_REFUSED);
        return 0;
      }
      card_sound(CARD_SE_CONFIRM);
      card_catalogue::to_hand(b, b.deck, s.position);
      CardPlayCleanYama(&b);
      // The shuffle comes after the card is taken out, so `position` still names the card that was
      // shown, and the order the player has just seen is lost.
      CardPlayShuffleYama(&b);
      return 1;
    }
    default: return 1;
  }
}

// Cards 139 and 141: a card picked on the mat and confirmed.
template <typename Fits, typename Does>
s32 pick_text(s32 actor, CardGameState *st, Fits fits, Does does) {
  // `fits` judges the pick when it is made, `does` carries it out after the confirmation and says
  // whether it could. Only a true from `does` gives -1 and so uses up the card whose text this is.
  const u16 p = card_pressed(st, actor);
  switch (st->subStep) {
    case 0:
      CGPCursorMove(actor, st);
      if (p & CARD_PAD_CROSS) {
        card_sound(CARD_SE_CANCEL);
        return 1;
      }
      if (!(p & CARD_PAD_CIRCLE)) return 0;
      CGPCursor2Pos(&s.pick, st);
      if (s.pick.card < 0 || !fits(s.pick)) {
        card_sound(CARD_SE_REFUSED);
        return 0;
      }
      card_sound(CARD_SE_CONFIRM);
      CardCursorActive(&st->cursor, &s.pick, 2);
      st->subStep = 1;
      return 0;
    default:
      CGPDispErrorMessPlus(actor, MESS_CARD_OK, s.pick.card);
      if (p & CARD_PAD_CROSS) {
        card_sound(CARD_SE_CANCEL);
        CardCursorPassive(&st->cursor);
        st->subStep = 0;
        return 0;
      }
      if (!(p & CARD_PAD_CIRCLE)) return 0;
      card_sound(CARD_SE_CONFIRM);
      CardCursorPassive(&st->cursor);
      // The board may have changed under the question.
      CursorPick now = s.pick;
      // `does` may index the slot arrays with the pick without a test of its own because of this
      // line; text_141 relies on it.
      if (now.index < 0 || now.index >= CARD_SLOTS) return 1;
      return does(now) ? -1 : 1;
  }
}

// The board and slot a battlefield pick names, seen from the actor.
CardSlot *battlefield_slot(CardGameState *st, const CursorPick &pick, s32 *owner) {
  // Gives null, and leaves `owner` unset, for a pick outside both battlefields.
  if (pick.index < 0 || pick.index >= CARD_SLOTS) return nullptr;
  for (s32 pl = 0; pl < 2; ++pl)
    if (pick.area == card_areas(pl).battle) {
      *owner = pl;
      return &st->board[pl].battle[pick.index];
    }
  return nullptr;
}

s32 text_139(s32 actor, CardGameState *st) {
  return pick_text(
      actor, st,
      [&](const CursorPick &pick) {
        s32 owner;
        return battlefield_slot(st, pick, &owner) != nullptr;
      },
      [&](const CursorPick &pick) {
        s32 owner = 0;
        CardSlot *slot = battlefield_slot(st, pick, &owner);
        // If another card has come to lie in the slot since the pick, nothing is hit and the text
        // ends without being used up.
        if (!slot || slot->entry[0].card != pick.card) return false;
        card_catalogue::add_hp(slot->entry[0], -3);
        CardSetEffect(owner, st, CARD_EFFECT_IMPACT, 0, 0, slot->pos, nullptr);
        CardSetEffect(owner, st, CARD_EFFECT_LOSS, 3, 0, nullptr, slot);
        return true;
      });
}

s32 text_141(s32 actor, CardGameState *st) {
  const s32 o = other(actor);
  return pick_text(
      actor, st, [&](const CursorPick &pick) { return pick.area == card_areas(o).situation; },
      [&](const CursorPick &pick) {
        PlayerBoard &ob = st->board[o];
        if (ob.situation[pick.index] != pick.card) return false;
        CardPlayDesertOperation(&ob, pick.index);
        return true;
      });
}

// Card 142: the opponent pays four cards from the deck, one a frame.
s32 text_142(s32 actor, CardGameState *st) {
  // The first call only starts the effects, and the next four pay one card each. The timer runs to
  // 4 whatever the payment answers, so a short deck cannot hold up the phase.
  const s32 o = other(actor);
  if (st->subStep == 0) {
    CardSetEffect(o, st, CARD_EFFECT_IMPACT, 0, 0, nullptr, nullptr);
    CardSetEffect(o, st, CARD_EFFECT_LOSS, 4, 0, nullptr, nullptr);
    s.timer = 0;
    st->subStep = 1;
    return 0;
  }
  CardPlayCostCard(&st->board[o]);
  return ++s.timer >= 4 ? -1 : 0;
}

// Card 143: every field card loses 2 after a wait.
s32 text_143(s32 actor, CardGameState *st) {
  if (st->subStep == 0) {
    s.timer = 0;
    st->subStep = 1;
  }
  ++s.timer;
  // The timer is raised before the test, so the sweep comes on the 10th call and the text ends on
  // the 25th (10 + 15). The test is for equality, which makes the sweep happen once.
  if (s.timer == SWEEP_BEFORE) CCO143ExecSub(actor, st, &st->board[actor & 1], &st->board[other(actor)]);
  return s.timer >= SWEEP_BEFORE + SWEEP_AFTER ? -1 : 0;
}

}  // namespace

extern "C" {

// Called again each frame until it gives something other than 0. A negative result means the text
// is done and its card is used up, a positive one that it is done or cancelled and the card stays.
s32 CGPCFPlayCommOperation(s32 actor, CardGameState *state, s32 card) {
  PlayerBoard &b = state->board[actor & 1];
  switch (card) {
    case 63: CCU063ExecSub(state, &b); return -1;
    case 64: CCU064ExecSub(state, &b); return -1;
    case 65: CCU065ExecSub(state, &b); return -1;
    case 131: return text_131(actor, state);
    case 133: return text_133(actor, state);
    case 139: return text_139(actor, state);
    case 141: return text_141(actor, state);
    case 142: return text_142(actor, state);
    case 143: return text_143(actor, state);
    // A card without a text finishes at once, so the phase never waits on it.
    default: return 1;
  }
}

void CGPCommFaseEndSub(s32 player, PlayerBoard *board, CardGameState *state) {
  struct Trigger {
    s16 card, command;
  };
  static const Trigger triggers[] = {{29, 62}, {58, 13}, {62, 15}, {61, 60}, {57, 64}, {55, 11}};
  // The table's order comes before the slots' order: every marked card 29 in standby runs command
  // 62 before any card 58 runs 13, wherever they lie.
  for (const Trigger &t : triggers)
    for (const CardSlot &slot : board->standby) {
      if (slot.entry[0].card != t.card || !(slot.state & CARD_SLOT_E_MARK)) continue;
      // Set back for each card, so that a command does not begin at the sub-step another one left
      // behind.
      state->subStep = 0;
      CardPlayCommandPlay(player & 1, t.command, state, 0, 0);
    }
  state->subStep = 0;
}

void CGPCFSDispSub(s32, s32 blocker, CardGameState *state, s32 card, s32 handCursor) {
  card_detail_large(card);
  card_print(PROMPT_X, PROMPT_Y, PROMPT_DEPTH,
             block_cards_played(state) ? "Event blocked. Block further?" : "Block this event?");
  card_print(PROMPT_X, PROMPT_Y + 24, PROMPT_DEPTH, "If yes, select card: \xA1\xFB   No: \xA1\xDF");
  hand_panel(state, blocker, handCursor);
}

// Moves one hand card to the first free entry of the block pile and pays for it at once, whatever
// the outcome of the exchange. Card and cost stay put when the index is bad or the pile is full.
void CGPAnswerSub(CardGameState *state, PlayerBoard *board, s32 handIndex) {
  if (handIndex < 0 || handIndex >= CARD_PILE || board->hand[handIndex] < 0) return;
  for (s16 &c : board->blockPile) {
    if (c >= 0) continue;
    c = board->hand[handIndex];
    pay(board, c, state);
    board->hand[handIndex] = CARD_NONE;
    CardPlayCleanHand(board);
    return;
  }
  pc_log("cardgame: the block pile is full: card %d stays in the hand", board->hand[handIndex]);
}

// With a valid hand index the card is first moved to `playing`; the phase passes CARD_NONE, as its
// card is there already. `playing` is cleared at the end, so a second call neither pays nor
// discards again.
void CGPCommFinishSub(CardGameState *state, PlayerBoard *board, s32 handIndex) {
  if (handIndex >= 0 && handIndex < CARD_PILE && board->hand[handIndex] >= 0) {
    board->playing = board->hand[handIndex];
    board->hand[handIndex] = CARD_NONE;
    CardPlayCleanHand(board);
  }
  if (board->playing < 0) return;
  pay(board, board->playing, state);
  card_put_junk(board, board->playing, AT_CENTRE);
  board->playing = CARD_NONE;
  CardPlayCleanJunk(board);
}

// One call handles one step, and most changes of step take effect on the next call, so a press
// that confirms one question is not read by the next one in the same call.
void CGPCommFaseSub(s32 actor, CardGameState *state, s32 actorIsCpu, s32 opponentIsCpu) {
  actor &= 1;
  const s32 opp = actor ^ 1;
  PlayerBoard &b = state->board[actor];
  const u16 p = card_pressed(state, actor);
  switch (state->step) {
    case STEP_START:
      junk_eater(actor, state);
      state->step = actorIsCpu ? STEP_CPU_REQUEST : STEP_HAND;
      break;
    case STEP_HAND:
      CGPSetCursor(state, card_areas(actor).hand, 0);
      CardPlayTypeSort(state->cards, b.hand, CARD_PILE, KINDS_SORTED);
      // Step 5 comes back here, so the phase ends by itself once a text has used up the last
      // usable card.
      if (field_empty(b) || !usable_count(state, b)) {
        if (!quiet(state, actor)) CGPSetErrorMess(actor, state, MESS_NOTHING_TO_PLAY);
        state->step = STEP_END;
        break;
      }
      CGPRotStageSub(state, actor);
      state->step = STEP_CHOOSE;
      break;
    case STEP_CHOOSE: choose(actor, state); break;
    case STEP_ASK_TEXT:
      CGPDispErrorMessPlus(actor, MESS_USE, s.chosen.card);
      if (p & CARD_PAD_CIRCLE) {
        card_sound(CARD_SE_CONFIRM);
        state->subStep = 0;
        state->step = chosen_still_there(state, actor) ? STEP_TEXT : STEP_CHOOSE;
      } else if (p & CARD_PAD_CROSS) {
        card_sound(CARD_SE_CANCEL);
        CardCursorPassive(&state->cursor);
        state->step = STEP_CHOOSE;
      }
      break;
    case STEP_TEXT: {
      const s32 r = CGPCFPlayCommOperation(actor, state, s.chosen.card);
      if (r == 0) break;
      // Asked again because a text can remove its own card, as a sweep over the field may; another
      // card must not be used up in its place.
      if (r < 0 && chosen_still_there(state, actor)) text_used(actor, state);
      state->step = STEP_TEXT_DONE;
      break;
    }
    case STEP_TEXT_DONE:
      CardCursorPassive(&state->cursor);
      state->step = STEP_HAND;
      break;
    case STEP_CONDITION: {
      if (!chosen_still_in_hand(state, actor)) {
        state->step = STEP_CHOOSE;
        break;
      }
      const s16 card = s.chosen.card;
      // Two sets of conditions, the card's own and its command's. The first nonzero answer is the
      // message shown, and the second check runs only when the first has passed.
      s32 r = CardPlayChkCondition(state->cards, &b, card, state);
      if (!r) r = CardPlayCommandCondition(actor, card, state);
      if (r) {
        refuse(actor, state, r, card);
        state->step = STEP_CHOOSE;
        break;
      }
      card_sound(CARD_SE_CONFIRM);
      state->subStep = 0;
      state->step = STEP_ASK_EVENT;
      break;
    }
    case STEP_ASK_EVENT:
      CGPDispErrorMessPlus(actor, MESS_USE, s.chosen.card);
      if (p & CARD_PAD_CROSS) {
        card_sound(CARD_SE_CANCEL);
        state->step = STEP_CHOOSE;
      } else if (p & CARD_PAD_CIRCLE) {
        // The question may stay open for many frames, so the hand is checked again before the
        // entry is emptied by its index.
        if (!chosen_still_in_hand(state, actor)) {
          card_sound(CARD_SE_REFUSED);
          state->step = STEP_CHOOSE;
          break;
        }
        // From here on the event is out of the hand and held in `playing` alone. It is paid for in
        // CGPCommFinishSub, whether it is carried out or blocked.
        b.playing = s.chosen.card;
        b.hand[s.chosen.index] = CARD_NONE;
        CardPlayCleanHand(&b);
        state->subStep = 0;
        state->step = STEP_OFFER_BLOCK;
      }
      break;
    case STEP_OFFER_BLOCK:
      if (opponentIsCpu) {
        state->step = CardEnemy1stAnswer(opp, state) ? STEP_BLOCK_START : STEP_TARGETS;
        break;
      }
      // This question goes to the opponent, and it is the opponent's pad that is read, not the
      // actor's `p`.
      CGPDispErrorMessPlus(opp, MESS_BLOCK, b.playing);
      if (card_pressed(state, opp) & CARD_PAD_CROSS) {
        card_sound(CARD_SE_CANCEL);
        state->step = STEP_TARGETS;
      } else if (card_pressed(state, opp) & CARD_PAD_CIRCLE) {
        card_sound(CARD_SE_CONFIRM);
        state->step = STEP_BLOCK_START;
      }
      break;
    case STEP_TARGETS:
      place_for_targets(actor, state);
      state->subStep = 0;
      state->step = STEP_COMMAND;
      break;
    case STEP_COMMAND: {
      // Called each frame until it reports an end. `playing` must stay set until then, as the
      // command is looked up from it on each call.
      const s32 done = actorIsCpu
                           ? CardEnemyCommandPlay(actor, state)
                           : CardPlayCommandPlay(actor, card_command_of(state, b.playing), state, b.playing, CARD_NONE);
      if (!done) break;
      CardCursorPassive(&state->cursor);
      CGPSetPermanentMess(state, 0);
      CGPCommFinishSub(state, &b, CARD_NONE);
      CardPlayCleanHand(&b);
      state->step = STEP_NEXT;
      break;
    }
    case STEP_NEXT: state->step = actorIsCpu ? STEP_CPU_REQUEST : STEP_CHOOSE; break;
    case STEP_BLOCK_START:
      // Done here and not in step 21, because 22 leads back to 21 and would otherwise throw the
      // cursors to the first card each round.
      s.blockCursor[0] = s.blockCursor[1] = 0;
      state->step = STEP_BLOCK;
      [[fallthrough]];
    case STEP_BLOCK: {
      const s32 r = block_choice(actor, opp, state);
      // An odd number of block cards stops the event, an even number lets it through. One block
      // with no counter gives 1 and leads to step 25; a block, a counter and then a no give 2 and
      // lead to 23.
      if (r >= 0) state->step = r ? STEP_COUNTER : STEP_STANDS;
      break;
    }
    case STEP_COUNTER: {
      const s32 r = block_choice(actor, actor, state);
      if (r >= 0) state->step = r ? STEP_BLOCK : STEP_BLOCKED;
      break;
    }
    case STEP_STANDS:
      clear_block_piles(state);
      state->step = STEP_SUCCESS;
      break;
    case STEP_SUCCESS:
      if (actorIsCpu) {
        state->step = STEP_TARGETS;
        break;
      }
      CGPDispErrorMess(actor, MESS_SUCCESS);
      if (p & CARD_PAD_FACE) {
        card_sound(CARD_SE_CONFIRM);
        state->step = STEP_TARGETS;
      }
      break;
    case STEP_BLOCKED:
      clear_block_piles(state);
      // A blocked event is still paid for and still goes to the JUNK pile; only its command is
      // left out.
      CGPCommFinishSub(state, &b, CARD_NONE);
      if (actorIsCpu) {
        state->step = STEP_CPU_REQUEST;
      } else {
        CGPSetErrorMess(actor, state, MESS_BLOCKED);
        state->step = STEP_CHOOSE;
      }
      break;
    case STEP_END:
      // Phase 4 fires the standby triggers of player 0 and phase 11 those of player 1. In any
      // other phase the step just passes on.
      if (state->phase == 4) CGPCommFaseEndSub(0, &state->board[0], state);
      if (state->phase == 11) CGPCommFaseEndSub(1, &state->board[1], state);
      state->step = STEP_NEXT_PHASE;
      break;
    case STEP_NEXT_PHASE: CGPNextTurnSub(state); break;
    case STEP_CPU_REQUEST: {
      const s32 i = CardEnemyCommandRequest(actor, state);
      // An index outside the hand, or one that names an empty entry, means that the CPU plays no
      // further event. A good one goes straight to the block offer, past the questions of steps 10
      // and 11.
      if (i >= 0 && i < CARD_PILE && b.hand[i] >= 0) {
        b.playing = b.hand[i];
        b.hand[i] = CARD_NONE;
        CardPlayCleanHand(&b);
        state->subStep = 0;
        state->step = STEP_OFFER_BLOCK;
      } else {
        state->step = STEP_CPU_TEXTS;
      }
      break;
    }
    case STEP_CPU_TEXTS:
      if (CardEnemyOperationPlay(actor, state)) state->step = STEP_END;
      break;
    default: break;
  }
}

}  // extern "C"
