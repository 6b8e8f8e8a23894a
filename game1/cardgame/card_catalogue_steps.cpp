// The card commands that run their own steps: several frames of choices
// on the mat or a pile, counters and waits.
#include <cstring>

#include "game1/cardgame/card_battle.h"
#include "game1/cardgame/card_catalogue.h"
#include "game1/cardgame/card_command.h"
#include "game1/cardgame/card_cond.h"
#include "game1/cardgame/card_cpu.h"
#include "game1/cardgame/card_effect.h"
#include "game1/cardgame/card_face.h"
#include "game1/cardgame/card_game.h"
#include "game1/cardgame/card_mess.h"
#include "game1/cardgame/card_pile.h"
#include "game1/cardgame/card_rules.h"
#include "game1/cardgame/card_select_view.h"

using namespace card_catalogue;

namespace {

constexpr s16 TELMA = 7;
constexpr s32 ALL_KINDS = CARD_FILTER_BATTLE | CARD_FILTER_EVENT | CARD_FILTER_SITUATION;
constexpr s32 SE_SACRIFICE = CARD_SE_FLASH;

// What the running command keeps between its frames; only one runs at a
// time.
struct Work {
  s32 position;
  s32 count, units;
  s32 timer;
  CursorPick pick;
} w;

PlayerBoard &own(CardGameState *st, s32 player) { return st->board[player & 1]; }

// A list position moved by the newly pressed arrows within [0, n); true
// when it moved (sound 3).
bool move(s32 &position, u16 p, s32 n) {
  const s32 was = position;
  if (p & CARD_PAD_RIGHT && position + 1 < n)
    ++position;
  else if (p & CARD_PAD_LEFT && position > 0)
    --position;
  if (position == was) return false;
  card_sound(CARD_SE_CURSOR);
  return true;
}

// A question's answer: confirm goes to step `yes` when `ok` (sound 1,
// else sound 5 and no step), cancel to step `no` (sound 2); true when
// confirmed and accepted.
bool answer(CardGameState *st, u16 p, bool ok, u16 yes, u16 no) {
  if (p & CARD_PAD_CIRCLE) {
    card_sound(ok ? CARD_SE_CONFIRM : CARD_SE_REFUSED);
    if (ok) st->subStep = yes;
    return ok;
  }
  if (p & CARD_PAD_CROSS) {
    card_sound(CARD_SE_CANCEL);
    st->subStep = no;
  }
  return false;
}

// The own cell under the cursor: standby (when allowed) or battlefield,
// with the card there; area -1 for any other cell.
CursorPick own_cell(CardGameState *st, s32 player, bool standby) {
  CursorPick at{};
  CGPCursor2Pos(&at, st);
  const CardAreas a = card_areas(player & 1);
  CursorPick p = {CARD_NONE, at.index, CARD_NONE, CARD_NONE};
  if (at.index < 0 || at.index >= CARD_SLOTS) return p;
  const PlayerBoard &b = st->board[player & 1];
  if (at.area == a.battle)
    p.card = b.battle[at.index].entry[0].card;
  else if (standby && at.area == a.standby)
    p.card = b.standby[at.index].entry[0].card;
  else
    return p;
  p.area = at.area;
  return p;
}

// One frame of the cursor over the own field: a confirm on a cell holding
// a card that `ok` accepts marks it chosen, keeps it in w.pick and goes to
// step `next` (sound 1), on any other cell plays sound 5.
template <typename Ok>
void choose_own(CardGameState *st, s32 player, u16 p, bool standby, Ok ok, u16 next) {
  CGPCursorMove(player & 1, st);
  const CursorPick at = own_cell(st, player, standby);
  if (!(p & CARD_PAD_CIRCLE)) return;
  if (at.area < 0 || at.card < 0 || !ok(at.card)) {
    card_sound(CARD_SE_REFUSED);
    return;
  }
  card_sound(CARD_SE_CONFIRM);
  CardCursorActive(&st->cursor, &at, 2);
  w.pick = at;
  st->subStep = next;
}

// Cells of the own field holding a card (battlefield only unless
// `standby`) that pass `ok`, marked selectable; how many.
template <typename Ok>
s32 activate_own(CardGameState *st, s32 player, bool standby, Ok ok) {
  const CardAreas a = card_areas(player & 1);
  PlayerBoard &b = st->board[player & 1];
  s32 n = 0;
  for (bool sb : {true, false}) {
    if (sb && !standby) continue;
    for (s32 i = 0; i < CARD_SLOTS; ++i) {
      CardSlot &s = sb ? b.standby[i] : b.battle[i];
      if (s.entry[0].card < 0 || !ok(s)) continue;
      card_mark(st, sb ? a.standby : a.battle, i, 1);
      ++n;
    }
  }
  return n;
}

}  // namespace

