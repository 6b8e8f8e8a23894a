/*
 * Carries out the numbered card commands: the functions change the match state and request the
 * effects to show, and the CardCommandRows table at the end ties each command number to the
 * functions and the shape it runs in. The extern "C" functions work on the board, slot or pick
 * handed to them; the effects further down choose that board from the acting player, so `player`
 * can mean the acting side in one and the struck card's owner in the other. Rows are built by
 * constexpr helpers that each return a row with more set. Destroying a field card here means hp 0
 * with the card left in its slot, while discards and returns go through pile calls.
 */
#include "game1/cardgame/card_catalogue.h"

#include <cstring>

#include "game1/cardgame/card_command.h"
#include "game1/cardgame/card_cond.h"
#include "game1/cardgame/card_effect.h"
#include "game1/cardgame/card_game.h"
#include "game1/cardgame/card_mess.h"
#include "game1/cardgame/card_pile.h"
#include "game1/cardgame/card_rules.h"
#include "platform/console/log.h"

namespace card_catalogue {

// `owner` is the side the flash belongs to, which for a struck card is not the acting player. A
// null slot is allowed and gives a flash without a position.
void flash_at(s32 owner, CardGameState *st, CardSlot *slot) {
  CardSetEffect(owner, st, CARD_EFFECT_FLASH, 0, 0, slot ? slot->pos : nullptr, nullptr);
}

// One recovery together with its flash and a gain of 1. The counted commands use recover_flash
// instead, because their count functions already show the total.
void recover_one(s32 player, CardGameState *st) {
  CardPlayRecavery(&st->board[player & 1]);
  CardSetEffect(player, st, CARD_EFFECT_FLASH, 0, 0, nullptr, nullptr);
  CardSetEffect(player, st, CARD_EFFECT_GAIN, 1, 0, nullptr, nullptr);
}

// The sum is worked out in s32 and brought into range before it goes back into the s8 field. With
// floor 0, hp 1 and delta -2 give 0; hp 126 and delta 5 give 127.
void add_hp(CardStackEntry &e, s32 delta, s32 floor) {
  s32 hp = e.hp + delta;
  // A loss must not raise a card that already stands below the floor: with floor 0, hp -3 and
  // delta -1 leave -3. A gain that still ends below the floor is lifted to it.
  if (hp < floor) hp = delta < 0 && e.hp < floor ? e.hp : floor;
  if (hp > 127) hp = 127;
  e.hp = (s8)hp;
}

// Entry 0 of a slot's stack is the card itself and the later entries are its weapons. The result
// is null for an empty slot, so callers test it before reading the record.
const CardRecord *battle_card(const CardGameState *st, const CardSlot &slot) {
  return slot.entry[0].card >= 0 ? card_in(st->cards, slot.entry[0].card) : nullptr;
}

// Merges the two pressed-button words of one player's pad, so a button found in either counts.
u16 pressed(const CardGameState *st, s32 player) {
  return st->pad[player & 1][CARD_PAD_PRESSED] | st->pad[player & 1][CARD_PAD_PRESSED2];
}

// True when `player` is the side the view is set to; any viewSide other than 0 counts as player 2.
bool faces(const CardGameState *st, s32 player) { return (player & 1) == (st->view.viewSide ? 1 : 0); }

// Moves one card from a pile to the end of the hand. A bad index, an empty entry or a full hand
// changes nothing, so the card is neither lost nor doubled. With a pile of 7, 9, 4 and i = 1, the
// hand gains 9 and the pile becomes 7, 4.
void to_hand(PlayerBoard &b, s16 *pile, s32 i) {
  if (i < 0 || i >= CARD_PILE || pile[i] < 0) return;
  const s32 at = card_pile_top(b.hand) + 1;
  if (at >= CARD_PILE) return;
  b.hand[at] = pile[i];
  pile[i] = CARD_NONE;
  // Closes the gap so that the pile stays packed from index 0. The shift leaves the last entry in
  // place, which is why it is emptied separately afterwards.
  for (s32 k = i; k + 1 < CARD_PILE; ++k) pile[k] = pile[k + 1];
  pile[CARD_PILE - 1] = CARD_NONE;
}

}  // namespace card_catalogue

using namespace card_catalogue;

namespace {

// The defensive weapons, which also spare a slot from a sweep.
constexpr s16 LIGHT_SHIELD_WEAPON = 44, HEAVY_SHIELD_WEAPON = 47;

// Card number 0 is a real card; only negative numbers mean an empty slot.
bool held(const CardSlot &slot) { return slot.entry[0].card >= 0; }
// An empty slot gives 0, so a test for a type bit fails on it without a separate check.
u8 type_of(const CardGameState *st, const CardSlot &slot) {
  const CardRecord *c = battle_card(st, slot);
  return c ? c->typeFlags : 0;
}
// Accepts a null pick and refuses it. The pick's area is not looked at: the caller decides which
// row of which board the index is applied to.
bool slot_index_ok(const CursorPick *pick) { return pick && pick->index >= 0 && pick->index < CARD_SLOTS; }

// Keeps the u8 counters from wrapping: 255 + 1 stays 255 instead of becoming 0.
u8 saturated(s32 v) { return (u8)(v > 255 ? 255 : v < 0 ? 0 : v); }

void gain_number(s32 owner, CardGameState *st, s32 value, CardSlot *slot) {
  CardSetEffect(owner, st, CARD_EFFECT_GAIN, value, 0, nullptr, slot);
}
// Only the number shown is capped at 99; the hp taken off is the caller's business. A card
// destroyed at hp 120 therefore shows 99.
void loss_number(s32 owner, CardGameState *st, s32 value, CardSlot *slot) {
  CardSetEffect(owner, st, CARD_EFFECT_LOSS, value > 99 ? 99 : value, 0, nullptr, slot);
}

// hp 0, a flash and the hp it had, on the owner's side.
void destroy_shown(s32 owner, CardGameState *st, CardSlot &slot) {
  // The hp is read before it is cleared because the loss shown is what the card had: at hp 7 the
  // number is 7. The card itself stays in entry 0.
  const s32 was = slot.entry[0].hp;
  slot.entry[0].hp = 0;
  flash_at(owner, st, &slot);
  loss_number(owner, st, was, &slot);
}

// hp minus `n` (not below 0), a flash and the loss.
void wound(s32 owner, CardGameState *st, CardSlot &slot, s32 n) {
  // The loss shown below is `n` itself and not the difference in hp: a card at hp 1 wounded for 2
  // ends at 0 and shows 2.
  add_hp(slot.entry[0], -n);
  flash_at(owner, st, &slot);
  loss_number(owner, st, n, &slot);
}

// Adds to the attack bonus of each battlefield card that has at least one bit of `mask`. The bonus
// is added to what is there, so repeated uses build up to the limit of 255.
void atk_bonus(CardGameState *st, PlayerBoard *board, u8 mask, s32 n) {
  for (CardSlot &s : board->battle)
    if (held(s) && (type_of(st, s) & mask)) s.entry[0].atkBonus = saturated(s.entry[0].atkBonus + n);
}

}  // namespace

