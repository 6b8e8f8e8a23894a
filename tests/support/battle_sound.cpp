/*
 * Builds small sound files in memory from the inside out: shared builders make the sequence and
 * wave blocks, and the code here wraps them in bank files and containers. Offsets count from the
 * start of the string and equal its size when the block is appended, so padding has to come before
 * the next offset is written.
 */
#include "support/battle_sound.h"

#include "support/seds_effect.h"
#include "support/sound_fixture.h"
#include "support/smdm_sequence.h"
#include "support/swdm_bank.h"

namespace zt {

namespace {

// Rounds the size up to a multiple of 16 with zero bytes: 17 becomes 32, while 32 stays.
void pad16(std::string &s) { s.resize((s.size() + 15) & ~size_t(15), '\0'); }

void put32(std::string &s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = (char)(v >> (8 * i));
}

}  // namespace

Bytes battle_seds(int effects) {
  SedsFile f;
  for (int i = 0; i < effects; ++i) f.effects.push_back({true, 0, 100, 0, -1, {seds_note_track((uint8_t)i, 24)}});
  return seds_build(f).bytes;
}

Bytes battle_swdm(uint16_t number) {
  SwdmBank b;
  b.number = number;
  SwdmWave w;
  w.adpcm.assign(64, 0);
  w.adpcm[1] = 0x02;  // a silent line, then the end flag on the last
  w.adpcm[49] = 0x01;
  b.waves.push_back(w);
  SwdmProgram p;
  p.zones.push_back({});
  b.programs.push_back(p);
  return swdm_build(b).bytes;
}

std::string battle_sound_bank(const Bytes &seds, const Bytes &swdm) {
  // With a 20-byte sequence block the header holds 16 and 48: the block ends at 36 and is padded
  // to 48, where the wave block starts.
  std::string s(16, '\0');
  put32(s, 8, 16);
  s.append(seds.begin(), seds.end());
  pad16(s);
  put32(s, 12, (uint32_t)s.size());
  s.append(swdm.begin(), swdm.end());
  return s;
}

std::string battle_sound_container(const std::vector<std::pair<Bytes, Bytes>> &banks) {
  // Two banks need 8 + 16 = 24 header bytes, padded to 32 for the first block, and the count word
  // holds 4.
  std::string s(8 + 8 * banks.size(), '\0');
  put32(s, 0, (uint32_t)(2 * banks.size()));
  pad16(s);
  for (size_t i = 0; i < banks.size(); ++i) {
    put32(s, 8 + 8 * i, (uint32_t)s.size());
    s.append(banks[i].first.begin(), banks[i].first.end());
    pad16(s);
    put32(s, 12 + 8 * i, (uint32_t)s.size());
    s.append(banks[i].second.begin(), banks[i].second.end());
    pad16(s);
  }
  return s;
}

Bytes battle_smdm(uint16_t id) {
  SmdmSequence q;
  q.id = id;
  SmdmEvents ev;
  ev.note(100, 0, 0, 48).cmd(0x90);
  q.tracks.push_back({0, 0, ev.bytes()});
  return smdm_build(q).bytes;
}

std::string battle_unit_sounds(uint16_t number) {
  constexpr int BANKS = 5, EFFECTS = 8;
  std::vector<std::pair<Bytes, Bytes>> banks;
  for (int i = 0; i < BANKS; ++i) {
    const uint16_t n = (uint16_t)(number + i);
    SedsFile f;
    f.id = n;
    f.bank = n;
    for (int e = 0; e < EFFECTS; ++e) {
      SedsEffect fx;
      // Each track stopped (0x90) after its note, if any: it never runs on
      // into the next effect's.
      SmdmEvents track;
      if (i == BATTLE_UNIT_ATTACK_BANK && e == BATTLE_UNIT_HIT_SOUND) track.effect_note((uint8_t)e, 96);
      fx.tracks = {track.cmd(0x90).bytes()};
      // A silent effect is added too, so that the hit sound keeps its index in the list.
      f.effects.push_back(fx);
    }
    banks.push_back({seds_build(f).bytes, i == BATTLE_UNIT_ATTACK_BANK ? sound_fixture_bank(n) : battle_swdm(n)});
  }
  return battle_sound_container(banks);
}

}  // namespace zt