// Deck search for the Lv10 Telma (card 7).
s32 card_command_4(s32 player, CardGameState *st, s32, s32) {
  PlayerBoard &b = own(st, player);
  const u16 p = pressed(st, player);
  switch (st->subStep) {
    case 0:
      st->subStep = 1;
      return 0;
    case 1:
      if (card_is_cpu(st, player)) {
        CardEnemyAnswerTelmaSearch(player & 1, st);
        CGPSetErrorMessPlus(255, st, 36, 0);
        return 1;
      }
      st->flags |= CARD_FLAG_CARD_MESSAGE;
      CGPDispErrorMessPlus(player & 1, 23, 0);
      if (p & CARD_PAD_CIRCLE) {
        CGPSetPermanentMess(st, 1);
        w.position = 0;
        st->subStep = 2;
      } else if (p & CARD_PAD_CROSS) {
        st->subStep = 10;
      }
      return 0;
    case 2: {
      const s32 n = CardPlayYamaCnt(&b);
      move(w.position, p, n);
      CGCPYamaDispSub(&b, w.position, n, card_held(st, player), 0);
      answer(st, p, w.position < n && b.deck[w.position] == TELMA, 3, 10);
      return 0;
    }
    case 3: {
      // Moved to the end of the hand; the deck closes up and is shuffled.
      const s32 to = card_pile_top(b.hand) + 1;
      if (to < CARD_PILE && w.position >= 0 && w.position < CARD_PILE && b.deck[w.position] >= 0) {
        b.hand[to] = b.deck[w.position];
        b.deck[w.position] = CARD_NONE;
      }
      CardPlayShuffleYama(&b);
      st->flags &= (u16)~CARD_FLAG_CARD_MESSAGE;
      return 1;
    }
    default:
      st->flags &= (u16)~CARD_FLAG_CARD_MESSAGE;
      return 1;
  }
}

// The opponent throws away one hand card of its choice.
s32 card_command_18(s32 player, CardGameState *st, s32, s32) {
  const s32 o = other(player);
  PlayerBoard &b = st->board[o];
  const s32 n = CardPlayHandCnt(&b);
  const u16 p = pressed(st, o);
  switch (st->subStep) {
    case 0:
      if (!n) return 1;
      CGPSetErrorMessPlus(o, st, 36, 135);
      w.position = 0;
      st->subStep = 1;
      return 0;
    case 1: {
      if (card_is_cpu(st, o)) {
        CC_Dovek_EndFase(o, st);
        return 1;
      }
      if (w.position >= n) w.position = n ? n - 1 : 0;
      move(w.position, p, n);
      card_print(143, 213, 0xfff8, "Select card to discard.");
      ZglMatrix plate = card_screen_at(0, 0, 0.91f);
      const ZglVector wide = {1.5f, 1.0f, 1.0f, 1.0f};
      zglMatrixScale(&plate, &plate, &wide);
      card_plate(card_file("title\\window5.lex"), card_file("title\\window.bin"), plate, nullptr);
      if (faces(st, o))
        CGCPHandDispSub2(st->cards, &b, w.position, ALL_KINDS);
      else
        CGCPHandDispSub3(st->cards, &b, w.position, ALL_KINDS, 0);
      if (p & CARD_PAD_CIRCLE && n) {
        card_sound(CARD_SE_CONFIRM);
        st->subStep = 2;
      }
      return 0;
    }
    case 2:
      if (w.position >= n) {
        st->subStep = 1;  // the hand changed under the choice
        return 0;
      }
      CGPDispErrorMessPlus(o, 25, b.hand[w.position]);
      if (p & CARD_PAD_CIRCLE) {
        card_sound(CARD_SE_CONFIRM);
        CardPlayDesertCard(&b, w.position);
        st->subStep = 3;
      } else if (p & CARD_PAD_CROSS) {
        card_sound(CARD_SE_CONFIRM);
        st->subStep = 1;
      }
      return 0;
    case 3:
      st->subStep = 4;
      return 0;
    default:
      return 1;
  }
}

