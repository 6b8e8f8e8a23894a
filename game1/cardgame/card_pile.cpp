#include "game1/cardgame/card_pile.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "game1/engine/scalar.h"
#include "game1/engine/sound.h"
#include "platform/console/log.h"

const f32 BattlePos1P[CARD_SLOTS][3] = {
    {-0.54f, -0.397f, 0.002f}, {0.54f, -0.397f, 0.002f}, {-0.54f, -1.18f, 0.002f}, {0.54f, -1.18f, 0.002f}};
const f32 DisposePos1P[CARD_SLOTS][3] = {
    {-2.514f, -0.2222f, 0.002f}, {-2.514f, -0.611f, 0.002f}, {-2.514f, -1.0f, 0.002f}, {-2.514f, -1.389f, 0.002f}};
const f32 OperationPos1P[CARD_SLOTS][3] = {
    {2.514f, -0.2222f, 0.002f}, {2.514f, -0.611f, 0.002f}, {2.514f, -1.0f, 0.002f}, {2.514f, -1.389f, 0.002f}};
const f32 JunkPos1P[3] = {2.297f, -1.81f, 0.002f};
const f32 BattlePos2P[CARD_SLOTS][3] = {
    {0.54f, 0.397f, 0.002f}, {-0.54f, 0.397f, 0.002f}, {0.54f, 1.18f, 0.002f}, {-0.54f, 1.18f, 0.002f}};
const f32 DisposePos2P[CARD_SLOTS][3] = {
    {2.514f, 0.2222f, 0.002f}, {2.514f, 0.611f, 0.002f}, {2.514f, 1.0f, 0.002f}, {2.514f, 1.389f, 0.002f}};
const f32 OperationPos2P[CARD_SLOTS][3] = {
    {-2.514f, 0.2222f, 0.002f}, {-2.514f, 0.611f, 0.002f}, {-2.514f, 1.0f, 0.002f}, {-2.514f, 1.389f, 0.002f}};
const f32 JunkPos2P[4][3] = {
    {-2.297f, 1.81f, 0.002f}, {-1.8786f, 1.839f, 0.002f}, {-2.1973f, 1.839f, 0.002f}, {-2.516f, 1.839f, 0.002f}};

