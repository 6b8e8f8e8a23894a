// Whole card matches in a test: two deck lists dealt from a seed, then the
// game's frame run with a pad script for each player until a side has won
// or a frame cap. Every frame draws the board (the views run as in the
// game); information messages are answered for the player they ask, and
// an end-of-phase question is confirmed. A phase that stays in one step
// for longer than a bound fails the test, so a command that never
// finishes is caught.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game1/cardgame/card_command.h"
#include "game1/cardgame/card_cursor.h"
#include "game1/cardgame/card_deck.h"
#include "game1/cardgame/card_pile.h"
#include "game1/cardgame/card_turn.h"
#include "tests/game1/cardgame/card_rig.h"

namespace card_match {

constexpr s16 ANY = -1;

// One input of a player: it waits until the game is in `phase`, `step`
// and `turn` (ANY: whatever) and free for input (no banner, no message),
// then `wait` frames more; then the cursor is put on a cell (when `area`
// is given: `index` the cell, or for a hand the entry holding `card`) and
// `buttons` pressed for one frame. Without an area, `card` names a card
// of the player's own hand that a hand cursor starting at its first entry
// is moved to (right presses, one a frame) before the buttons.
struct Act {
  s16 phase = ANY, step = ANY, turn = ANY;
  u16 buttons = 0;
  s16 area = ANY, index = 0;
  s16 card = ANY;
  s32 wait = 0;
  bool end = false;  // "end the phase": the end button, or keep the opening hand
};

// The small language of the scripts.
inline Act at(s16 phase, s16 step, s16 turn = ANY) { return Act{phase, step, turn}; }
inline Act confirm(Act a, s16 area = ANY, s16 index = 0) {
  a.buttons = CARD_PAD_CIRCLE;
  a.area = area;
  a.index = index;
  return a;
}
// Confirm on the hand entry holding `card` (`hand` the hand's area), or
// with no area on a hand cursor moved there.
inline Act choose(Act a, s16 card, s16 hand = ANY) {
  a.buttons = CARD_PAD_CIRCLE;
  a.area = hand;
  a.card = card;
  return a;
}
inline Act cancel(Act a) {
  a.buttons = CARD_PAD_CROSS;
  return a;
}
inline Act press(Act a, u16 buttons) {
  a.buttons = buttons;
  return a;
}
inline Act end_phase(Act a) {
  a.end = true;
  return a;
}
inline Act after(Act a, s32 frames) {
  a.wait = frames;
  return a;
}

// A player's acts in order. Where the player acts and its next act names
// another phase or turn (or none is left), it ends the phase, when
// `end_others` (a player who only wants to get on).
struct Script {
  std::vector<Act> acts;
  bool end_others = true;
  bool decline_blocks = false;  // answer every offer to block with cancel
};

struct Match {
  std::vector<s16> deck1, deck2;  // up to 40 ids each
  u32 seed = 1;
  Script p1, p2;
  u16 flags = 0;     // CPU bits
  s32 cap = 100000;  // frames
  s32 stuck = 900;   // frames one step may last
  bool list = true;  // the Adjust phase gets a list window
  // Called after every frame, for checks that must hold throughout.
  std::function<void(const CardGameState *)> each_frame;
};

struct Result {
  s32 winner = 0;  // 1 or 2, 0 none within the cap
  u16 turn = 0, phase = 0, gameState = 0;
  s32 frames = 0;
  struct Piles {
    s32 hand, deck, lost, junk, field;
  } piles[2] = {};
  std::vector<std::string> log;  // key events in order
  bool stuck = false;
  size_t acts_done[2] = {0, 0};
};

inline s32 field_cards(const PlayerBoard &b) { return CardPlayBattleCnt(&b) + CardPlayDisposeCnt(&b); }

// Every card of a side: piles, slot stacks, situation area, block pile and
// the card in play (a match neither makes nor loses one).
inline s32 cards_of(const PlayerBoard &b) {
  s32 n = CardPlayHandCnt(&b) + CardPlayYamaCnt(&b) + CardPlaySuteCnt(&b) + CardPlayJunkCnt(&b) +
          CardPlayOperationCnt(&b) + (b.playing >= 0);
  for (s16 c : b.blockPile) n += c >= 0;
  for (const CardSlot *slots : {b.battle, b.standby})
    for (s32 i = 0; i < CARD_SLOTS; ++i)
      for (const CardStackEntry &e : slots[i].entry) n += e.card >= 0;
  return n;
}

inline std::string phase_tag(const CardGameState *st) {
  return "t" + std::to_string(st->turn) + " p" + std::to_string(st->phase) + ": ";
}

// What changed in a frame, as lines of the log.
struct Watch {
  u8 infoMode = 0;
  s16 playing[2] = {CARD_NONE, CARD_NONE};
  s32 blocks[2] = {0, 0}, pending[2] = {0, 0}, junk[2] = {0, 0};
  s32 standby[2] = {0, 0}, battle[2] = {0, 0}, deck[2] = {-1, -1};
  std::vector<s16> hand[2];

