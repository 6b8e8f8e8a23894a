/*
 * Builds effect scripts, the files that hold them and a small disc of battle and field effects for
 * the tests. A script is an array of 16-bit words whose blocks refer to each other by word index,
 * so the innermost data is added first: tracks, then emitter, timetable and table, and last the
 * header slot or code that names the table. effect_disc joins scripts with pictures and palettes
 * as chunks, effect_disc_files turns those into files, and tech_effect_files with set_tech_effect
 * ties one more effect to a tech.
 */
#include "support/effect_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "support/battle_data.h"
#include "support/iso.h"

namespace zt {

uint16_t effect_op(const std::string &name) {
  static const std::map<std::string, uint16_t> codes = {
      {"ERROR", 0},     {"GO", 1},         {"GOSUB", 2},        {"BRA", 3},        {"EXIT", 4},
      {"RETURN", 5},    {"ONGO", 6},       {"ONGOSUB", 7},      {"PRINT", 10},     {"RPUT", 11},
      {"RDUMP", 12},    {"CMDPUTON", 13},  {"CMDPUTOFF", 14},   {"FADEON", 15},    {"RSET", 20},
      {"RINC", 21},     {"RDEC", 22},      {"RADD", 23},        {"RSUB", 24},      {"RMUL", 25},
      {"RDIV", 26},     {"RMOD", 27},      {"R_AND", 28},       {"R_OR", 29},      {"R_XOR", 30},
      {"R_NOT", 31},    {"R_NEG", 32},     {"RRND", 33},        {"REVE", 34},      {"OBJEVE", 40},
      {"ABORT", 41},    {"PAUSE", 42},     {"WAITCNT", 50},     {"WAITEVE", 51},   {"WAITEFT", 52},
      {"WAITMOVIE", 53}, {"WAITMISSILE", 54}, {"EFFECT", 60},   {"EFFECT2", 61},   {"EFFECT3", 62},
      {"MOVIE", 70},    {"MISSILE", 71},   {"MISSILE3", 72}};
  // An unknown name throws std::out_of_range here instead of putting a wrong code into a script.
  return codes.at(name);
}

// Zero and up get bit 15 set and bit 14 clear, so 5 becomes 0x8005 and the range is 0 to 16383.
// Negative numbers keep their two's complement form, -1 being 0xFFFF, with both bits set down to
// -16384.
uint16_t effect_num(int value) {
  if (value >= 0) return (uint16_t)(0x8000 | (value & 0x3FFF));
  return (uint16_t)(int16_t)value;
}

uint16_t effect_reg(int reg, bool indirect) { return (uint16_t)((indirect ? 0x8000 : 0) | reg); }

EffectScriptData effect_battle_script(const std::vector<uint16_t> &code) {
  EffectScriptData d;
  // Word 0 holds the index of the entry slot. Callers that add data after this header later write
  // the index of their own code into that slot.
  d.words = {EFFECT_ENTRY_AT, 0, 0, 0, 0, 0, EFFECT_CODE_AT};
  d.words.insert(d.words.end(), code.begin(), code.end());
  return d;
}

EffectScriptData effect_field_header(size_t tables) {
  EffectScriptData d;
  // Words 8 and 9 are for effect_field_mark and the table indices start at 10, with room for one
  // kept even when tables is 0.
  d.words.assign(10 + std::max<size_t>(tables, 1), 0);
  return d;
}

void effect_field_mark(EffectScriptData &d, char mark, const std::vector<uint16_t> &tables) {
  d.words[8] = (uint16_t)mark;
  d.words[9] = mark == '<' ? (tables.empty() ? 0 : tables[0]) : mark == '=' ? (uint16_t)tables.size() : 0;
  // Pass no more tables than effect_field_header made room for, since the words behind those slots
  // belong to the blocks added later.
  for (size_t k = 0; k < tables.size() && 10 + k < d.words.size(); ++k) d.words[10 + k] = tables[k];
}

std::vector<uint16_t> effect_timetable(const std::vector<EffectTimetableEntry> &entries) {
  std::vector<uint16_t> w;
  for (const EffectTimetableEntry &e : entries) w.insert(w.end(), {e.open, e.close, e.emitters, e.parent, e.keep, e.loop});
  w.insert(w.end(), {1024, 0, 0, 0xFFFF, 0, 0});
  return w;
}

std::vector<uint16_t> effect_table(const std::vector<EffectLineDesc> &lines, const std::vector<uint16_t> &devices) {
  // Four device slots come first; unused ones are 0 and a fifth device is ignored.
  // tech_effect_files puts sounds in slot 0 and the camera in slot 1.
  std::vector<uint16_t> w = {0, 0, 0, 0};
  for (size_t k = 0; k < devices.size() && k < 4; ++k) w[k] = devices[k];
  for (const EffectLineDesc &l : lines) w.insert(w.end(), {l.key, l.data, l.link});
  w.insert(w.end(), {0x8000, 0, 0xFFFF});
  return w;
}

std::string effect_field_lamp() {
  // The header takes 11 words, so the emitters land at word 11, the timetable at 16 and the table
  // at 28, and that 28 goes into words 9 and 10.
  EffectScriptData d = effect_field_header(1);
  // An emitter table of five entries, all none: what the emitters read.
  const uint16_t emitters = d.add({0, 0, 0, 0, 0});
  const uint16_t timetable = d.add(effect_timetable({{0, 0, emitters}}));
  const uint16_t table = d.add(effect_table({{0, timetable}}));
  effect_field_mark(d, '<', {table});
  return d.bytes();
}

std::vector<uint16_t> effect_sound_row(int16_t time, int16_t loop, int32_t id) {
  // The id is split low half first: 0x12345 gives 0x2345, then 1.
  return {(uint16_t)time, (uint16_t)loop, (uint16_t)((uint32_t)id & 0xFFFF), (uint16_t)((uint32_t)id >> 16)};
}

// The end row is as wide as the rows before it: 4 words for sounds, 12 for camera keys.
std::vector<uint16_t> effect_device_end(size_t words) {
  std::vector<uint16_t> w(words, 0);
  if (!w.empty()) w[0] = 1024;
  return w;
}

std::vector<uint16_t> effect_camera_keys(const std::vector<EffectCameraKey> &keys, bool end) {
  std::vector<uint16_t> w;
  for (const EffectCameraKey &k : keys) {
    const int16_t row[12] = {k.time, k.move, 0, 0, k.x, k.y, k.z, k.code, k.a, k.b, k.c, k.mode};
    for (int16_t v : row) w.push_back((uint16_t)v);
  }
  if (end) {
    const std::vector<uint16_t> e = effect_device_end(12);
    w.insert(w.end(), e.begin(), e.end());
  }
  return w;
}

uint16_t effect_camera_table(EffectScriptData &d, uint16_t eye, uint16_t target, uint16_t lens, uint16_t shake) {
  // The four track indices go in first because the ten-word row, whose index is returned, starts
  // with where they lie.
  const uint16_t chosen = d.add({eye, target, lens, shake});
  return d.add({chosen, 100, 0, 0, 0, 0, 0, 0, 0, 0});
}

std::vector<uint16_t> effect_constant(int16_t value) { return {1024, (uint16_t)value, 0xFFFF}; }

std::vector<uint16_t> effect_constant(int16_t x, int16_t y, int16_t z) {
  return {1024, (uint16_t)x, (uint16_t)y, (uint16_t)z, 0xFFFF};
}

uint16_t effect_emitter(EffectScriptData &d, const EffectEmitterDesc &e) {
  // An empty track becomes index 0, which can't clash with a real block because the header already
  // fills the first words.
  auto put = [&d](const std::vector<uint16_t> &w) -> uint16_t { return w.empty() ? 0 : d.add(w); };
  std::vector<uint16_t> tracks;
  for (const std::vector<uint16_t> &t : e.tracks) tracks.push_back(put(t));
  uint16_t definition = 0;
  if (e.definition) {
    std::vector<uint16_t> def = {(uint16_t)e.lifetime, (uint16_t)e.lifetime_range};
    // Looping by reference matters: the second track is recognised by its address.
    for (const std::vector<uint16_t> &t : e.particle) {
      // The rotation track's plane-flags word comes just before it.
      if (&t == &e.particle[1] && !t.empty()) d.add({0});
      def.push_back(put(t));
    }
    definition = d.add(def);
  }
  const uint16_t table = d.add(tracks);
  return d.add({table, definition, (uint16_t)e.gravity, (uint16_t)e.bounce, (uint16_t)e.floor});
}

std::vector<uint16_t> effect_point_track(int16_t code, const std::vector<uint16_t> &keys) {
  std::vector<uint16_t> w = {(uint16_t)code};
  w.insert(w.end(), keys.begin(), keys.end());
  return w;
}

EffectEmitterDesc effect_fountain(int16_t count, int16_t interval, int16_t lifetime) {
  EffectEmitterDesc e;
  e.tracks[0] = {0, 0, 0, 0};  // the origin
  e.tracks[0].insert(e.tracks[0].end(), {1024, 0, 0, 0, 0xFFFF});
  e.tracks[4] = effect_point_track(2, effect_constant(0, 1, 0));  // straight up
  e.tracks[5] = effect_point_track(0, effect_constant(10));        // 0.1 a frame
  e.tracks[7] = effect_constant(count);
  e.tracks[8] = effect_constant(interval);
  e.lifetime = lifetime;
  return e;
}

std::string effect_field_fountain(int16_t count, int16_t interval, int16_t lifetime) {
  EffectScriptData d = effect_field_header(1);
  const uint16_t emitters = effect_emitter(d, effect_fountain(count, interval, lifetime));
  const uint16_t timetable = d.add(effect_timetable({{0, 0, emitters}}));
  const uint16_t table = d.add(effect_table({{0, timetable}}));
  effect_field_mark(d, '<', {table});
  return d.bytes();
}

std::string effect_name_pack(const std::map<int, std::string> &names) {
  // 3200 slots of 16 bytes: name 2600 starts at byte 41600. A 16-letter name fills its slot and
  // has no zero after it.
  std::string s(51200, '\0');
  for (const auto &[n, name] : names) {
    EXPECT_TRUE(n >= 0 && n < 3200 && name.size() <= 16) << n << " " << name;
    // EXPECT_TRUE records the failure and goes on, so a number out of range has to be skipped
    // before the copy.
    if (n < 0 || n >= 3200) continue;
    memcpy(&s[(size_t)n * 16], name.data(), std::min<size_t>(name.size(), 16));
  }
  return s;
}

std::string effect_hit_sparks() {
  EffectScriptData d = effect_battle_script({});
  EffectEmitterDesc e = effect_fountain(2, 2, 40);
  e.tracks[0] = {512, 0, 5, 0, 1024, 0, 0, 0, 0xFFFF};  // half a unit above the target
  e.tracks[5] = effect_point_track(0, effect_constant(2));  // rising 0.02 a frame
  e.particle[4] = effect_constant(25, 25, 25);              // a quarter of the picture's size
  // The low bytes of 0x101 and 0x102 match the ids 1 and 2 that effect_disc gives this picture and
  // its palette, so they must change together.
  e.tracks[9] = {1024, 0x101, 0x102, 0xFFFF, 0, 0, 0, 0};  // the common pack's de_cld01
  const uint16_t emitters = effect_emitter(d, e);
  const uint16_t timetable = d.add(effect_timetable({{0, 90, emitters}}));
  const uint16_t table = d.add(effect_table({{0, timetable}}));
  // Taken just before the code is added, so the entry slot gets the index of the EFFECT word
  // below.
  d.words[EFFECT_ENTRY_AT] = (uint16_t)d.words.size();
  d.add({effect_op("EFFECT"), table, effect_op("WAITEFT"), effect_num(0), effect_op("EXIT")});
  return d.bytes();
}

// The disc's field effect: a fountain of the file's own picture, slow and
// four times its size, so that a field camera shows it.
std::string effect_field_glow() {
  EffectScriptData d = effect_field_header(1);
  EffectEmitterDesc e = effect_fountain(1, 1, 30);
  e.tracks[5] = effect_point_track(0, effect_constant(2));
  e.tracks[9] = {1024, 0x1002, 0x1003, 0xFFFF, 0, 0, 0, 0};  // cf_lamp01 of the field file
  e.particle[4] = effect_constant(400, 400, 400);
  const uint16_t emitters = effect_emitter(d, e);
  const uint16_t timetable = d.add(effect_timetable({{0, 0, emitters}}));
  const uint16_t table = d.add(effect_table({{0, timetable}}));
  effect_field_mark(d, '<', {table});
  return d.bytes();
}

EffectChunkDesc effect_one_colour(EffectChunkDesc c, const uint8_t (&texel)[4]) {
  if (c.kind == 4) {
    // Zero indices pick palette entry 0, and the palette branch repeats the same four bytes in
    // each entry, so the colour doesn't depend on the index.
    c.payload.assign(c.payload.size(), '\0');
  } else {
    for (size_t i = 0; i < c.payload.size(); ++i) c.payload[i] = (char)texel[i % 4];
  }
  return c;
}

const EffectDisc &effect_disc() {
  // Built on the first call and shared by later ones, so tech_effect_files copies names before
  // adding to them.
  static const EffectDisc d = [] {
    EffectDisc e;
    // Each name is also that of a script chunk below, and for the battle and field effects the
    // .esd file name in effect_disc_files.
    e.names = {{EffectDisc::BATTLE_EFFECT, "b_fire"},
               {EffectDisc::FIELD_EFFECT, "cf_lamp"},
               {2600, "sys_hit"},
               {600, "cf_smoke"}};
    // A header-only record first, as the packs begin.
    e.common = {effect_record(1, 0x12345),
                effect_one_colour(effect_image("de_cld01", 1, 64, 64, 8), EffectDisc::SPARK_TEXEL),
                effect_one_colour(effect_palette("de_cld01", 2, 8), EffectDisc::SPARK_TEXEL),
                effect_image("de_cld02", 3, 32, 32, 4, 13),
                effect_palette("de_cld02", 4, 4, 14),
                effect_script("sys_hit", 5, effect_hit_sparks())};
    e.field_common = {effect_record(1, 64), effect_image("cf_smk01", 1, 32, 32, 8, 21),
                      effect_palette("cf_smk01", 2, 8, 22), effect_script("cf_smoke", 3, pattern(80, 23))};
    e.battle = {effect_script("b_fire", 1, pattern(128, 31)), effect_image("b_fire01", 2, 64, 32, 4, 32),
                effect_palette("b_fire01", 3, 4, 33)};
    e.field = {effect_script("cf_lamp", 1, effect_field_glow()),
               effect_one_colour(effect_image("cf_lamp01", 2, 16, 16, 8), EffectDisc::GLOW_TEXEL),
               effect_one_colour(effect_palette("cf_lamp01", 3, 8), EffectDisc::GLOW_TEXEL)};
    return e;
  }();
  return d;
}

std::vector<ArcFile> effect_disc_files() {
  const EffectDisc &d = effect_disc();
  return {
      {"tavrosi/seffect.esp", effect_name_pack(d.names)},      {"tavrosi/esp/default.esp", effect_file(d.common)},
      {"tavrosi/esp/cf_def.esp", effect_file(d.field_common)}, {"tavrosi/esd/b_fire.esd", effect_file(d.battle)},
      {"tavrosi/esd/cf_lamp.esd", effect_file(d.field)},
  };
}

std::vector<ArcFile> tech_effect_files(int eft_no, const std::string &name) {
  EffectScriptData d = effect_battle_script({});
  std::vector<uint16_t> sound = effect_sound_row(0, 0, TECH_EFFECT_SOUND);
  const std::vector<uint16_t> end = effect_device_end(4);
  sound.insert(sound.end(), end.begin(), end.end());
  const uint16_t sounds = d.add(sound);
  EffectCameraKey eye;
  eye.x = TECH_EFFECT_EYE[0], eye.y = TECH_EFFECT_EYE[1], eye.z = TECH_EFFECT_EYE[2];
  const uint16_t camera = effect_camera_table(d, d.add(effect_camera_keys({eye})));
  const uint16_t table = d.add(effect_table({{(uint16_t)(0x2000 | TECH_EFFECT_HIT)}}, {sounds, camera}));
  const uint16_t entry = (uint16_t)d.words.size();
  d.words[EFFECT_ENTRY_AT] = entry;
  d.add({effect_op("EFFECT"), table, effect_op("WAITEFT"), effect_num(0), effect_op("EXIT")});
  // Starts from the disc's own names, so that the new seffect.esp can replace the old one through
  // put_files and keep the other effects.
  std::map<int, std::string> names = effect_disc().names;
  names[eft_no] = name;
  return {{"tavrosi/seffect.esp", effect_name_pack(names)},
          {"tavrosi/esd/" + name + ".esd", effect_file({effect_script(name, 1, d.bytes())})}};
}

void set_tech_effect(std::string &batdat, int tech, uint16_t eft_no) {
  uint32_t table;
  memcpy(&table, &batdat[8 + 4 * BAT_TEC], 4);
  // The section's offset comes from the 4-byte entries starting at byte 8. The third tech, first
  // id + 2, has its effect number at table + 2 * record size + 22.
  const size_t at = table + (size_t)(tech - bat_first_id(BAT_TEC)) * bat_record_size(BAT_TEC) + 22;
  // On failure ASSERT_LE returns from the function, which must be void for that, and the copy is
  // not reached.
  ASSERT_LE(at + 2, batdat.size());
  memcpy(&batdat[at], &eft_no, 2);
}

// An equal path is replaced in place, a new one goes to the end, and of two equal paths in add the
// later wins.
void put_files(std::vector<ArcFile> &files, const std::vector<ArcFile> &add) {
  for (const ArcFile &m : add) {
    auto same = std::find_if(files.begin(), files.end(), [&m](const ArcFile &f) { return f.path == m.path; });
    if (same != files.end())
      *same = m;
    else
      files.push_back(m);
  }
}

}  // namespace zt