namespace {

// Where the flights of the piles start and how they move each frame.
constexpr f32 DRAW_FROM_DECK[3] = {0.0f, -1.81f, 0.1f};
constexpr f32 DRAW_FROM_LOST[3] = {1.265f, -1.81f, 0.1f};
constexpr f32 DRAW_STEP[3] = {0.0f, 0.15f, 0.025f};
constexpr f32 COST_FROM[3] = {0.0f, -1.81f, 0.02f};
constexpr f32 COST_STEP[3] = {0.1265f, 0.0f, 0.0f};
constexpr f32 RECOVER_FROM[3] = {1.265f, -1.81f, 0.02f};
constexpr f32 RECOVER_STEP[3] = {-0.1265f, 0.0f, 0.0f};
constexpr f32 LIFTED_Z = 0.06f;  // cards leaving a slot or the situation area
constexpr f32 AWAY_Z = 0.12f;    // destroyed cards and broken weapons
constexpr f32 LOST_AT[3] = {1.265f, -1.81f, 0.0f};
constexpr f32 SWAP_Z = 0.12f;
constexpr s32 GENERATIONS = 5;

bool occupied(s16 id) { return id >= 0; }

s32 cards_in(const s16 *pile) {
  s32 n = 0;
  for (s32 i = 0; i < CARD_PILE; ++i) n += occupied(pile[i]);
  return n;
}

s32 cards_in(const CardSlot &slot) {
  s32 n = 0;
  for (const CardStackEntry &e : slot.entry) n += occupied(e.card);
  return n;
}

// Entries free above the top card.
s32 room_on(const s16 *pile) { return CARD_PILE - 1 - card_pile_top(pile); }

void pack(s16 *pile) {
  s32 n = 0;
  for (s32 i = 0; i < CARD_PILE; ++i)
    if (occupied(pile[i])) pile[n++] = pile[i];
  while (n < CARD_PILE) pile[n++] = CARD_NONE;
}

void fill(s16 *pile, s16 value) { std::fill(pile, pile + CARD_PILE, value); }

// Cards go into the hand at its first free entry, onto the other piles
// after their top card.
enum class Put { first_free, on_top };

// The entry a card put on `pile` takes; -1 when it has no room: a save or a
// command can break the 40-card rule, and the card then stays put.
s32 room_in(const s16 *pile, Put put, const char *name) {
  s32 at = card_pile_top(pile) + 1;
  if (put == Put::first_free)
    for (at = 0; at < CARD_PILE && occupied(pile[at]);) ++at;
  if (at < CARD_PILE) return at;
  pc_log("cardgame: the %s is full: the card stays where it is", name);
  return -1;
}

bool enough_room(const s16 *pile, s32 cards, const char *name) {
  if (room_on(pile) >= cards) return true;
  pc_log("cardgame: the %s has room for %d of the %d cards: none moved", name, room_on(pile), cards);
  return false;
}

// The top card of `from` moved onto `to`; the entry it took, -1 for none.
s32 move_top(s16 *from, s16 *to, Put put, const char *to_name) {
  const s32 top = card_pile_top(from);
  if (top < 0) return -1;
  const s32 at = room_in(to, put, to_name);
  if (at < 0) return -1;
  to[at] = from[top];
  from[top] = CARD_NONE;
  return at;
}

// Whether entry i of a pile exists (an index out of range is said) and
// holds a card.
bool holds(const s16 *pile, s32 i, const char *what) {
  if (i >= 0 && i < CARD_PILE) return occupied(pile[i]);
  pc_log("cardgame: %s entry %d, which does not exist: ignored", what, i);
  return false;
}

void fly(CardFlight &f, const f32 *from, const f32 *step, u8 style) {
  f.style = style;
  f.frames = CARD_FLIGHT_FRAMES;
  memcpy(f.pos, from, sizeof f.pos);
  memcpy(f.step, step, sizeof f.step);
}

// A flight from `from` to the JUNK pile; lifted, it keeps its height.
void fly_to_junk(CardFlight &f, const f32 *from, bool lifted) {
  f32 start[3] = {from[0], from[1], lifted ? LIFTED_Z : from[2]}, step[3];
  for (s32 k = 0; k < 3; ++k) step[k] = (JunkPos1P[k] - start[k]) / CARD_FLIGHT_FRAMES;
  if (lifted) step[2] = 0.0f;
  fly(f, start, step, CARD_STYLE_SETTLED);
}

// The top card of `from` to the pile of display row `row` (the hand, the
// deck or the LOST pile), flying from `start` by `step`; 1 when there was
// none or no room.
s32 fly_top(PlayerBoard *board, s16 *from, s32 row, const f32 *start, const f32 *step, u8 style) {
  static const char *const NAMES[CARD_ROW_LOST + 1] = {nullptr, "hand", "deck", "LOST pile"};
  s16 *to = row == CARD_ROW_HAND ? board->hand : row == CARD_ROW_DECK ? board->deck : board->lost;
  const s32 at = move_top(from, to, row == CARD_ROW_HAND ? Put::first_free : Put::on_top, NAMES[row]);
  if (at < 0) return 1;
  fly(board->display[row][at], start, step, style);
  return 0;
}

void junk(PlayerBoard *board, s32 at, s16 card, const f32 *from, bool lifted) {
  board->junk[at] = card;
  fly_to_junk(board->display[CARD_ROW_JUNK][at], from, lifted);
}

// Entry i of `pile`, whose display row is `row`, to the JUNK pile; 1 when
// it holds no card or the JUNK pile has no room.
s32 junk_entry(PlayerBoard *board, s16 *pile, s32 row, s32 i, const char *what, bool lifted) {
  if (!holds(pile, i, what)) return 1;
  const s32 at = room_in(board->junk, Put::on_top, "JUNK pile");
  if (at < 0) return 1;
  junk(board, at, pile[i], board->display[row][i].pos, lifted);
  pile[i] = CARD_NONE;
  return 0;
}

void remove_entry(CardStackEntry &e) {
  e.card = CARD_NONE;
  e.hp = (s8)255;
}

// order[0..n-1] a random arrangement of 0..n-1 by the game's generator: for
// each index in turn, a place drawn until a free one comes up.
void random_order(s16 *order, s32 n) {
  std::fill(order, order + n, (s16)-1);
  for (s32 k = 0; k < n; ++k) {
    s32 r;
    do r = (s32)((zglSRand() & 0xFFFF) % (u32)n);
    while (order[r] != -1);
    order[r] = (s16)k;
  }
}

// `ids` into the emptied deck, packed; ids outside the card table are left
// out and said, so that the shuffle finds the deck packed.
void put_deck(PlayerBoard *board, const s16 *ids) {
  s32 n = 0, stray = 0;
  for (s32 i = 0; i < CARD_PILE; ++i) {
    if (card_id_known(ids[i]))
      board->deck[n++] = ids[i];
    else if (ids[i] != CARD_NONE)
      ++stray;
  }
  if (stray) pc_log("cardgame: %d ids of the deck dealt are outside the card table: dealt without them", stray);
}

s32 needs_of(const CardRecord &c) {
  s32 n = 0;
  for (u8 m : c.need) n += m != 0;
  return n;
}

}  // namespace