// Recoveries worth the hand attackers' power; the next Battle phase skipped.
s32 card_command_29(s32 player, CardGameState *st, s32, s32) {
  if (st->subStep == 0) {
    w.count = w.units = 0;
    for (CardSlot &s : own(st, player).battle) {
      if (s.entry[0].card < 0 || CardChkAttackType(st->cards, &s) != CARD_ATTACK_HAND) continue;
      const CardRecord *c = card_in(st->cards, s.entry[1].card >= 0 ? s.entry[1].card : s.entry[0].card);
      w.count += CGPCalcPowerPlus(st, &s, c ? c->atk : 0);
    }
    st->subStep = 1;
    return 0;
  }
  if (w.count < 1 && w.units) {
    st->battleSkip2 = 1;
    return 1;
  }
  recover_one(player, st);
  --w.count;
  ++w.units;
  return 0;
}

// Field cards given up one after another, four recoveries each.
s32 card_command_47(s32 player, CardGameState *st, s32, s32) {
  const u16 p = pressed(st, player);
  switch (st->subStep) {
    case 0:
      CardCursorPassive(&st->cursor);
      CGPSetPermanentMess(st, 12);
      if (!activate_own(st, player, true, [](const CardSlot &) { return true; })) {
        CardCursorPassive(&st->cursor);
        return 1;
      }
      st->subStep = 1;
      return 0;
    case 1:
      if (p & CARD_PAD_CROSS) {
        CardCursorPassive(&st->cursor);
        card_sound(CARD_SE_CANCEL);
        return 1;
      }
      choose_own(
          st, player, p, true, [](s32) { return true; }, 2);
      return 0;
    case 2:
      CGPDispErrorMess(player & 1, 25);
      answer(st, p, true, 3, 0);
      return 0;
    case 3: {
      CardSlot *s = card_own_slot(st, player & 1, w.pick);
      if (!s || s->entry[0].card != w.pick.card) {
        st->subStep = 0;  // gone before the answer
        return 0;
      }
      s->entry[0].hp = 0;
      card_sound(SE_SACRIFICE);
      w.count = 4;
      st->subStep = 4;
      return 0;
    }
    case 4:
      recover_one(player, st);
      --w.count;
      st->subStep = 5;
      return 0;
    default:
      st->subStep = w.count > 0 ? 4 : 0;
      return 0;
  }
}