extern "C" {

// Sets hp 0 without showing anything and leaves the card in its standby slot. Command 8 reaches
// this through destroy_own_standby.
void CCU038ExecSub(PlayerBoard *board, const CursorPick *pick) {
  if (!slot_index_ok(pick)) return;
  CardSlot &s = board->standby[pick->index];
  if (held(s)) s.entry[0].hp = 0;
}

void CCU055ExecSub(PlayerBoard *board, const CursorPick *pick) {
  if (slot_index_ok(pick)) CardPlayDesertOperation(board, pick->index);
}

// The down flag is added to the slot's state with its other flags kept. An empty slot is left
// alone, so no flag waits there for the next card.
void CCU058ExecSub(CardGameState *, PlayerBoard *board, const CursorPick *pick) {
  if (!slot_index_ok(pick)) return;
  CardSlot &s = board->battle[pick->index];
  if (held(s)) s.state |= CARD_SLOT_DOWN;
}

void CCU061ExecSub(PlayerBoard *board, const CursorPick *pick) {
  if (!slot_index_ok(pick)) return;
  CardSlot &s = board->standby[pick->index];
  if (held(s)) s.state |= CARD_SLOT_DOWN;
}

// These three differ only in the type bit they look for and the amount: bit 0 and bit 3 gain 1,
// bit 2 gains 2.
void CCU063ExecSub(CardGameState *state, PlayerBoard *board) { atk_bonus(state, board, 0x01, 1); }
void CCU064ExecSub(CardGameState *state, PlayerBoard *board) { atk_bonus(state, board, 0x08, 1); }
void CCU065ExecSub(CardGameState *state, PlayerBoard *board) { atk_bonus(state, board, 0x04, 2); }

// Clears the down flag alone and keeps the others. The slot must not be null, which stand_up makes
// sure of.
void CCC02ExecSub(CardSlot *slot) { slot->state &= (u8)~CARD_SLOT_DOWN; }

// Sets the card to its printed hp, held to 127 because the field is an s8. The number shown is the
// difference: printed hp 10 with 4 left shows 6. As the value is assigned, a card above its
// printed hp is set to it too, unlike in CCC04ExecSub.
void CCC03ExecSub(s32 player, CardGameState *state, PlayerBoard *, CardSlot *slot) {
  const CardRecord *c = battle_card(state, *slot);
  if (!c) return;
  const s8 was = slot->entry[0].hp;
  slot->entry[0].hp = (s8)(c->hp > 127 ? 127 : c->hp);
  flash_at(player, state, slot);
  gain_number(player, state, (s8)(slot->entry[0].hp - was), slot);
}

// Heals each battlefield card without type bit 2 by 3, up to its printed hp. A card with printed
// hp 8 standing at 6 reaches 9 and is cut to 8; one standing at 10 keeps its 10. The number shown
// is the fixed 3 in both cases.
void CCC04ExecSub(s32 player, CardGameState *state, PlayerBoard *board) {
  for (CardSlot &s : board->battle) {
    const CardRecord *c = battle_card(state, s);
    if (!c || (c->typeFlags & 0x04)) continue;
    const s32 cap = c->hp > 127 ? 127 : c->hp;
    s32 hp = s.entry[0].hp + 3;
    if (hp > cap) hp = cap;
    // A card above its printed hp is not brought down by a heal.
    if (hp > s.entry[0].hp) s.entry[0].hp = (s8)hp;
    flash_at(player, state, &s);
    gain_number(player, state, 3, &s);
  }
}

// Recovers once for each card the board has on standby and on the battlefield: two and one make
// three recoveries and a single number 3. The cards are counted before the first recovery, and an
// empty field shows nothing.
void CCC06ExecSub(s32 player, CardGameState *state, PlayerBoard *board) {
  s32 n = 0;
  for (const CardSlot *slots : {board->standby, board->battle})
    for (s32 i = 0; i < CARD_SLOTS; ++i) n += held(slots[i]);
  for (s32 k = 0; k < n; ++k) CardPlayRecavery(board);
  if (!n) return;
  CardSetEffect(player, state, CARD_EFFECT_FLASH, 0, 0, nullptr, nullptr);
  gain_number(player, state, n, nullptr);
}

// Takes the standby slots in index order and uses the first free one. When there is none the card
// stays on the battlefield, since moving it would overwrite another card.
void CCC07ExecSub(CardGameState *, PlayerBoard *board, const CursorPick *pick) {
  // Static, so the message is logged once in the program's run and not once per match.
  static bool told = false;
  if (!slot_index_ok(pick) || !held(board->battle[pick->index])) return;
  for (CardSlot &s : board->standby)
    if (!held(s)) {
      CGPMoveDSBATTLEwork(&board->battle[pick->index], &s);
      return;
    }
  if (!told) pc_log("cardgame: no free standby slot for battlefield slot %d: it stays", pick->index);
  told = true;
}

// `player` is the owner of `board`, the side that is hit; hit_two passes the acting player's
// opponent for both.
void CCC10ExecSub(s32 player, CardGameState *state, PlayerBoard *board, const CursorPick *pick) {
  if (!slot_index_ok(pick) || !held(board->battle[pick->index])) return;
  wound(player, state, board->battle[pick->index], 2);
}

void CCC26ExecSub(s32 player, CardGameState *state, PlayerBoard *board, const CursorPick *pick) {
  if (slot_index_ok(pick) && held(board->battle[pick->index])) {
    CardSlot &s = board->battle[pick->index];
    s.entry[0].doubling = saturated(s.entry[0].doubling + 1);
    flash_at(player, state, &s);
  }
  // Outside the test on purpose of flow: the cursor is made passive even when the pick was
  // unusable, so the selection does not stay open.
  CardCursorPassive(&state->cursor);
}

// `player` is the slot's owner, for the flash. The slot must not be null, but it may be empty, in
// which case nothing happens.
void CCC30ExecSub(s32 player, CardGameState *state, CardSlot *slot) {
  if (!held(*slot)) return;
  slot->state |= CARD_SLOT_DOWN;
  flash_at(player, state, slot);
}

void CCC31ExecSub(s32 player, CardGameState *state, CardSlot *slot) {
  if (held(*slot)) wound(player, state, *slot, 1);
}

// Wounds a standby card for 2, with `player` as the owner of `board`. As in CCC26ExecSub, the
// cursor is made passive whether or not a card was hit.
void CCC38ExecSub(s32 player, CardGameState *state, PlayerBoard *board, const CursorPick *pick) {
  if (slot_index_ok(pick) && held(board->standby[pick->index])) wound(player, state, board->standby[pick->index], 2);
  CardCursorPassive(&state->cursor);
}

// Each field card of both players loses 2 hp, battlefield slots first and then standby. It does
// not go through wound because the hit is shown as an impact and not as a flash.
void CCO143ExecSub(s32 player, CardGameState *state, PlayerBoard *own, PlayerBoard *opponent) {
  card_sound(CARD_SE_HIT);
  // Paired by index with `boards`, so that a card's effects appear on its owner's side. This holds
  // only if `own` really is the board of `player`.
  const s32 owners[2] = {player & 1, other(player)};
  PlayerBoard *boards[2] = {own, opponent};
  for (bool standby : {false, true})
    for (s32 i = 0; i < CARD_SLOTS; ++i)
      for (s32 k = 0; k < 2; ++k) {
        CardSlot &s = standby ? boards[k]->standby[i] : boards[k]->battle[i];
        if (!held(s)) continue;
        add_hp(s.entry[0], -2);
        CardSetEffect(owners[k], state, CARD_EFFECT_IMPACT, 0, 0, s.pos, nullptr);
        loss_number(owners[k], state, 2, &s);
      }
}

}  // extern "C"

