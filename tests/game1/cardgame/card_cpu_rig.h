// The CPU opponent in a test: a deckdata.dat whose deck 0 lists the given
// cards with their move types (the rest card 20 of type 0, no type
// thresholds), and the rules' state with it read and player 2 the CPU.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "game1/cardgame/card_cpu.h"
#include "game1/cardgame/card_turn.h"
#include "tests/game1/cardgame/card_rig.h"

namespace card_cpu_rig {

constexpr s32 CPU = 1;

inline std::string deck_file(const std::vector<std::pair<u8, u8>> &listed) {
  std::string f(CARD_CPU_DECK_FILE_BYTES, '\0');
  for (s32 i = 0; i < CARD_PILE; ++i) {
    const bool given = (size_t)i < listed.size();
    f[48 + (size_t)i] = (char)(given ? listed[(size_t)i].first : 20);
    f[88 + (size_t)i] = (char)(given ? listed[(size_t)i].second : 0);
  }
  return f;
}

// The rules' state with that deck file read, player 2 the CPU in `phase`.
inline CardGameState &start(const std::vector<std::pair<u8, u8>> &listed, u16 phase) {
  CardGameState &st = card_rig::rules(card_rig::rules_cards(), {{"carddata/deckdata/deckdata.dat", deck_file(listed)}});
  InitCpuDeck();
  st.flags = CARD_FLAG_2P_CPU;
  st.phase = phase;
  return st;
}

// Cards free and without needs.
inline void free_cards(std::initializer_list<s16> ids) {
  for (s16 id : ids) {
    card_rig::card(id).cost = 0;
    for (u8 &m : card_rig::card(id).need) m = 0;
  }
}

}  // namespace card_cpu_rig