  static s32 count(const s16 *pile) {
    s32 n = 0;
    for (s32 i = 0; i < CARD_PILE; ++i) n += pile[i] >= 0;
    return n;
  }
  static s32 pending_of(const CardGameState *st, s32 p) {
    s32 n = 0;
    for (const CardCommand &c : st->commandWork[p]) n += c.phase != CARD_NONE;
    return n;
  }
  void look(const CardGameState *st, std::vector<std::string> &log) {
    const std::string at = phase_tag(st);
    if (st->infoMode && !infoMode) log.push_back(at + "message " + std::to_string(st->infoNo));
    infoMode = st->infoMode;
    for (s32 p = 0; p < 2; ++p) {
      const PlayerBoard &b = st->board[p];
      const std::string who = "player " + std::to_string(p + 1) + " ";
      if (b.playing >= 0 && b.playing != playing[p]) log.push_back(at + who + "plays " + std::to_string(b.playing));
      playing[p] = b.playing;
      const s32 nb = count(b.blockPile);
      if (nb > blocks[p]) log.push_back(at + who + "blocks");
      blocks[p] = nb;
      const s32 np = pending_of(st, p);
      if (np > pending[p]) log.push_back(at + who + "queues a command");
      if (np < pending[p]) log.push_back(at + who + "runs a queued command");
      pending[p] = np;
      const s32 nj = count(b.junk);
      for (s32 k = junk[p]; k < nj; ++k)
        log.push_back(at + who + "junk " + std::to_string(b.junk[k] >= 0 ? b.junk[k] : -1));
      junk[p] = nj;
      const s32 ns = CardPlayDisposeCnt(&b), nf = CardPlayBattleCnt(&b);
      if (ns != standby[p] || nf != battle[p])
        log.push_back(at + who + "field " + std::to_string(ns) + " standby, " + std::to_string(nf) + " battlefield");
      standby[p] = ns;
      battle[p] = nf;
      const s32 nd = CardPlayYamaCnt(&b);
      // Draws are the Draw phases' own; other changes of a deck are told.
      const bool draw_phase = st->phase == 0 || st->phase == 7;
      if (deck[p] >= 0 && nd != deck[p] && !draw_phase)
        log.push_back(at + who + "deck " + std::to_string(deck[p]) + " to " + std::to_string(nd));
      deck[p] = nd;
      const std::vector<s16> h(b.hand, b.hand + CARD_PILE);
      if (draw_phase && st->turn == 0 && !hand[p].empty() && h != hand[p] && CardPlayHandCnt(&b) == CARD_HAND_DEAL)
        log.push_back(at + who + "exchanges the opening hand");
      hand[p] = h;
    }
  }
};

inline void fill_list(s16 *out, const std::vector<s16> &ids) {
  for (s32 i = 0; i < CARD_PILE; ++i) out[i] = i < (s32)ids.size() ? ids[(size_t)i] : CARD_NONE;
}

// Whether the game waits for input of `player` now.
inline bool free_for_input(const CardGameState *st) {
  return !st->infoMode && !st->bannerPhase && st->gameState == CARD_GAME_PLAYING;
}

inline bool matches(const Act &a, const CardGameState *st) {
  return (a.phase == ANY || a.phase == st->phase) && (a.step == ANY || a.step == st->step) &&
         (a.turn == ANY || a.turn == st->turn);
}

inline s32 hand_index(const PlayerBoard &b, s16 card) {
  for (s32 i = 0; i < CARD_PILE; ++i)
    if (b.hand[i] == card) return i;
  return 0;
}

inline u16 end_button(const CardGameState *st) {
  const bool offer = (st->phase == 0 || st->phase == 7) && st->step == 2;
  return offer ? CARD_PAD_CIRCLE : CARD_PAD_SQUARE;
}

// A player's place in its script and the presses an act still owes.
struct Reader {
  size_t next = 0;
  s32 waited = 0;
  std::vector<u16> queued;
};

// The buttons `script` gives `player` this frame (the cursor put first).
inline u16 input(const Script &script, Reader &r, s32 player, CardGameState *st) {
  if (!r.queued.empty()) {
    const u16 b = r.queued.front();
    r.queued.erase(r.queued.begin());
    return b;
  }
  if (!free_for_input(st)) return 0;
  const bool acting = card_acting_player(st->phase) == player;
  const Act *a = r.next < script.acts.size() ? &script.acts[r.next] : nullptr;
  const bool its_phase = a && (a->phase == ANY || a->phase == st->phase) && (a->turn == ANY || a->turn == st->turn);
  if (!its_phase) return script.end_others && acting ? end_button(st) : 0;
  if (!matches(*a, st) || r.waited++ < a->wait) return 0;
  ++r.next;
  r.waited = 0;
  const PlayerBoard &own = st->board[player];
  if (a->area != ANY) {
    const bool hand = a->area == CARD_AREA_HAND_1P || a->area == CARD_AREA_HAND_2P;
    const s16 line =
        hand && a->card != ANY ? (s16)hand_index(st->board[a->area == CARD_AREA_HAND_2P], a->card) : a->index;
    CGPSetCursor(st, a->area, line);
    if (hand) st->cursor.cursorLine = line;
  } else if (a->card != ANY) {
    for (s32 k = hand_index(own, a->card); k > 0; --k) r.queued.push_back(CARD_PAD_RIGHT);
    r.queued.push_back(a->buttons);
    const u16 b = r.queued.front();
    r.queued.erase(r.queued.begin());
    return b;
  }
  return a->end ? end_button(st) : a->buttons;
}

// Whether an event waits for its actor's opponent to block or not, and
// who that is.
inline s32 offered(const CardGameState *st) { return (st->phase == 2 || st->phase == 11) ? 1 : 0; }
inline bool offers_block(const CardGameState *st) {
  const bool events = st->phase == 2 || st->phase == 4 || st->phase == 9 || st->phase == 11;
  return events && st->step == 12 && !st->infoMode;
}

// Plays `m` on the fixture card table already loaded (card_rig::rules).
inline Result play(CardGameState *st, const Match &m) {
  Result r;
  st->commandTable = CardCommandPlay;
  st->gameMode = CARD_MODE_2P;
  CardGameInit(st);
  st->flags |= m.flags;
  card_rig::seed(m.seed);
  s16 list1[CARD_PILE], list2[CARD_PILE];
  fill_list(list1, m.deck1);
  fill_list(list2, m.deck2);
  CardPlayInitWork(&st->board[0], list1);
  CardPlayInitWork(&st->board[1], list2);
  CardList list{};
  Watch watch;
  watch.look(st, r.log);
  Reader readers[2];
  const Script *scripts[2] = {&m.p1, &m.p2};
  u32 key = ~0u;
  s32 same = 0;
  for (r.frames = 0; r.frames < m.cap; ++r.frames) {
    card_rig::next_frame();
    u16 pads[2] = {0, 0};
    for (s32 p = 0; p < 2; ++p) pads[p] = input(*scripts[p], readers[p], p, st);
    if (st->infoMode) pads[st->infoPlayer & 1] |= CARD_PAD_CIRCLE;
    if (offers_block(st) && scripts[offered(st)]->decline_blocks) pads[offered(st)] |= CARD_PAD_CROSS;
    if (st->gameState == CARD_GAME_CONFIRM_END) pads[card_acting_player(st->phase)] |= CARD_PAD_CIRCLE;
    for (s32 p = 0; p < 2; ++p)
      for (s32 w = 0; w < 4; ++w) st->pad[p][w] = pads[p];
    r.winner = CardGameProc(0, m.list ? &list : nullptr, st, 0);
    watch.look(st, r.log);
    if (m.each_frame) m.each_frame(st);
    if (r.winner) break;
    const u32 now = (u32)st->turn << 24 | (u32)st->phase << 16 | (u32)st->step << 8 | (st->subStep & 0xFF);
    same = now == key ? same + 1 : 0;
    key = now;
    if (same > m.stuck) {
      r.stuck = true;
      ADD_FAILURE() << "turn " << st->turn << " phase " << st->phase << " stays in step " << st->step << " (sub "
                    << st->subStep << ") for " << same << " frames";
      break;
    }
  }
  r.log.push_back(phase_tag(st) + "winner " + std::to_string(r.winner));
  for (s32 p = 0; p < 2; ++p) r.acts_done[p] = readers[p].next;
  r.turn = st->turn;
  r.phase = st->phase;
  r.gameState = st->gameState;
  for (s32 p = 0; p < 2; ++p) {
    const PlayerBoard &b = st->board[p];
    r.piles[p] = {CardPlayHandCnt(&b), CardPlayYamaCnt(&b), CardPlaySuteCnt(&b), CardPlayJunkCnt(&b), field_cards(b)};
  }
  return r;
}

// The lines of `log` that contain `part`, in order.
inline std::vector<std::string> lines_with(const std::vector<std::string> &log, const std::string &part) {
  std::vector<std::string> out;
  for (const std::string &l : log)
    if (l.find(part) != std::string::npos) out.push_back(l);
  return out;
}

}  // namespace card_match