namespace {

using Row = CardCommandRow;

// ---- Where a pick points ----

struct At {
  // Stays at this value when the pick points at neither a slot nor a situation entry; otherwise it
  // is 0 or 1.
  s32 owner = CARD_NONE;  // -1: no slot or situation entry
  CardSlot *slot = nullptr;
  // Set in place of `slot`, which stays null: a situation entry is found through `owner` and the
  // pick's own index.
  bool situation = false;
};

// Finds what a pick points at by comparing its area with the three areas of each player in turn.
// An index outside 0 to CARD_SLOTS - 1, or another area such as a pile, gives the empty result.
// The slot returned may hold no card, so that remains for the caller to test.
At at(CardGameState *st, const CursorPick *pick) {
  At a;
  if (!pick || pick->index < 0 || pick->index >= CARD_SLOTS) return a;
  for (s32 p = 0; p < 2; ++p) {
    const CardAreas areas = card_areas(p);
    PlayerBoard &b = st->board[p];
    if (pick->area == areas.standby)
      a.slot = &b.standby[pick->index];
    else if (pick->area == areas.battle)
      a.slot = &b.battle[pick->index];
    else if (pick->area == areas.situation)
      a.situation = true;
    else
      continue;
    a.owner = p;
    return a;
  }
  return a;
}

// Only the lowest bit of `player` is used, which keeps the index within the two boards.
PlayerBoard &own(CardGameState *st, s32 player) { return st->board[player & 1]; }
PlayerBoard &opp(CardGameState *st, s32 player) { return st->board[other(player)]; }

// ---- Filters ----

s32 own_down(s32, CardGameState *st, const CursorPick &p) {
  // Ownership is not tested here, whatever the function's name suggests; the area mask of rows 20
  // and 55 limits the pick to the player's own field.
  const At a = at(st, &p);
  return a.slot && (a.slot->state & CARD_SLOT_DOWN);
}
s32 not_zovuru(s32, CardGameState *st, const CursorPick &p) {
  // Type bit 2 rules a card out. An empty slot has type 0 and passes this test.
  const At a = at(st, &p);
  return a.slot && !(type_of(st, *a.slot) & 0x04);
}
// The mark is kept in two places: for a standby or battlefield slot in its state, for a situation
// card in bit 0 of situationFlags, which junk_to_situation clears when a card is laid.
s32 e_marked(s32, CardGameState *st, const CursorPick &p) {
  const At a = at(st, &p);
  if (a.slot) return (a.slot->state & CARD_SLOT_E_MARK) != 0;
  return a.situation && a.owner >= 0 && (st->board[a.owner].situationFlags[p.index] & 1);
}
s32 down_zovuru(s32, CardGameState *st, const CursorPick &p) {
  const At a = at(st, &p);
  return a.slot && (a.slot->state & CARD_SLOT_DOWN) && (type_of(st, *a.slot) & 0x04);
}
s32 marked_bit0(s32, CardGameState *st, const CursorPick &p) {
  const At a = at(st, &p);
  return a.slot && (a.slot->state & CARD_SLOT_E_MARK) && (type_of(st, *a.slot) & 0x01);
}
// Looks at the first weapon entry only, the same entry disarm tests before it removes anything.
s32 armed(s32, CardGameState *st, const CursorPick &p) {
  const At a = at(st, &p);
  return a.slot && a.slot->entry[1].card >= 0;
}
// CCC107ChkSub has the last word: a result other than 0 keeps the slot from being offered.
s32 doublable(s32, CardGameState *st, const CursorPick &p) {
  const At a = at(st, &p);
  return a.slot && !CCC107ChkSub(a.slot);
}
// A pick from a card list carries the card number, so the record is looked up directly and not
// through a slot. Mask 0x68 covers type bits 3, 5 and 6, and one of them is enough: type 0x21
// passes by bit 5.
s32 junk_weapon_kin(s32, CardGameState *st, const CursorPick &p) {
  const CardRecord *c = card_in(st->cards, p.card);
  return c && c->kind == CARD_KIND_BATTLE && (c->typeFlags & 0x68);
}
s32 junk_bit0(s32, CardGameState *st, const CursorPick &p) {
  const CardRecord *c = card_in(st->cards, p.card);
  return c && (c->typeFlags & 0x01);
}

// ---- Guards ----

bool any_battle(const CardGameState *st, const PlayerBoard &b, u8 mask) {
  for (const CardSlot &s : b.battle)
    if (held(s) && (type_of(st, s) & mask)) return true;
  return false;
}
// Command 16 moves an opposing battlefield card to standby, so it needs a card to move and a place
// for it; CCC07ExecSub would otherwise have to leave the card where it is.
s32 room_to_stand_by(s32 player, CardGameState *st, s32, s32) {
  const PlayerBoard &b = opp(st, player);
  return CardPlayBattleCnt(&b) > 0 && CardPlayDisposeCnt(&b) < CARD_SLOTS;
}
// Commands 39 and 78 are tied to this so that they are not announced when no bit-1 card is left on
// the player's battlefield.
s32 own_bit1(s32 player, CardGameState *st, s32, s32) { return any_battle(st, own(st, player), 0x02); }
s32 either_bit1(s32, CardGameState *st, s32, s32) {
  return any_battle(st, st->board[0], 0x02) || any_battle(st, st->board[1], 0x02);
}

// ---- Counts ----

s32 five(s32 player, CardGameState *st, s32) {
  // The total is shown here, once; recover_flash, run for the units, adds only flashes.
  gain_number(player, st, 5, nullptr);
  return 5;
}
// Counts cards with a number above 0, so card 0 is left out although `held` accepts it: cards 0,
// 12 and 30 count as 2.
s32 own_field_above_zero(s32 player, CardGameState *st, s32) {
  s32 n = 0;
  const PlayerBoard &b = own(st, player);
  for (const CardSlot *slots : {b.standby, b.battle})
    for (s32 i = 0; i < CARD_SLOTS; ++i) n += slots[i].entry[0].card > 0;
  gain_number(player, st, n, nullptr);
  return n;
}

// ---- Effects ----

using Pick = const CursorPick *;

// The effects share one signature because the table stores them as one pointer type; each uses
// only the parameters it needs. What `arg` means depends on the command: a battlefield slot for
// revive and sweep, a player for arg_draws_one.
void draw_one(s32 player, CardGameState *st, s32, s32, Pick) { CardPlayDrawCard(&own(st, player)); }
void take_back_one(s32 player, CardGameState *st, s32, s32, Pick) { CardPlayDrawSute(&own(st, player)); }
void recover_flash(s32 player, CardGameState *st, s32, s32, Pick) {
  CardPlayRecavery(&own(st, player));
  CardSetEffect(player, st, CARD_EFFECT_FLASH, 0, 0, nullptr, nullptr);
}

// 10: card 60's slot takes the JUNK card back.
void revive(s32 player, CardGameState *st, s32 arg, s32 index, Pick) {
  // The board is that of `player`'s opponent. `arg` is the battlefield slot to refill and `index`
  // the card's position in that board's JUNK pile.
  PlayerBoard &b = opp(st, player);
  // Both numbers are checked again here because the board can have changed between the moment a
  // command is set up and the moment it runs.
  if (arg < 0 || arg >= CARD_SLOTS || index < 0 || index >= CARD_PILE || b.junk[index] < 0) {
    pc_log("cardgame: no JUNK card %d for battlefield slot %d: nothing comes back", index, arg);
    return;
  }
  CardSlot &s = b.battle[arg];
  if (held(s)) {
    // Something stands there again: it is never overwritten.
    pc_log("cardgame: battlefield slot %d is taken: card %d stays in the JUNK pile", arg, b.junk[index]);
    return;
  }
  // State flags left from the slot's former card are dropped, so the card comes back without a
  // down or no-attack flag, and with 1 hp whatever its record says.
  s.state = 0;
  s.entry[0].hp = 1;
  s.entry[0].card = b.junk[index];
  // The entry is emptied first, so the card is never in two places, and CardPlayCleanJunk is
  // called after the hole exists.
  b.junk[index] = CARD_NONE;
  CardPlayCleanJunk(&b);
}

void discard_situation(s32 player, CardGameState *st, s32, s32, Pick p) { CCU055ExecSub(&opp(st, player), p); }
void down_battle(s32 player, CardGameState *st, s32, s32, Pick p) { CCU058ExecSub(st, &opp(st, player), p); }
void down_standby(s32 player, CardGameState *st, s32, s32, Pick p) { CCU061ExecSub(&opp(st, player), p); }
void to_standby(s32 player, CardGameState *st, s32, s32, Pick p) { CCC07ExecSub(st, &opp(st, player), p); }
// The slot comes from the pick's area, so this works for a slot of either player; the row's area
// mask decides which ones can be chosen.
void stand_up(s32, CardGameState *st, s32, s32, Pick p) {
  if (CardSlot *s = at(st, p).slot) CCC02ExecSub(s);
}
void heal_full(s32 player, CardGameState *st, s32, s32, Pick p) {
  if (CardSlot *s = at(st, p).slot) CCC03ExecSub(player, st, &own(st, player), s);
}
void heal_battlefield(s32 player, CardGameState *st, s32, s32, Pick) { CCC04ExecSub(player, st, &own(st, player)); }
// The loss belongs to the opponent's card, so the opponent is passed both as the effects' side and
// as the board.
void hit_two(s32 player, CardGameState *st, s32, s32, Pick p) { CCC10ExecSub(other(player), st, &opp(st, player), p); }

// 32: the chosen deck card to the hand, the deck packed and shuffled.
void deck_to_hand(s32 player, CardGameState *st, s32, s32, Pick p) {
  PlayerBoard &b = own(st, player);
  // This must come before the shuffle, because the pick's index refers to the deck's present
  // order. The pick is read without a null test here, so the command needs a real one.
  to_hand(b, b.deck, p->index);
  CardPlayShuffleYama(&b);
}
// The JUNK pile keeps its order and is not shuffled. Cards behind the one taken move down by one
// position, which matters to command 44 with its two picks.
void junk_to_hand(s32 player, CardGameState *st, s32, s32, Pick p) {
  PlayerBoard &b = own(st, player);
  to_hand(b, b.junk, p->index);
}

// 34: an E-marked standby card destroyed or situation card discarded.
void marked_away(s32 player, CardGameState *st, s32, s32, Pick p) {
  // The two kinds of target go differently: a standby card gets hp 0 and stays in its slot, a
  // situation card is discarded at once. The situation entry is taken from the opponent's board,
  // the only side row 34 offers.
  const At a = at(st, p);
  if (a.slot)
    a.slot->entry[0].hp = 0;
  else if (a.situation)
    CardPlayDesertOperation(&opp(st, player), p->index);
}
void destroy_pick(s32, CardGameState *st, s32, s32, Pick p) {
  if (CardSlot *s = at(st, p).slot) s->entry[0].hp = 0;
}
// The flash goes to the opponent's side, which is right only because row 35 offers opposing slots;
// a row that offers own slots would need the owner found by `at`.
void destroy_pick_flash(s32 player, CardGameState *st, s32, s32, Pick p) {
  if (CardSlot *s = at(st, p).slot) {
    s->entry[0].hp = 0;
    flash_at(other(player), st, s);
  }
}
// Sets bit 0 and keeps the other bits, so using it twice is the same as using it once.
void shield(s32 player, CardGameState *st, s32, s32, Pick) { own(st, player).shield |= 1; }

// 38, 77: bit-1 battlefield cards held at hp 1, unable to attack.
void hold_bit1(s32 player, CardGameState *st, s32, s32, Pick) {
  for (CardSlot &s : own(st, player).battle) {
    if (!held(s) || !(type_of(st, s) & 0x02)) continue;
    // The hp becomes 1 whatever it was. Rows 38 and 77 queue 39 and 78, which discard only cards
    // with hp other than 0, so one further point of damage before then keeps a card out of that
    // discard.
    s.entry[0].hp = 1;
    s.state |= CARD_SLOT_NO_ATTACK;
    flash_at(player, st, &s);
  }
}
// 39, 78: each of them still standing is discarded and costs the
// opponent `per` cards.
void discard_bit1(s32 player, CardGameState *st, s32 per) {
  PlayerBoard &b = own(st, player), &o = opp(st, player);
  s32 paid = 0;
  bool any = false;
  for (CardSlot &s : b.battle) {
    // A card at hp 0 already counts as destroyed and costs the opponent nothing.
    if (!held(s) || !(type_of(st, s) & 0x02) || s.entry[0].hp == 0) continue;
    CardPlayDesertBattle(&b, &s);
    any = true;
    // Each discarded card asks for `per` payments, and `paid` counts the calls that return 0. Two
    // cards at 4 each make 8 calls; if 3 of them return something else, the number shown is 5.
    for (s32 k = 0; k < per; ++k) paid += CardPlayCostCard(&o) == 0;
  }
  // `any` and not `paid` decides whether something is shown, so a discard for which nothing could
  // be paid still shows its loss of 0 and the impact.
  if (!any) return;
  CardSetEffect(player, st, CARD_EFFECT_LOSS_OTHER, paid, 0, nullptr, nullptr);
  CardSetEffect(player, st, CARD_EFFECT_IMPACT, 0, 0, nullptr, nullptr);
}
void discard_bit1_6(s32 player, CardGameState *st, s32, s32, Pick) { discard_bit1(player, st, 6); }
void discard_bit1_4(s32 player, CardGameState *st, s32, s32, Pick) { discard_bit1(player, st, 4); }

// 40: bit 2 or 3 battlefield cards of both players destroyed.
void destroy_bits23(s32 player, CardGameState *st, s32, s32, Pick) {
  // The acting player's cards go first, and each loss is shown on the side of the card's owner.
  // Mask 0x0c takes cards with type bit 2, bit 3 or both.
  for (s32 k : {player & 1, other(player)})
    for (CardSlot &s : st->board[k].battle)
      if (held(s) && (type_of(st, s) & 0x0c)) destroy_shown(k, st, s);
  card_sound(CARD_SE_HIT);
}

// 41, 42: a slot's weapons to its owner's JUNK pile; the flashes shown.
s32 disarm(s32 owner, CardGameState *st, CardSlot &s) {
  // Returns how many weapons were removed, 0 when there was nothing to do. Entry 1 stands for the
  // whole stack here: with it empty, the later entries are not looked at.
  if (!held(s) || s.entry[1].card < 0) return 0;
  PlayerBoard &b = st->board[owner & 1];
  // Losing weapons puts the card's wait and its reload value back to the printed interval. With
  // the light shield in entry 1 both are left as they are.
  if (s.entry[1].card != LIGHT_SHIELD_WEAPON)
    if (const CardRecord *c = battle_card(st, s)) s.wait = s.waitReload = c->interval;
  s32 n = 0;
  for (s32 e = 1; e < CARD_STACK; ++e) {
    if (s.entry[e].card < 0) continue;
    // The pile call is given the slot and the entry number, so it has to run while the entry still
    // holds its card; the fields are cleared after it.
    card_junk_stack_entry(&b, &s, e);
    s.entry[e].atkBonus = 0;
    s.entry[e].hp = 0;
    s.entry[e].card = CARD_NONE;
    ++n;
  }
  return n;
}
void disarm_pick(s32, CardGameState *st, s32, s32, Pick p) {
  const At a = at(st, p);
  // One flash however many weapons went, on the side of the slot's real owner. disarm_all differs
  // in giving one flash per weapon.
  if (a.slot && disarm(a.owner, st, *a.slot)) flash_at(a.owner, st, a.slot);
}
void disarm_all(s32 player, CardGameState *st, s32, s32, Pick) {
  for (bool standby : {true, false})
    for (s32 i = 0; i < CARD_SLOTS; ++i)
      for (s32 k : {player & 1, other(player)}) {
        CardSlot &s = standby ? st->board[k].standby[i] : st->board[k].battle[i];
        // The count returned by disarm drives the loop: a slot that lost two weapons flashes
        // twice, one without weapons not at all.
        for (s32 n = disarm(k, st, s); n > 0; --n) flash_at(k, st, &s);
      }
  card_sound(CARD_SE_FLASH);
}

void double_atk(s32 player, CardGameState *st, s32, s32, Pick p) { CCC26ExecSub(player, st, &own(st, player), p); }

// 46: the JUNK pile's top card into the first free situation entry.
void junk_to_situation(s32 player, CardGameState *st, s32, s32, Pick) {
  // Takes only the top card, so the JUNK pile has no gap to close afterwards. With an empty pile
  // or no free situation entry, everything stays as it was.
  PlayerBoard &b = own(st, player);
  const s32 top = card_pile_top(b.junk);
  if (top < 0) return;
  for (s32 i = 0; i < CARD_SLOTS; ++i) {
    if (b.situation[i] >= 0) continue;
    const CardRecord *c = card_in(st->cards, b.junk[top]);
    b.situation[i] = b.junk[top];
    b.situationFlags[i] = 0;
    // The life of a situation card starts from the hp in its record, or from 0 if the number has
    // no record.
    b.situationLife[i] = c ? c->hp : 0;
    b.junk[top] = CARD_NONE;
    return;
  }
}

// 48: every field card of both players loses 1 hp.
void wound_all(s32 player, CardGameState *st, s32, s32, Pick) {
  for (bool standby : {true, false})
    for (s32 i = 0; i < CARD_SLOTS; ++i)
      for (s32 k : {player & 1, other(player)}) {
        CardSlot &s = standby ? st->board[k].standby[i] : st->board[k].battle[i];
        if (held(s)) wound(k, st, s, 1);
      }
  card_sound(CARD_SE_HIT);
}
void down_pick(s32 player, CardGameState *st, s32, s32, Pick p) {
  // The opponent is passed as the owner for the flash, in keeping with row 49, which offers only
  // opposing slots; hit_one and row 50 work the same way.
  if (CardSlot *s = at(st, p).slot) CCC30ExecSub(other(player), st, s);
}
void hit_one(s32 player, CardGameState *st, s32, s32, Pick p) {
  if (CardSlot *s = at(st, p).slot) CCC31ExecSub(other(player), st, s);
}

// 51: every situation card discarded, every field card destroyed.
void clear_board(s32 player, CardGameState *st, s32, s32, Pick) {
  // The acting player's side comes first in each pass. Situation cards are discarded before the
  // field cards are destroyed; the latter keep their slots at hp 0.
  const s32 order[2] = {player & 1, other(player)};
  for (s32 i = 0; i < CARD_SLOTS; ++i)
    for (s32 k : order)
      if (st->board[k].situation[i] >= 0) CardPlayDesertOperation(&st->board[k], i);
  for (bool standby : {true, false})
    for (s32 k : order)
      for (CardSlot &s : standby ? st->board[k].standby : st->board[k].battle)
        if (held(s)) destroy_shown(k, st, s);
  card_sound(CARD_SE_HIT);
}

// 52: the opponent's front and back rows change places.
void swap_rows(s32 player, CardGameState *st, s32, s32, Pick) {
  CardSlot *b = opp(st, player).battle;
  for (s32 i : {0, 1}) {
    // Slots 0 and 1 are the front row, 2 and 3 the back row, and slot i trades with i + 2. The
    // first call changes b[i], so its old contents are kept in a copy from which b[i + 2] is then
    // filled.
    CardSlot keep = b[i];
    CPCPSwapDSBATTLE(&b[i], &b[i + 2]);
    CPCPSwapDSBATTLE(&b[i + 2], &keep);
  }
}
void down_back_row(s32 player, CardGameState *st, s32, s32, Pick) {
  for (s32 i : {2, 3}) {
    CardSlot &s = opp(st, player).battle[i];
    // Empty slots are passed over, so neither a flag nor a flash appears where no card stands.
    if (!held(s)) continue;
    s.state |= CARD_SLOT_DOWN;
    flash_at(other(player), st, &s);
  }
}
void hit_standby_two(s32 player, CardGameState *st, s32, s32, Pick p) {
  // The opponent is passed as the owner of the wounded card; CCC38ExecSub also makes the cursor
  // passive.
  CCC38ExecSub(other(player), st, &opp(st, player), p);
}
void down_everything(s32, CardGameState *st, s32, s32, Pick) {
  for (PlayerBoard &b : st->board)
    for (CardSlot *slots : {b.battle, b.standby})
      for (s32 i = 0; i < CARD_SLOTS; ++i)
        if (held(slots[i])) slots[i].state |= CARD_SLOT_DOWN;
}
void return_bit1(s32, CardGameState *st, s32, s32, Pick) {
  // Goes slot by slot over both boards, so the two players' cards return in turn. The type test is
  // the one either_bit1 makes for the same row.
  for (s32 i = 0; i < CARD_SLOTS; ++i)
    for (PlayerBoard &b : st->board)
      if (held(b.battle[i]) && (type_of(st, b.battle[i]) & 0x02)) CardPlayReturnCard(&b, b.battle, i);
}
void opponent_pays_one(s32 player, CardGameState *st, s32, s32, Pick) { CardPlayCostCard(&opp(st, player)); }
// 80: names card 100 in the call it runs in.
void name_card_100(s32 player, CardGameState *st, s32, s32, Pick) { CGPSetErrorMessPlus(player & 1, st, 36, 100); }
// Here `arg` names a player, and that player draws, whoever the acting one is.
void arg_draws_one(s32, CardGameState *st, s32 arg, s32, Pick) { CardPlayDrawCard(&st->board[arg & 1]); }

// 74: the sweep from own battlefield slot `arg`.
bool exempt(const CardSlot &s) {
  // Starts at 1 because entry 0 is the card itself. A shield weapon protects the slot from any
  // place in the stack, not only from the first.
  for (s32 e = 1; e < CARD_STACK; ++e)
    if (s.entry[e].card == LIGHT_SHIELD_WEAPON || s.entry[e].card == HEAVY_SHIELD_WEAPON) return true;
  return false;
}
void sweep(s32 player, CardGameState *st, s32 arg, s32, Pick) {
  // A slot number out of range gives null, and the attack effect then has no starting position;
  // the hits still take place.
  CardSlot *from = arg >= 0 && arg < CARD_SLOTS ? &own(st, player).battle[arg] : nullptr;
  // The kind of number for standby hits depends on whether the acting player is on the side in
  // view. Battlefield hits use the other kind in both cases.
  const s32 standby_kind = faces(st, player) ? CARD_EFFECT_LOSS_LEFT : CARD_EFFECT_LOSS_OTHER;
  for (bool standby : {true, false})
    for (CardSlot &s : standby ? opp(st, player).standby : opp(st, player).battle) {
      if (!held(s) || exempt(s)) continue;
      s.entry[0].hpDelay = 25;
      // CARD_SWEPT_HP is the floor for this loss. By the rule in add_hp, a card already below it
      // keeps its hp instead of being raised to it.
      add_hp(s.entry[0], -1, CARD_SWEPT_HP);
      CardSetEffect(player, st, CARD_EFFECT_ATTACK, 0, 0, from ? from->pos : nullptr, &s);
      CardSetEffect(player, st, standby ? standby_kind : CARD_EFFECT_LOSS_OTHER, 1, 0, nullptr, &s);
    }
  card_sound(CARD_SE_HIT);
}

// ---- Rows ----

constexpr Row immediate(s16 queues = 0, u8 due = CARD_DUE_NOW) {
  // Each builder starts from a default row and sets only what its shape uses. They are constexpr,
  // so rows can be put together as constants.
  Row r;
  r.shape = CardShape::immediate;
  r.queues = queues;
  r.due = due;
  return r;
}
constexpr Row deferred(s16 queues, u8 due, u8 args = CARD_QUEUE_KEEP, s16 fixed = 0) {
  // Reuses the immediate row for the queued number and its due time, then replaces the shape.
  // `fixed` goes with CARD_QUEUE_FIXED: row 2 queues command 1 with 23, and row 58 queues the same
  // command with 24.
  Row r = immediate(queues, due);
  r.shape = CardShape::deferred;
  r.queueArgs = args;
  r.fixedArg = fixed;
  return r;
}
constexpr Row announced(s16 card, u8 to = CARD_TO_OWN) {
  Row r;
  r.shape = CardShape::announced;
  r.shows = card;
  r.to = to;
  return r;
}
// `n` is the fixed number of repeats. Row 24 passes 0 and gives the row a count function through
// `counting` instead.
constexpr Row counted(s8 n, bool at_start = false, bool at_least_one = false) {
  Row r;
  r.shape = CardShape::counted;
  r.count = n;
  r.unitAtStart = at_start;
  r.atLeastOne = at_least_one;
  return r;
}
// An event card's pick: applied on confirm, cancel refused.
constexpr Row pick(u8 areas, u8 prompt) {
  Row r;
  r.shape = CardShape::pick;
  r.areas = areas;
  r.prompt = prompt;
  return r;
}
// A battle or standby card's text: announced, only with a target, asked
// again with message 24, the CPU answering for itself.
constexpr Row text_pick(u8 areas, u8 prompt, s16 card) {
  Row r = pick(areas, prompt);
  r.shows = card;
  r.confirm24 = r.needsTarget = true;
  r.cpuCard = card;
  return r;
}
constexpr Row list(u8 which, u8 prompt, bool keeps) {
  Row r;
  r.shape = CardShape::list;
  r.list = which;
  r.prompt = prompt;
  r.keepsPosition = keeps;
  return r;
}
// For commands that do not fit the other shapes: the whole course is left to the given function.
constexpr Row steps(s32 (*fn)(s32, CardGameState *, s32, s32)) {
  Row r;
  r.shape = CardShape::steps;
  r.steps = fn;
  return r;
}
// The opponent chooses for the acting player.
constexpr Row opponents(Row r, s16 cpu_card) {
  // Changes a finished row, so it has to wrap text_pick from outside: text_pick sets cpuCard to
  // the card it announces, and this replaces it. In row 8 `shows` stays 38 while cpuCard becomes
  // 61.
  r.opponentChooses = true;
  r.cpuCard = cpu_card;
  r.to = CARD_TO_OPPONENT;
  return r;
}

using Effect = void (*)(s32, CardGameState *, s32, s32, const CursorPick *);
using Filter = s32 (*)(s32, CardGameState *, const CursorPick &);
using Guard = s32 (*)(s32, CardGameState *, s32, s32);
using Count = s32 (*)(s32, CardGameState *, s32);

// Without a filter the row keeps the `accepts` it already had, so a null argument does not clear
// it.
constexpr Row does(Row r, Effect fx, Filter only = nullptr) {
  r.effect = fx;
  if (only) r.accepts = only;
  return r;
}
constexpr Row when(Row r, Guard g) {
  r.guard = g;
  return r;
}
constexpr Row counting(Row r, Count c) {
  r.countOf = c;
  return r;
}
constexpr Row twice(Row r) {
  r.picks = 2;
  return r;
}
constexpr Row viewed(Row r, void (*v)(s32, CardGameState *, s32)) {
  r.view = v;
  return r;
}

// Command 8 never offers card 0.
s32 above_zero(s32, CardGameState *, const CursorPick &p) { return p.card > 0; }
// The opponent makes the choice, but the card lies on the acting player's board, so `own` is the
// right side here.
void destroy_own_standby(s32 player, CardGameState *st, s32, s32, Pick p) { CCU038ExecSub(&own(st, player), p); }
// Command 8, which row 68 queues. It sets `accepts` and `effect` directly, and `wayOut` names the
// button that lets the chooser leave.
constexpr Row own_standby_for_opponent() {
  Row r = opponents(text_pick(CARD_PICK_OWN_STANDBY, 12, 38), 61);
  r.accepts = above_zero;
  r.effect = destroy_own_standby;
  r.wayOut = CARD_PAD_SQUARE;
  return r;
}

// Short names that keep the table's lines readable; masks can be joined, as row 34 does with
// standby and situation.
constexpr u8 OWN_FIELD = CARD_PICK_OWN_FIELD, OPP_FIELD = CARD_PICK_OPP_FIELD, OWN_BATTLE = CARD_PICK_OWN_BATTLE;
constexpr u8 OPP_BATTLE = CARD_PICK_OPP_BATTLE, OPP_STANDBY = CARD_PICK_OPP_STANDBY;
constexpr u8 OPP_SITUATION = CARD_PICK_OPP_SITUATION;
// Holds the place of a number that has no command. A row's position in the table is its command
// number, and rows refer to each other by it, as 60 does to 61, so a row may be replaced by this
// one but not taken out.
constexpr Row NONE{};

}  // namespace

