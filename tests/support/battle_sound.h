// The battle's sound files: a bank file (words 2 and 3 the offsets of its
// sequence and wave blocks), a unit's bank container (its first 64-bit word
// twice the bank count, then each bank's pair of offsets), and small
// "seds" and "swdm" blocks for them. Plain C++.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zt {

using Bytes = std::vector<uint8_t>;

// A sequence block of `effects` one-note effects.
Bytes battle_seds(int effects = 4);
// A wave bank numbered `number` with one short wave.
Bytes battle_swdm(uint16_t number);
std::string battle_sound_bank(const Bytes &seds, const Bytes &swdm);
std::string battle_sound_container(const std::vector<std::pair<Bytes, Bytes>> &banks);
// A music sequence ("smdm") with one short track, numbered `id`.
Bytes battle_smdm(uint16_t id);

// A unit kind's bank container as the battle registers it ("<code>.bin"):
// five banks of eight effects, bank i's sequence block and wave bank
// numbered `number` + i. Only the hit sound (effect 2) of bank 2, the first
// normal attack's, is heard: it keys the sound fixture's tone. Every other
// effect is silent: the attack's move sound 1, and effects 3 and 4, which
// the battle's footsteps ask of effect slot 2 (the leader's unit holds the
// player's actor slot, and its damage motion is the footsteps' run).
constexpr int BATTLE_UNIT_ATTACK_BANK = 2;
constexpr int BATTLE_UNIT_HIT_SOUND = 2;
std::string battle_unit_sounds(uint16_t number);

}  // namespace zt
