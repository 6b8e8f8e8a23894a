// The card game in a test: the fixture card files on a disc, overlay 10
// fresh, an empty save, scripted pads, a recorder of the front end's sound
// effects (bank 0 of the frame's batch) and of the models entered in a
// frame, and the game threads' rotation for code that sleeps. For the
// rules: a loaded card table of known kinds, boards laid from id lists, a
// seeded generator, and recorders of the rules' sounds and card flights.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "game1/cardgame/card_data.h"
#include "game1/cardgame/card_deck.h"
#include "game1/cardgame/card_face.h"
#include "game1/cardgame/card_game.h"
#include "game1/engine/packet.h"
#include "game1/engine/pad.h"
#include "game1/engine/scalar.h"
#include "game1/engine/sound.h"
#include "game1/engine/studio.h"
#include "game1/engine/thread.h"
#include "game1/nml/nml.h"
#include "game1/nml/nml_internal.h"
#include "game1/world/save_data.h"
#include "platform/console/kernel.h"
#include "platform/core/program.h"
#include "platform/kernel/kernel.h"
#include "support/card_files.h"
#include "support/game1_rotation.h"
#include "support/game1_sounds.h"
#include "support/nml_rig.h"
#include "tests/game1/engine/cd_fixture.h"

namespace card_rig {

constexpr u16 CARD_BANK = 0x42;  // the id slot 2's bank gets, where the card effects are

// A disc image of the fixture card files (built once per set of files).
inline std::string image(const zt::CardFiles &files = {}) { return zt::game_disc_image(zt::card_game_disc(files)); }

// Console memory, the renderer, the disc, overlay 10 as loaded, an empty
// save record and idle pads; slot 0's effects count as loaded.
inline void start(const std::string &disc) {
  ASSERT_TRUE(zt::nml_rig_reset());
  zt_cd::boot_cd(disc);
  pc_ovl_reset(10);
  memset(&SaveData, 0, sizeof SaveData);
  memset(PadData, 0, sizeof PadData);
  zt::system_sounds_start();
  zglStudioChange(0);
  zt::nml_rig_camera(0, {0, 0, 20, 1});
}

inline void stop() { zt_cd::leave_cd(); }

// Pad 0 (or 1) pressing `buttons` this frame.
inline void press(u16 buttons, int pad = 0) {
  sPadButtons &w = PadData[pad].word1;
  w.held = w.pressed = w.repeat = buttons;
}

// Bank-0 effects queued since the last call, in order.
inline std::vector<s32> sounds() { return zt::system_sounds(); }

// One model entered this frame, as the renderer keeps it.
struct Entry {
  u32 model, texture;
  ZglMatrix place;
  ZglMatrix light;
};

inline std::vector<Entry> entries() {
  std::vector<Entry> out;
  for (s32 i = 0; i < nml::s_nModel; ++i) {
    const NmlLayout *l = nml::s_apModelLayout[i];
    out.push_back({(u32)(uintptr_t)l->model, (u32)(uintptr_t)l->texture, l->place, l->light_colour});
  }
  return out;
}

// A new frame for the renderer: the draw list and the packets emptied.
inline void next_frame() { zt::game1_next_frame(); }

// One front-end frame with pad 0 pressing `buttons`; its entries.
inline s32 frame(CardGameState *st, u16 buttons = 0, std::vector<Entry> *drawn = nullptr) {
  next_frame();
  press(buttons);
  const s32 r = CardMainProc(st);
  if (drawn) *drawn = entries();
  press(0);
  return r;
}

// Frames until the title menu is up (the fade from mode 0 over).
inline void to_title(CardGameState *st) {
  for (int i = 0; i < 40 && !(st->gameMode == CARD_MODE_TITLE && st->fadeFrames == 0); ++i) frame(st);
  ASSERT_EQ(st->gameMode, CARD_MODE_TITLE);
  ASSERT_EQ(st->fadeFrames, 0);
}

// ---- The game threads, for code that sleeps (support/game1_rotation.h) ----

using zt::rotate;
using zt::rotation;
using zt::Rotation;

// ---- The rules ----

// Weapons of the table: battle cards with a W or G bit.
constexpr s16 LIGHT_WEAPON = 44, HEAVY_WEAPON = 47, OTHER_WEAPON = 53;

// The rules' card table: ids 0-29 and 40-79 battle cards, 30-39 and 80-119
// event cards, 120-149 situation cards. Battle card k has attribute
// 1, 2, 8, 16 or 4 by k mod 5, attack type 1 + k mod 4, k mod 4 needs and
// interval 1 + k mod 3; 44 and 53 are light weapons (53 of attack type 4),
// 47 a heavy one.
inline zt::CardDat rules_cards() {
  static const uint8_t attributes[5] = {1, 2, 8, 16, 4};
  zt::CardDat d = zt::card_dat_cards(CARD_IDS);
  for (int k = 0; k < CARD_IDS; ++k) {
    zt::CardFileCard &c = d.cards[(size_t)k];
    c.kind = k < 30 || (k >= 40 && k < 80) ? CARD_KIND_BATTLE : k < 120 ? CARD_KIND_EVENT : CARD_KIND_SITUATION;
    c.typeFlags = c.kind == CARD_KIND_BATTLE ? attributes[k % 5] : 0;
    c.attackType = (uint8_t)(1 + k % 4);
    c.interval = (uint8_t)(1 + k % 3);
    for (int m = 0; m < 4; ++m) c.need[m] = m < k % 4 ? 1 : 0;
  }
  d.cards[LIGHT_WEAPON].typeFlags = d.cards[OTHER_WEAPON].typeFlags = 0x40;
  d.cards[HEAVY_WEAPON].typeFlags = 0x20;
  d.cards[OTHER_WEAPON].attackType = CARD_ATTACK_HOMING;
  return d;
}

// The rules' state: proc_0 on a fresh overlay with the card table loaded
// (from `cards`), the save area pointed to, both boards empty, the card
// effects' slot loaded and the recorders emptied; `extra` more files on
// the disc.
inline CardGameState &rules(const zt::CardDat &cards = rules_cards(), const std::vector<zt::ArcFile> &extra = {}) {
  zt::CardFiles files;
  files.dat = cards;
  files.extra = extra;
  start(image(files));
  CardGameState &st = proc_0;
  st.cards = CardDataLoad(&st.cardCount);
  EXPECT_NE(st.cards, nullptr);
  st.saveArea = card_save_area();
  card_board_clear(&st.board[0]);
  card_board_clear(&st.board[1]);
  SoundWork.effect[2] = {CARD_BANK, 2};
  SoundWork.packet_count = 0;
  return st;
}

// A loaded record, for a test to change.
inline CardRecord &card(s32 id) { return proc_0.cards[id]; }

// The game's generator from a known state.
inline void seed(u32 low, u32 high = 0) {
  iRandSeed[0] = low;
  iRandSeed[1] = high;
}

// What a board holds, pile by pile from entry 0; a slot's stack from entry
// 0 (the battle card, then its weapon).
struct Lay {
  std::vector<s16> hand = {}, deck = {}, lost = {}, junk = {}, situation = {};
  std::vector<std::vector<s16>> battle = {}, standby = {};
};

// The board emptied and laid out as `lay` says; slot cards get their
// record's HP and the slots their place on the mat.
inline void lay(PlayerBoard &b, const Lay &lay) {
  card_board_clear(&b);
  auto put = [](s16 *pile, const std::vector<s16> &ids) {
    ASSERT_LE(ids.size(), (size_t)CARD_PILE);
    std::copy(ids.begin(), ids.end(), pile);
  };
  put(b.hand, lay.hand);
  put(b.deck, lay.deck);
  put(b.lost, lay.lost);
  put(b.junk, lay.junk);
  put(b.situation, lay.situation);
  auto stack = [](CardSlot *slots, const std::vector<std::vector<s16>> &stacks) {
    ASSERT_LE(stacks.size(), (size_t)CARD_SLOTS);
    for (size_t i = 0; i < stacks.size(); ++i)
      for (size_t e = 0; e < stacks[i].size(); ++e) {
        CardStackEntry &entry = slots[i].entry[e];
        entry.card = stacks[i][e];
        entry.hp = entry.shownHp = (s8)(stacks[i][e] >= 0 ? card(stacks[i][e]).hp : 255);
      }
  };
  stack(b.battle, lay.battle);
  stack(b.standby, lay.standby);
}

// A pile's cards up to its last occupied entry (-1 for the gaps).
inline std::vector<s16> pile(const s16 *p) {
  int n = CARD_PILE;
  while (n > 0 && p[n - 1] == CARD_NONE) --n;
  return std::vector<s16>(p, p + n);
}

// Card effects (slot 2's bank) queued since the last call, in order, as the
// rules name them (slot 2 in the high half).
inline std::vector<s32> card_sounds() {
  std::vector<s32> out;
  for (s32 n : zt::system_sounds(CARD_BANK)) out.push_back(2 << 16 | n);
  return out;
}

// A flight under way: a display record (row, entry) or a slot (row -1,
// entry the slot's index in `slots`).
struct Flight {
  int row, entry;
  int style, frames;
  f32 pos[3], step[3];
};

// The flights of a board's display records, row by row, then those of
// its slots (battle first) with row -1 and -2; each is settled once read.
inline std::vector<Flight> flights(PlayerBoard &b) {
  std::vector<Flight> out;
  for (int r = 0; r < CARD_DISPLAY_ROWS; ++r)
    for (int i = 0; i < CARD_PILE; ++i) {
      CardFlight &f = b.display[r][i];
      if (!f.frames) continue;
      out.push_back({r, i, f.style, f.frames, {f.pos[0], f.pos[1], f.pos[2]}, {f.step[0], f.step[1], f.step[2]}});
      f.frames = f.style = 0;
    }
  int row = -1;
  for (CardSlot *slots : {b.battle, b.standby}) {
    for (int i = 0; i < CARD_SLOTS; ++i) {
      CardSlot &s = slots[i];
      if (!s.anim) continue;
      out.push_back({row, i, 0, s.anim, {s.pos[0], s.pos[1], s.pos[2]}, {s.vel[0], s.vel[1], s.vel[2]}});
      s.anim = 0;
    }
    --row;
  }
  return out;
}

// ---- What the card code draws ----

// Every card-model entry and font print the card code asked for while it
// records; one frame's worth at a time.
struct Drawn {
  std::vector<CardDrawn> entries;
  struct Print {
    s32 x, y;
    u32 depth;
    std::string text;  // its bytes, control codes whole
  };
  std::vector<Print> prints;
  // The entries of one model (console address), in order.
  std::vector<CardDrawn> of(u32 model) const {
    std::vector<CardDrawn> out;
    for (const CardDrawn &e : entries)
      if (e.model == model) out.push_back(e);
    return out;
  }
  // Whether a print holds `part`.
  bool shows(const std::string &part) const {
    for (const Print &p : prints)
      if (p.text.find(part) != std::string::npos) return true;
    return false;
  }
  // The prints at (x, y), in order.
  std::vector<std::string> at(s32 x, s32 y) const {
    std::vector<std::string> out;
    for (const Print &p : prints)
      if (p.x == x && p.y == y) out.push_back(p.text);
    return out;
  }
};

inline Drawn *&drawn_sink() {
  static Drawn *sink = nullptr;
  return sink;
}

// Records into `d` until it goes out of scope.
class Recorder {
 public:
  explicit Recorder(Drawn &d) {
    drawn_sink() = &d;
    static const CardDrawHooks hooks = {
        [](const CardDrawn &e) {
          if (drawn_sink()) drawn_sink()->entries.push_back(e);
        },
        [](const CardPrinted &p) {
          if (drawn_sink())
            drawn_sink()->prints.push_back({p.x, p.y, p.depth, std::string(p.text, card_text_bytes(p.text))});
        }};
    card_draw_hooks_for_tests(&hooks);
  }
  ~Recorder() {
    card_draw_hooks_for_tests(nullptr);
    drawn_sink() = nullptr;
  }
  Recorder(const Recorder &) = delete;
  Recorder &operator=(const Recorder &) = delete;
};

}  // namespace card_rig