// clang-format off
extern "C" const CardCommandRow CardCommandRows[CARD_COMMAND_NUMBERS] = {
    NONE,                                                                           // 0
    does(announced(CARD_SHOW_ARG), draw_one),                                       // 1
    deferred(1, CARD_DUE_OWN_ADJUST, CARD_QUEUE_FIXED, 23),                         // 2
    deferred(4, CARD_DUE_NOW, CARD_QUEUE_ARG),                                      // 3
    steps(card_command_4),                                                          // 4: deck search
    NONE,                                                                           // 5
    NONE,                                                                           // 6
    NONE,                                                                           // 7
    own_standby_for_opponent(),                                                     // 8
    NONE,                                                                           // 9
    does(announced(60, CARD_TO_OPPONENT), revive),                                  // 10
    deferred(12, CARD_DUE_OWN_BATTLE),                                              // 11
    does(text_pick(OPP_SITUATION, 12, 55), discard_situation),                      // 12
    deferred(14, CARD_DUE_OWN_BATTLE),                                              // 13
    does(text_pick(OPP_BATTLE, 10, 58), down_battle),                               // 14
    deferred(16, CARD_DUE_OWN_BATTLE),                                              // 15
    when(does(text_pick(OPP_BATTLE, 14, 62), to_standby), room_to_stand_by),        // 16
    deferred(18, CARD_DUE_OWN_BATTLE),                                              // 17
    steps(card_command_18),                                                         // 18: forced discard
    NONE,                                                                           // 19
    does(pick(OWN_FIELD, 11), stand_up, own_down),                                  // 20
    does(pick(OWN_FIELD, 7), heal_full, not_zovuru),                                // 21
    does(immediate(), heal_battlefield),                                            // 22
    counting(does(counted(5, true), recover_flash), five),                          // 23
    counting(does(counted(0, true, true), recover_flash), own_field_above_zero),    // 24
    does(pick(OPP_BATTLE, 14), to_standby),                                         // 25
    does(pick(OPP_BATTLE, 14), to_standby),                                         // 26
    does(pick(OPP_BATTLE, 0), hit_two),                                             // 27
    does(pick(OPP_BATTLE, 0), hit_two),                                             // 28
    steps(card_command_29),                                                         // 29
    does(counted(2), draw_one),                                                     // 30
    does(counted(2), take_back_one),                                                // 31
    viewed(does(list(CARD_LIST_DECK, 3, true), deck_to_hand), card_command_32_view),  // 32
    does(pick(OPP_SITUATION, 12), discard_situation),                               // 33
    does(pick(OPP_STANDBY | OPP_SITUATION, 12), marked_away, e_marked),             // 34
    does(pick(OPP_FIELD, 12), destroy_pick_flash, down_zovuru),                     // 35
    does(pick(OPP_STANDBY, 12), destroy_pick, marked_bit0),                         // 36
    does(immediate(), shield),                                                      // 37
    does(immediate(39, CARD_DUE_OPPONENT_ADJUST), hold_bit1),                       // 38
    when(does(announced(101), discard_bit1_6), own_bit1),                           // 39
    does(immediate(), destroy_bits23),                                              // 40
    does(pick(OPP_FIELD, 13), disarm_pick, armed),                                  // 41
    does(immediate(), disarm_all),                                                  // 42
    does(list(CARD_LIST_JUNK, 3, true), junk_to_hand, junk_weapon_kin),             // 43
    twice(does(list(CARD_LIST_JUNK, 3, true), junk_to_hand, junk_bit0)),            // 44
    does(pick(OWN_BATTLE, 8), double_atk, doublable),                               // 45
    does(immediate(), junk_to_situation),                                           // 46
    steps(card_command_47),                                                         // 47: repeated sacrifice
    does(immediate(), wound_all),                                                   // 48
    does(pick(OPP_FIELD, 10), down_pick),                                           // 49
    does(pick(OPP_FIELD, 9), hit_one),                                              // 50
    does(immediate(), clear_board),                                                 // 51
    does(immediate(), swap_rows),                                                   // 52
    does(immediate(), down_back_row),                                               // 53
    NONE,                                                                           // 54
    does(pick(OWN_FIELD, 11), stand_up, own_down),                                  // 55
    steps(card_command_56),                                                         // 56: replacement
    does(pick(OPP_STANDBY, 9), hit_standby_two),                                    // 57
    deferred(1, CARD_DUE_OWN_ADJUST, CARD_QUEUE_FIXED, 24),                         // 58
    NONE,                                                                           // 59
    deferred(61, CARD_DUE_OWN_BATTLE),                                              // 60
    does(text_pick(OPP_STANDBY, 10, 61), down_standby),                             // 61
    deferred(63, CARD_DUE_OWN_BATTLE),                                              // 62
    does(announced(29), down_everything),                                           // 63
    deferred(65, CARD_DUE_OWN_BATTLE),                                              // 64
    when(does(announced(57), return_bit1), either_bit1),                            // 65
    deferred(67, CARD_DUE_NOW, CARD_QUEUE_ARG),                                     // 66
    does(announced(22, CARD_TO_ARG), opponent_pays_one),                            // 67
    deferred(8, CARD_DUE_NOW, CARD_QUEUE_CLEAR),                                    // 68
    deferred(70, CARD_DUE_NOW, CARD_QUEUE_ARG),                                     // 69
    steps(card_command_70),                                                         // 70: destroyer's penalty
    deferred(72, CARD_DUE_NOW, CARD_QUEUE_ARG),                                     // 71
    announced(81, CARD_TO_OPPONENT),                                                // 72
    deferred(74, CARD_DUE_NOW, CARD_QUEUE_ARG),                                     // 73
    does(immediate(), sweep),                                                       // 74: sweep
    deferred(76, CARD_DUE_NOW, CARD_QUEUE_ARG),                                     // 75
    does(announced(129, CARD_TO_ARG), arg_draws_one),                               // 76
    does(immediate(78, CARD_DUE_OPPONENT_ADJUST), hold_bit1),                       // 77
    when(does(announced(54), discard_bit1_4), own_bit1),                            // 78
    deferred(80, CARD_DUE_NOW),                                                     // 79
    does(immediate(), name_card_100),                                               // 80
};
// clang-format on