s32 card_put_junk(PlayerBoard *board, s16 card, const f32 *from) {
  if (!occupied(card)) return 1;
  const s32 at = room_in(board->junk, Put::on_top, "JUNK pile");
  if (at < 0) return 1;
  junk(board, at, card, from, true);
  return 0;
}

s32 card_pile_top(const s16 *pile) {
  for (s32 i = CARD_PILE - 1; i >= 0; --i)
    if (occupied(pile[i])) return i;
  return -1;
}

s32 card_junk_stack_entry(PlayerBoard *board, CardSlot *slot, s32 e) {
  if (e < 0 || e >= CARD_STACK || !occupied(slot->entry[e].card)) return 1;
  const s32 at = room_in(board->junk, Put::on_top, "JUNK pile");
  if (at < 0) return 1;
  junk(board, at, slot->entry[e].card, slot->pos, true);
  remove_entry(slot->entry[e]);
  return 0;
}

s32 card_slot_entry_away(PlayerBoard *board, CardSlot *slot, s32 e, s32 row) {
  if (e < 0 || e >= CARD_STACK || !occupied(slot->entry[e].card)) return 1;
  const bool lost = row == CARD_ROW_LOST;
  s16 *pile = lost ? board->lost : board->junk;
  const s32 at = room_in(pile, Put::on_top, lost ? "LOST pile" : "JUNK pile");
  if (at < 0) return 1;
  pile[at] = slot->entry[e].card;
  const f32 *to = lost ? LOST_AT : JunkPos1P;
  f32 start[3] = {slot->pos[0], slot->pos[1], AWAY_Z}, step[3];
  for (s32 k = 0; k < 3; ++k) step[k] = (to[k] - start[k]) / CARD_FLIGHT_FRAMES;
  step[2] = 0.0f;
  fly(board->display[lost ? CARD_ROW_LOST : CARD_ROW_JUNK][at], start, step, CARD_STYLE_SETTLED);
  remove_entry(slot->entry[e]);
  return 0;
}

