// A small generated sound set for runs by hand and the driver's benchmarks:
// a wave bank of one looping tone under a program over every key, a music
// sequence that plays a phrase 256 times, and an effect file of two
// effects on that bank. Plain C++.
#pragma once
#include <cstdint>
#include <vector>

namespace zt {

constexpr uint16_t SOUND_FIXTURE_BANK = 1;
constexpr uint16_t SOUND_FIXTURE_SEQUENCE = 11;
constexpr uint16_t SOUND_FIXTURE_EFFECTS = 12;  // the effect file's id

// The bank's and the sequence's numbers may be others.
std::vector<uint8_t> sound_fixture_bank(uint16_t number = SOUND_FIXTURE_BANK);
std::vector<uint8_t> sound_fixture_sequence(uint16_t id = SOUND_FIXTURE_SEQUENCE, uint16_t bank = SOUND_FIXTURE_BANK);
std::vector<uint8_t> sound_fixture_effects(uint16_t bank = SOUND_FIXTURE_BANK);

}  // namespace zt