// A plain battle card exchanged for one of the JUNK pile; the slot keeps
// its hp and state.
s32 card_command_56(s32 player, CardGameState *st, s32, s32) {
  PlayerBoard &b = own(st, player);
  const u16 p = pressed(st, player);
  const s32 junk = CardPlayJunkCnt(&b);
  auto replacement = [&](s32 i) {
    const CardRecord *c = i >= 0 && i < CARD_PILE ? card_in(st->cards, b.junk[i]) : nullptr;
    return c && (c->typeFlags & 0x01) && !CardPlayIdentityCheck(st, &b, c->identity);
  };
  switch (st->subStep) {
    case 0:
      CGPSetPermanentMess(st, 6);
      [[fallthrough]];
    case 1:
      CardCursorPassive(&st->cursor);
      activate_own(st, player, false, [st](const CardSlot &s) {
        const CardRecord *c = battle_card(st, s);
        return c && (c->typeFlags & 0x01);
      });
      st->subStep = 2;
      return 0;
    case 2:
      if (p & CARD_PAD_CROSS) card_sound(CARD_SE_REFUSED);  // an event card's pick cannot be taken back
      choose_own(
          st, player, p, false,
          [st](s32 card) {
            const CardRecord *c = card_in(st->cards, card);
            return c && c->kind == CARD_KIND_BATTLE && card_type_word(c) == 1;
          },
          3);
      return 0;
    case 3:
      CGPDispErrorMess(player & 1, 25);
      if (answer(st, p, true, 4, 1)) w.position = 0;
      return 0;
    case 4:
      move(w.position, p, junk);
      CGCPJunkDispSub(&b, w.position);
      answer(st, p, replacement(w.position), 5, 1);
      return 0;
    case 5:
      CGCPJunkDispSub(&b, w.position);
      CGPDispErrorMess(player & 1, 24);
      answer(st, p, true, 6, 4);
      return 0;
    default: {
      CardSlot *s = card_own_slot(st, player & 1, w.pick);
      const s32 at = w.position;
      if (s && s->entry[0].card == w.pick.card && replacement(at)) {
        const s16 card = b.junk[at];
        const CardStackEntry kept = s->entry[0];
        // The old stack goes on top of the pile, above the chosen entry;
        // a pile without room for it changes nothing.
        if (!CardPlayDesertBattle(&b, s)) {
          s->entry[0] = kept;
          s->entry[0].card = card;
          b.junk[at] = CARD_NONE;
          CardPlayCleanJunk(&b);
        }
      }
      CardCursorPassive(&st->cursor);
      return 1;
    }
  }
}

// The destroyer of card 59 falls and its owner pays four.
s32 card_command_70(s32 player, CardGameState *st, s32 arg, s32) {
  const s32 o = other(player);
  switch (st->subStep) {
    case 0:
      CGPSetErrorMessPlus(o, st, 36, 59);
      w.timer = 20;
      st->subStep = 1;
      return 0;
    case 1:
      st->subStep = 2;
      return 0;
    case 2:
      if (arg >= 0 && arg < CARD_SLOTS && own(st, player).battle[arg].entry[0].card >= 0)
        own(st, player).battle[arg].entry[0].hp = 0;
      card_sound(CARD_SE_HIT);
      st->subStep = 3;
      return 0;
    case 3:
      if (w.timer > 0) {
        --w.timer;
        return 0;
      }
      for (s32 k = 0; k < 4; ++k) CardPlayCostCard(&own(st, player));
      CardSetEffect(o, st, CARD_EFFECT_IMPACT, 0, CARD_SE_HIT, nullptr, nullptr);
      CardSetEffect(o, st, CARD_EFFECT_LOSS, 4, 0, nullptr, nullptr);
      w.timer = 15;
      st->subStep = 4;
      return 0;
    default:
      if (w.timer > 0) {
        --w.timer;
        return 0;
      }
      return 1;
  }
}

void card_command_32_view(s32 player, CardGameState *st, s32 position) {
  PlayerBoard &b = own(st, player);
  const u16 held = card_held(st, player);
  const bool details = held & CARD_PAD_TRIANGLE;
  bool upper = false;
  if (!details) {
    if (faces(st, player)) {
      CGCPHandDispSub2(st->cards, &b, CARD_NONE, ALL_KINDS);
    } else {
      CGCPHandDispSub3(st->cards, &b, CARD_NONE, ALL_KINDS, 0);
      upper = true;
    }
  }
  CGCPYamaDispSub(&b, position, CARD_DECK_LIST, held, details || upper);
}