extern "C" {

void CPIWsub(PlayerBoard *board) {
  board->playing = CARD_NONE;
  board->deckCount = board->lostCount = 0;
  for (s16 *pile : {board->hand, board->deck, board->lost, board->junk, board->blockPile}) fill(pile, CARD_NONE);
  fill(board->situation, CARD_NONE);
  fill(board->situationFlags, 0);
  fill(board->situationLife, 0);
  for (s32 i = 0; i < CARD_SLOTS; ++i)
    for (CardSlot *slot : {&board->battle[i], &board->standby[i]}) {
      for (CardStackEntry &e : slot->entry) {
        e.atkBonus = 0;
        e.hp = 0;
        e.shownHp = 0;
        e.hpDelay = 0;
        e.card = CARD_NONE;
      }
      memcpy(slot->pos, slot == &board->battle[i] ? BattlePos1P[i] : DisposePos1P[i], sizeof slot->pos);
    }
  for (auto &row : board->display)
    for (CardFlight &f : row) f.style = f.frames = 0;
}

void CardPlayInitWork(PlayerBoard *board, const s16 *list) {
  CPIWsub(board);
  s16 order[CARD_PILE], dealt[CARD_PILE];
  random_order(order, CARD_PILE);
  for (s32 i = 0; i < CARD_PILE; ++i) dealt[i] = list[order[i]];
  put_deck(board, dealt);
  for (s32 i = 0; i < CARD_HAND_DEAL; ++i) CardPlayDrawCard(board);
}

void CardPlayInitWorkFake(PlayerBoard *board, const s16 *list, const CardRecord *cards) {
  CPIWsub(board);
  s16 rest[CARD_PILE], picked[3];
  memcpy(rest, list, sizeof rest);
  s32 n = 0;
  while (n < 3) {
    s32 best = -1, fewest = 0;
    for (s32 i = 0; i < CARD_PILE; ++i) {
      const CardRecord *c = card_id_known(rest[i]) ? card_in(cards, rest[i]) : nullptr;
      if (!c || c->kind != CARD_KIND_BATTLE || card_type_word(c) != 1) continue;
      if (std::find(picked, picked + n, rest[i]) != picked + n) continue;
      if (best < 0 || needs_of(*c) < fewest) {
        best = i;
        fewest = needs_of(*c);
      }
    }
    if (best < 0) break;
    picked[n++] = rest[best];
    rest[best] = CARD_NONE;
  }
  put_deck(board, rest);
  CardPlayShuffleYama(board);
  CardPlayShuffleYama(board);
  for (s32 k = 0; k < n; ++k) board->hand[k] = picked[k];
  // Filled from the deck's top without sounds or flights.
  for (s32 k = CardPlayHandCnt(board); k < CARD_HAND_DEAL; ++k)
    if (move_top(board->deck, board->hand, Put::first_free, "hand") < 0) break;
}

s32 CardPlayDrawCard(PlayerBoard *board) {
  if (fly_top(board, board->deck, CARD_ROW_HAND, DRAW_FROM_DECK, DRAW_STEP, CARD_STYLE_NEW)) return 1;
  zglSoundEffectNormalID(CARD_SE_DRAW, 0);
  return 0;
}

s32 CardPlayDrawSute(PlayerBoard *board) {
  return fly_top(board, board->lost, CARD_ROW_HAND, DRAW_FROM_LOST, DRAW_STEP, CARD_STYLE_NEW);
}

s32 CardPlayCostCard(PlayerBoard *board) {
  return fly_top(board, board->deck, CARD_ROW_LOST, COST_FROM, COST_STEP, CARD_STYLE_SETTLED);
}

s32 CardPlayRecavery(PlayerBoard *board) {
  return fly_top(board, board->lost, CARD_ROW_DECK, RECOVER_FROM, RECOVER_STEP, CARD_STYLE_SETTLED);
}

s32 CardPlayDesertCard(PlayerBoard *board, s32 i) {
  if (junk_entry(board, board->hand, CARD_ROW_HAND, i, "hand", false)) return 1;
  CardPlayCleanHand(board);
  return 0;
}

s32 CardPlayDesert2Card(PlayerBoard *board, s32 i, s32 j) {
  const bool first = holds(board->hand, i, "hand"), second = j != i && holds(board->hand, j, "hand");
  if (!first && !second) return 1;
  if (!enough_room(board->junk, first + second, "JUNK pile")) return 1;
  for (s32 k : {i, j}) {
    if (k < 0 || k >= CARD_PILE || !occupied(board->hand[k])) continue;
    board->junk[card_pile_top(board->junk) + 1] = board->hand[k];
    board->hand[k] = CARD_NONE;
  }
  CardPlayCleanHand(board);
  return 0;
}

s32 CardPlayDesertOperation(PlayerBoard *board, s32 i) {
  return junk_entry(board, board->situation, CARD_ROW_SITUATION, i, "situation", true);
}

s32 CardPlayDesertBattle(PlayerBoard *board, CardSlot *slot) {
  const s32 n = cards_in(*slot);
  if (!n || !enough_room(board->junk, n, "JUNK pile")) return 1;
  for (CardStackEntry &e : slot->entry) {
    if (!occupied(e.card)) continue;
    junk(board, card_pile_top(board->junk) + 1, e.card, slot->pos, true);
    remove_entry(e);
  }
  return 0;
}

s32 CardPlayReturnCard(PlayerBoard *board, CardSlot *slots, s32 i) {
  if (i < 0 || i >= CARD_SLOTS) {
    pc_log("cardgame: cards returned from slot %d, which does not exist: ignored", i);
    return 1;
  }
  CardSlot &slot = slots[i];
  if (!enough_room(board->hand, cards_in(slot), "hand")) return 1;
  for (CardStackEntry &e : slot.entry) {
    if (occupied(e.card)) board->hand[card_pile_top(board->hand) + 1] = e.card;
    remove_entry(e);
  }
  slot.state = 0;
  slot.wait = slot.waitReload = 255;
  return 0;
}

void CGPMoveDSBATTLEwork(CardSlot *a, CardSlot *b) {
  // A flight still running lands first, so the exchange starts from the
  // places the cards were heading for.
  for (CardSlot *s : {a, b}) {
    for (s32 k = 0; k < 3 && s->anim; ++k) s->pos[k] += (f32)s->anim * s->vel[k];
    s->anim = 0;
  }
  f32 from_a[3], from_b[3];
  memcpy(from_a, a->pos, sizeof from_a);
  memcpy(from_b, b->pos, sizeof from_b);
  std::swap(a->state, b->state);
  std::swap(a->wait, b->wait);
  std::swap(a->waitReload, b->waitReload);
  std::swap(a->entry, b->entry);
  std::swap(a->savedPos, b->savedPos);
  // Each card starts from the other slot's place and flies to its own.
  auto fly_in = [](CardSlot *s, const f32 *own, const f32 *other) {
    s->anim = CARD_FLIGHT_FRAMES;
    for (s32 k = 0; k < 2; ++k) {
      s->pos[k] = other[k];
      s->vel[k] = (own[k] - other[k]) / CARD_FLIGHT_FRAMES;
    }
    s->pos[2] = SWAP_Z;
    s->vel[2] = 0.0f;
  };
  fly_in(a, from_a, from_b);
  fly_in(b, from_b, from_a);
}

void CardPlayCleanHand(PlayerBoard *board) { pack(board->hand); }
void CardPlayCleanYama(PlayerBoard *board) { pack(board->deck); }
void CardPlayCleanJunk(PlayerBoard *board) { pack(board->junk); }

s32 CardPlayHandCnt(const PlayerBoard *board) { return cards_in(board->hand); }
s32 CardPlayYamaCnt(const PlayerBoard *board) { return cards_in(board->deck); }
s32 CardPlaySuteCnt(const PlayerBoard *board) { return cards_in(board->lost); }
s32 CardPlayJunkCnt(const PlayerBoard *board) { return cards_in(board->junk); }
s32 CardPlayOperationCnt(const PlayerBoard *board) { return cards_in(board->situation); }

s32 CardPlayBattleCnt(const PlayerBoard *board) {
  return (s32)std::count_if(board->battle, board->battle + CARD_SLOTS,
                            [](const CardSlot &s) { return occupied(s.entry[0].card); });
}

s32 CardPlayDisposeCnt(const PlayerBoard *board) {
  return (s32)std::count_if(board->standby, board->standby + CARD_SLOTS,
                            [](const CardSlot &s) { return occupied(s.entry[0].card); });
}

void CardPlayShuffleYama(PlayerBoard *board) {
  // Packed already after a deal; a deck with gaps would lose cards.
  CardPlayCleanYama(board);
  const s32 n = CardPlayYamaCnt(board);
  if (!n) return;
  s16 copy[CARD_PILE], order[CARD_PILE];
  memcpy(copy, board->deck, sizeof copy);
  random_order(order, n);
  for (s32 i = 0; i < n; ++i) board->deck[i] = copy[order[i]];
}

void CardPlayTypeSort(const CardRecord *cards, s16 *list, s32 count, const s32 *kinds) {
  if (count > CARD_PILE) count = CARD_PILE;
  s16 sorted[CARD_PILE];
  bool taken[CARD_PILE] = {};
  s32 n = 0;
  for (s32 g = 0; g < 3; ++g) {
    const s32 start = n;
    for (s32 i = 0; i < count; ++i) {
      const CardRecord *c = taken[i] ? nullptr : card_in(cards, list[i]);
      if (!c || c->kind != kinds[g]) continue;
      sorted[n++] = list[i];
      taken[i] = true;
    }
    std::stable_sort(sorted + start, sorted + n);
  }
  // Ids of no given kind (or of no card) are kept, not lost.
  for (s32 i = 0; i < count; ++i)
    if (!taken[i]) sorted[n++] = list[i];
  if (count > 0) memcpy(list, sorted, (size_t)count * sizeof *list);
}

s32 CardPlayChkCost(const CardRecord *cards, const PlayerBoard *board, s32 card) {
  const CardRecord *c = card_in(cards, card);
  if (!c) return 1;
  if (c->kind == CARD_KIND_BATTLE) {
    if (c->typeFlags & CARD_TYPE_WEAPON) return 0;
    return CardPlayDisposeCnt(board) < CARD_SLOTS ? 0 : 1;
  }
  for (s32 i = 0; i < CARD_SLOTS; ++i)
    if (!occupied(board->situation[i])) return 0;
  return 1;
}

void CardCountGeneration(s32 *counts, const CardRecord *cards, const PlayerBoard *board) {
  // Attribute values and the counter each is counted in; any other, 0.
  static const u16 COUNTED[GENERATIONS - 1] = {2, 8, 4, 16};
  std::fill(counts, counts + GENERATIONS, 0);
  auto count = [&](const CardSlot &s) {
    const CardRecord *c = card_in(cards, s.entry[0].card);
    if (!c) return;
    const u16 *at = std::find(COUNTED, COUNTED + GENERATIONS - 1, card_type_word(c));
    ++counts[at == COUNTED + GENERATIONS - 1 ? 0 : 1 + (at - COUNTED)];
  };
  for (const CardSlot &s : board->standby)
    if (!(s.state & CARD_SLOT_E_MARK)) count(s);
  for (const CardSlot &s : board->battle) count(s);
}

s32 CardChkAttackType(const CardRecord *cards, const CardSlot *slot) {
  for (s32 e = CARD_STACK - 1; e >= 0; --e) {
    const s16 id = slot->entry[e].card;
    // These two weapons leave the attack type to the card beneath.
    if (id == 44 || id == 47) continue;
    if (const CardRecord *c = card_in(cards, id)) return c->attackType;
  }
  return 0;
}

}  // extern "C"
