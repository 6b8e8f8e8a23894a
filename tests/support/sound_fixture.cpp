/*
 * Generates a wave bank, a sequence and an effect file from the test builders, each returned as
 * finished bytes. They are tied together by the bank number alone, so a caller who picks another
 * one passes the same number to all three.
 */
#include "support/sound_fixture.h"

#include <cmath>

#include "support/adpcm_encoder.h"
#include "support/seds_effect.h"
#include "support/smdm_sequence.h"
#include "support/swdm_bank.h"

namespace zt {

std::vector<uint8_t> sound_fixture_bank(uint16_t number) {
  constexpr size_t LINES = 64;  // 1,792 samples, 64 periods of 28
  std::vector<int16_t> pcm(28 * LINES);
  // One sine period fills exactly the 28 samples of an ADPCM line, so the last line runs into the
  // first without a step when the tone loops.
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = (int16_t)lround(9000 * sin(2 * M_PI * (double)i / 28.0));
  std::vector<uint8_t> flags(LINES, 0);
  flags[0] = 0x04;                // loop start
  flags[LINES - 1] = 0x01 | 0x02; // loop end, repeat
  SwdmBank b;
  b.number = number;
  SwdmWave wv;
  wv.adpcm = adpcm_encode(pcm, flags, true).bytes;
  b.waves.push_back(wv);
  SwdmProgram p;
  p.zones = {SwdmZone{}};
  b.programs.push_back(p);
  return swdm_build(b).bytes;
}

std::vector<uint8_t> sound_fixture_sequence(uint16_t id, uint16_t bank) {
  SmdmEvents e;
  e.cmd(0xAC, {0});  // program 0: the tone over every key
  e.cmd(0x98, {0});  // 256 passes
  // Each note's length ends 8 ticks before the next note; the four deltas make a pass of 192
  // ticks.
  for (uint8_t k : {0, 4, 7, 11}) e.note(96, 0, k, 40).delta(48);
  e.cmd(0x99).cmd(0x90);
  SmdmSequence q;
  q.id = id;
  q.bank = bank;
  q.tracks.push_back(SmdmTrack{0, 0, e.bytes()});
  return smdm_build(q).bytes;
}

std::vector<uint8_t> sound_fixture_effects(uint16_t bank) {
  SedsFile f;
  f.id = SOUND_FIXTURE_EFFECTS;
  f.bank = bank;
  SedsEffect one, two;
  one.level = 110;
  one.tracks = {seds_note_track(2, 300)};
  two.level = 90;
  two.priority = 2;
  two.tracks = {seds_note_track(5, 120), seds_note_track(9, 120)};
  f.effects = {one, two};
  return seds_build(f).bytes;
}

}  // namespace zt
