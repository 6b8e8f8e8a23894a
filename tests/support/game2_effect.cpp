/*
 * Builds effect data for tests as 16-bit words in an EffectScriptData and wraps it with images and
 * palettes into packs. Data is written leaves first: tracks, then the tables that hold their word
 * offsets, then a record for each instance, then the sequence rows and, for key records, the head.
 * A later piece can thus store the offsets that earlier add calls returned. Key records keep a
 * marker and an offset in words 8 and 9, behind eight zero words. The last functions give the
 * files their paths, as a disc archive wants them, and the table row for their folder.
 */
#include "support/game2_effect.h"

#include <cstdio>
#include <cstring>

namespace zt {

namespace {

// A negative sub leaves the second number out: file 340 gives pe340, and with sub 1 it gives
// pe340_001.
std::string stem(const char *prefix, int file, int sub = -1) {
  char s[32];
  if (sub < 0)
    snprintf(s, sizeof s, "%s%03d", prefix, file);
  else
    snprintf(s, sizeof s, "%s%03d_%03d", prefix, file, sub);
  return s;
}

// Bits 28-29 of the key choose the prefix; the mask keeps the index within the four entries even
// for a negative key.
const char *prefix_of(int32_t key) {
  static const char *const prefixes[4] = {"pe", "ce", "ee", ""};
  return prefixes[(key >> 28) & 3];
}

// Low half first: 1.0f is 0x3F800000 and becomes 0x0000, 0x3F80.
std::vector<uint16_t> float_words(float f) {
  uint32_t u;
  memcpy(&u, &f, sizeof u);
  return {uint16_t(u), uint16_t(u >> 16)};
}

// The two vectors must be distinct, since inserting a vector's own range into itself is not
// allowed.
void append(std::vector<uint16_t> &to, const std::vector<uint16_t> &w) { to.insert(to.end(), w.begin(), w.end()); }

// A track head (x, y, z, two code words), then one constant vector key and
// the end key; the keys' word offset.
uint16_t vector_track(EffectScriptData &d, uint16_t code, float x, float y, float z) {
  // The track takes 24 words: an 8-word head and two 8-word keys. The returned offset skips the
  // head, so code sits two words before it.
  std::vector<uint16_t> w;
  for (float f : {0.0f, 0.0f, 0.0f}) append(w, float_words(f));
  append(w, {code, 0});
  for (float f : {x, y, z}) append(w, float_words(f));
  append(w, {0, 0xFFFF});
  for (int i = 0; i < 3; ++i) append(w, float_words(0.0f));
  append(w, {1024, 0xFFFF});
  return uint16_t(d.add(w) + 8);
}

// A step track of one 16-bit value, its head zero.
uint16_t step_track(EffectScriptData &d, int16_t value) {
  // Keys here are 4 words instead of 8, and the value's bits are kept, so -1 is stored as 0xFFFF.
  std::vector<uint16_t> w(8, 0);
  append(w, {0, 0xFFFF, uint16_t(value), 0, 1024, 0xFFFF, 0, 0});
  return uint16_t(d.add(w) + 8);
}

}  // namespace

EffectScriptData game2_effect_lines(const std::vector<Game2EffectInstance> &instances, uint16_t *sequence) {
  EffectScriptData d;
  // These words also keep real offsets away from 0, which the tables use for an absent alpha track
  // or animation.
  d.add(std::vector<uint16_t>(8, 0));
  *sequence = game2_effect_lines_into(d, instances);
  return d;
}

// Appends to d and returns the word offset of the first sequence row. Offsets count from the start
// of d and are cut to 16 bits, so d must stay under 65536 words. An instance without a picture
// takes 227 words before the rows: from word 8, its record lands at 227 and the sequence at 235.
uint16_t game2_effect_lines_into(EffectScriptData &d, const std::vector<Game2EffectInstance> &instances) {
  std::vector<uint16_t> records;
  for (const Game2EffectInstance &in : instances) {
    const uint16_t a0 = vector_track(d, in.code, 0, 0, 0), a1 = vector_track(d, 0, 0, 0, 0),
                   a2 = vector_track(d, 0, 0, 0, 0), a3 = vector_track(d, 0, 0, 0, 0);
    const uint16_t a4 = vector_track(d, 0, 0, 1, 0), a5 = step_track(d, in.per_burst),
                   a6 = step_track(d, in.interval);
    // A line with a picture shows it: unmodulated, opaque, 4 times its size.
    const float size = in.image ? 4.0f : 1.0f, shade = in.image ? 128.0f : 1.0f;
    const uint16_t scale = vector_track(d, 0, size, size, size), colour = vector_track(d, 0, shade, shade, shade);
    // Stays 0 without a picture, as does animation below.
    uint16_t alpha = 0;
    if (in.image) {
      // Shaped like a step track, but the value is a float across two words.
      std::vector<uint16_t> w(8, 0);
      append(w, {0, 0xFFFF});
      append(w, float_words(128.0f));
      append(w, {1024, 0xFFFF, 0, 0});
      alpha = uint16_t(d.add(w) + 8);
    }
    const uint16_t ta = d.add({a0, a1, a2, a3, a4, a5, a6});
    uint16_t animation = 0;
    if (in.image) {
      // The drift words before the table; one frame of the picture, the end.
      std::vector<uint16_t> w(8, 0);
      append(w, {0, 0, in.image, in.palette, 0, 0, 1024, 0, 0, 0, 0, 0});
      animation = uint16_t(d.add(w) + 8);
    }
    // Slot positions matter: life is word 0, scale 4, colour 6, alpha 7 and animation 10.
    const uint16_t tb = d.add({in.life, 0, 0, 0, scale, 0, colour, alpha, 0, 0, animation, 0});
    std::vector<uint16_t> rec = {ta, tb};
    append(rec, float_words(1.0f));
    append(rec, float_words(0.0f));
    append(rec, {0, 0});
    records.push_back(d.add(rec));
  }
  // Taken after all records are written, so that the rows follow one another without a gap.
  const uint16_t sequence = uint16_t(d.words.size());
  for (size_t i = 0; i < instances.size(); ++i) {
    const Game2EffectInstance &in = instances[i];
    // 0xFFF0 is word 65520, beyond the data as long as d is shorter than that; it gives a test a
    // bad record offset.
    const uint16_t rec = in.record_past_end ? 0xFFF0 : records[i];
    d.add({rec, in.delay, in.end, uint16_t(in.parent), in.keep, in.draw, in.extra, in.inherit});
  }
  d.add({1, 1024, 1, 0xFFFF, 0, 0, 0, 0});  // end frame 1: not endless
  return sequence;
}

std::string game2_effect_key_record_lines(const std::vector<Game2EffectInstance> &instances, uint32_t line_flags) {
  return game2_effect_key_record_fires(instances, line_flags, {});
}

// With one pictureless instance and one fire row, the sequence starts at word 237, the fire rows
// at 253 and the head at 268.
std::string game2_effect_key_record_fires(const std::vector<Game2EffectInstance> &instances, uint32_t line_flags,
                                          const std::vector<Game2FireRow> &fires) {
  EffectScriptData d;
  d.add(std::vector<uint16_t>(8, 0));
  // The 0 is a placeholder in word 9, filled in once the head's place is known.
  d.add({'<', 0});
  const uint16_t sequence = game2_effect_lines_into(d, instances);
  // Remains 0 when there are no fires, and goes into the fifth schedule word either way.
  uint16_t fire_rows = 0;
  if (!fires.empty()) {
    std::vector<uint16_t> w;
    for (const Game2FireRow &f : fires)
      append(w, {uint16_t(f.key), uint16_t(f.kind), uint16_t(f.target), uint16_t(f.source), uint16_t(f.x),
                 uint16_t(f.y), uint16_t(f.z)});
    // The end row is as wide as a fire row, with 1024 in the key's place.
    append(w, {1024, 0, 0, 0, 0, 0, 0});
    fire_rows = d.add(w);
  }
  // The word before the head, five schedule words (the effect sequence in
  // the last), one line from frame 0 (no link, no slow motion), the end
  // entry.
  const uint16_t head = uint16_t(d.add({0, 0, 0, 0, 0, fire_rows}) + 1);
  d.add({0, sequence, uint16_t(line_flags), uint16_t(line_flags >> 16), 0xFFFF, 0xFFFF});
  // Relies on the marker pair following exactly eight words; any change to that lead must move
  // this index.
  d.words[9] = head;
  return d.bytes();
}

// One line has a picture and the other has none, so both branches of game2_effect_lines_into are
// used.
std::vector<Game2EffectInstance> game2_bonus_effect_lines() {
  return {{.end = 600, .per_burst = 2, .interval = 5, .life = 12, .image = 0x101, .palette = 0x102},
          {.delay = 10, .end = 20, .per_burst = 1, .interval = 4, .life = 6}};
}

std::string game2_battle_default_pack() {
  return effect_file({effect_image("sys_spark", 1, 64, 64, 8, 7), effect_palette("sys_spark", 2, 8),
                      effect_image("sys_ring", 3, 32, 32, 4, 9), effect_palette("sys_ring", 4, 4),
                      effect_script("default", 5, "default code"),
                      effect_script("pe340_001", 6, game2_effect_key_record_lines(game2_bonus_effect_lines())),
                      effect_script("ce200_001", 7, game2_effect_key_record())});
}

std::string game2_particle_key_record(uint16_t texture, uint16_t palette) {
  // 16 bytes the lookup skips, 'I', its mode word and the record's word
  // offset; the record: a 4-byte head, 22 entries of 12 bytes.
  EffectScriptData d;
  // The record starts at word 11, after these eight words and the three of the marker.
  d.add(std::vector<uint16_t>(8, 0));
  d.add({'I', 0, 11});
  d.add({0, 0});
  // The entries are identical, so whichever is read names the same texture and palette.
  for (int n = 0; n < 22; ++n) d.add({texture, palette, 0, 0, 0, 0});
  return d.bytes();
}

// Same as the battle default pack plus ce200_900, whose particle entries use 1 and 2, the numbers
// given to the sys_spark image and palette.
std::string game2_particle_field_pack() {
  return effect_file({effect_image("sys_spark", 1, 64, 64, 8, 7), effect_palette("sys_spark", 2, 8),
                      effect_image("sys_ring", 3, 32, 32, 4, 9), effect_palette("sys_ring", 4, 4),
                      effect_script("default", 5, "default code"),
                      effect_script("pe340_001", 6, game2_effect_key_record_lines(game2_bonus_effect_lines())),
                      effect_script("ce200_001", 7, game2_effect_key_record()),
                      effect_script("ce200_900", 8, game2_particle_key_record(1, 2))});
}

std::string game2_effect_pack(int file) {
  const std::string s = stem("pe", file);
  return effect_file({effect_record(1, 0), effect_image(s + "a", 1, 32, 16, 4, (unsigned)file),
                      effect_palette(s + "a", 2, 4), effect_script(s + "_000", 3, "pack code")});
}

// Bits 12-21 are the file and bits 0-9 the sub number: 0x10154001 gives ce340_001.
std::string game2_effect_single(int32_t key) {
  const std::string s = stem(prefix_of(key), (key >> 12) & 0x3FF, key & 0x3FF);
  return effect_file({effect_script(s, 1, "single code"), effect_image(s, 2, 16, 16, 8, (unsigned)key),
                      effect_palette(s, 3, 8)});
}

// Unlike the battle default pack, pe340_001 here has the minimal key record, with no effect
// instances.
std::string game2_default_pack() {
  return effect_file({effect_image("sys_spark", 1, 64, 64, 8, 7), effect_palette("sys_spark", 2, 8),
                      effect_image("sys_ring", 3, 32, 32, 4, 9), effect_palette("sys_ring", 4, 4),
                      effect_script("default", 5, "default code"),
                      effect_script("pe340_001", 6, game2_effect_key_record()),
                      effect_script("ce200_001", 7, game2_effect_key_record())});
}

std::string game2_effect_key_record() {
  // 16 bytes the lookup skips, '<' and the head's offset; the head: the word
  // before it and five schedule words, all none; one line, the end entry.
  EffectScriptData d;
  d.add(std::vector<uint16_t>(8, 0));
  // The marker pair fills words 8 and 9 and the next block starts at 10, so its second word, the
  // head, is 11.
  d.add({'<', 11});
  d.add({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFFFF, 0xFFFF, 0, 0, 0, 0xFFFF});
  return d.bytes();
}

std::vector<Game2EffectInstance> game2_attack_effect_lines() { return {{.end = 6, .per_burst = 1, .interval = 4, .life = 2}}; }

// From the attacker's point 0 toward the target's point 0 (target word 129),
// no offset.
std::vector<Game2FireRow> game2_attack_effect_fires() {
  return {{1, GAME2_ATTACK_FIRE_KIND, GAME2_ATTACK_FIRE_TARGET, 0, 0, 0, 0}};
}

// The script, image and palette share the stem derived from GAME2_ATTACK_EFFECT.
std::string game2_attack_effect_file() {
  const std::string s = stem(prefix_of(GAME2_ATTACK_EFFECT), (GAME2_ATTACK_EFFECT >> 12) & 0x3FF, GAME2_ATTACK_EFFECT & 0x3FF);
  return effect_file({effect_script(s, 1,
                                    game2_effect_key_record_fires(game2_attack_effect_lines(),
                                                                  GAME2_LINE_HITS | GAME2_LINE_TARGET_NUMBER,
                                                                  game2_attack_effect_fires())),
                      effect_image(s, 2, 16, 16, 8, (unsigned)GAME2_ATTACK_EFFECT), effect_palette(s, 3, 8)});
}

// The attack file's path spells pe outright while its contents use prefix_of, so the two agree
// only while bits 28-29 of GAME2_ATTACK_EFFECT are zero.
std::vector<ArcFile> game2_effect_files() {
  return {{"esp\\default.esp", game2_battle_default_pack()},
          {"esp\\cfdef.esp", game2_battle_default_pack()},
          {"esp\\" + stem("pe", GAME2_PARTY_PACK) + ".esp", game2_effect_pack(GAME2_PARTY_PACK)},
          {"esp\\" + stem("pe", GAME2_ENEMY_PACK) + ".esp", game2_effect_pack(GAME2_ENEMY_PACK)},
          {"esd\\" + stem("pe", (GAME2_ATTACK_EFFECT >> 12) & 0x3FF, GAME2_ATTACK_EFFECT & 0x3FF) + ".esd",
           game2_attack_effect_file()}};
}

std::vector<ArcFile> game2_effect_entries() {
  std::vector<ArcFile> out;
  for (ArcFile f : game2_effect_files()) {
    // The folder goes on first, so the loop below turns its backslashes into slashes too.
    f.path = G2_EFFECT_FOLDER + f.path;
    for (char &c : f.path)
      if (c == '\\') c = '/';
    out.push_back(f);
  }
  return out;
}

// The closing newline is needed because game2_table_rows joins further rows straight onto this
// text.
std::string game2_effect_rows() {
  return std::string("# the effect data folder (fixture row)\nfolder 5 ") + G2_EFFECT_FOLDER + "\n";
}

}  // namespace zt
