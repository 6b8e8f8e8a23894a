// Effect files for tests, in plain C++: chunk chains of images, palettes,
// scripts, models and header-only records (both games', effect_chunks.cpp),
// and of the first game's alone (effect_file.cpp) the name pack
// "seffect.esp", and the effect folder "data/tavrosi/" of the synthetic
// disc. All integers little-endian.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/archive.h"

namespace zt {

struct EffectChunkDesc {
  uint16_t kind = 0;
  uint16_t id = 0;
  uint16_t width = 0, height = 0, depth = 0;
  std::string name;     // 43 characters at most
  std::string payload;  // after the header (kind 10: after its 192 bytes)
  int64_t length = -1;     // the length field; -1: the chunk's own bytes
  int64_t data_size = -1;  // the pixel-data size field; -1: images their payload, others 0
};

// An image named picture + ".bmp": width x height patterned pixels of 4 or
// 8 bits (the payload padded to whole quadwords).
EffectChunkDesc effect_image(const std::string &picture, uint16_t id, uint16_t width, uint16_t height, uint16_t depth,
                             unsigned seed = 1);
// Its palette, picture + ".clt": 256 colours for depth 8, else 16.
EffectChunkDesc effect_palette(const std::string &picture, uint16_t id, uint16_t depth, unsigned seed = 2);
// A script (kind 5, or kind 10 with the extended header).
EffectChunkDesc effect_script(const std::string &name, uint16_t id, const std::string &code, bool extended = false);
EffectChunkDesc effect_model(const std::string &name, uint16_t id, const std::string &data);
// A header-only record (kind 1 or 2) whose length field says `length`.
EffectChunkDesc effect_record(uint16_t kind, uint32_t length);

std::string effect_chunk(const EffectChunkDesc &c);
// The chunks back to back, closed by an end chunk (kind 0) when `end`.
std::string effect_file(const std::vector<EffectChunkDesc> &chunks, bool end = true);

// Script data of effect files: 16-bit words addressed by word offsets from
// their start. Offsets 0 and 0xFFFF mean none.
struct EffectScriptData {
  std::vector<uint16_t> words;
  // Appends the words; their word offset.
  uint16_t add(const std::vector<uint16_t> &w);
  std::string bytes() const;
};

// The field form: the header of `tables` table words (the mark at bytes
// 16-17, its value at 18-19, the table from 20), filled by field_mark.
EffectScriptData effect_field_header(size_t tables);
// '<': the value is tables[0]; '=': the value is the count and the table
// the offsets; '>': the table's first entry is tables[0].
void effect_field_mark(EffectScriptData &d, char mark, const std::vector<uint16_t> &tables);

struct EffectTimetableEntry {
  uint16_t open = 0, close = 0;  // close = open: unlimited
  uint16_t emitters = 0;         // emitter table offset; 0 ends the timetable
  uint16_t parent = 0xFFFF, keep = 0, loop = 0;
};
// A line's timetable, closed by the end entry (open frame 1,024).
std::vector<uint16_t> effect_timetable(const std::vector<EffectTimetableEntry> &entries);

struct EffectLineDesc {
  uint16_t key = 0;  // start frame and key bits
  uint16_t data = 0;  // timetable offset; 0 none
  uint16_t link = 0xFFFF;
};
// An effect table: the sound, camera, special and trail table offsets, then
// the line table closed by its end key.
std::vector<uint16_t> effect_table(const std::vector<EffectLineDesc> &lines, const std::vector<uint16_t> &devices = {});

// Device tables: rows of signed words, word 0 the time (0-1023, 1024 the
// end, 4096 on a hit). A sound row; the end row of `words` words.
std::vector<uint16_t> effect_sound_row(int16_t time, int16_t loop, int32_t id);
std::vector<uint16_t> effect_device_end(size_t words);
// An eye or target camera key: time, move word (low byte unsigned, high
// byte signed), position in hundredths, target code, mode and its values.
struct EffectCameraKey {
  int16_t time = 0, move = 0;
  int16_t x = 0, y = 0, z = 0;
  int16_t code = 0;
  int16_t mode = 0;  // 1: values in hundredths (XYZ offset), 2: as they are (polar)
  int16_t a = 0, b = 0, c = 0;
};
std::vector<uint16_t> effect_camera_keys(const std::vector<EffectCameraKey> &keys, bool end = true);
// A camera table whose one pair chooses the table of the four channels'
// key tables (eye, target, lens, shake; 0 none) with weight 100; its offset.
uint16_t effect_camera_table(EffectScriptData &d, uint16_t eye, uint16_t target = 0, uint16_t lens = 0,
                             uint16_t shake = 0);

// A constant key list: one value in a key whose frame is the end mark,
// its loop target -1.
std::vector<uint16_t> effect_constant(int16_t value);
std::vector<uint16_t> effect_constant(int16_t x, int16_t y, int16_t z);

// An emitter: its ten tracks and the seven tracks of its particle
// definition, each the words from its header on (empty: none).
struct EffectEmitterDesc {
  std::vector<uint16_t> tracks[10];
  bool definition = true;
  int16_t lifetime = 0, lifetime_range = 0;
  std::vector<uint16_t> particle[7];
  int16_t gravity = 0, bounce = 0, floor = 0;  // x 0.001, hundredths, x 0.01
};
// Appends the emitter's words; the offset of its emitter table.
uint16_t effect_emitter(EffectScriptData &d, const EffectEmitterDesc &e);
// Track words: spawn point (code, base offset in tenths, constant offset
// keys), a point or direction code with constant keys, a speed track.
std::vector<uint16_t> effect_point_track(int16_t code, const std::vector<uint16_t> &keys);
// An emitter that emits `count` particles every `interval` frames, each
// living `lifetime` frames.
EffectEmitterDesc effect_fountain(int16_t count, int16_t interval, int16_t lifetime);

// The field form of one effect: one line from frame 0 whose timetable opens
// one unlimited emitter (the effect runs until it is freed). The lamp's
// emitter has no tracks; the fountain's emits `count` particles every
// `interval` frames that live `lifetime` frames.
std::string effect_field_lamp();
std::string effect_field_fountain(int16_t count, int16_t interval, int16_t lifetime);

// Effect-script code, opcodes by name ("RSET", "GO", ...): the opcode's
// word (throws for an unknown name); a number operand (an immediate 0 to
// 16383 or -16384 to -1); a register operand (indirect: its value names it).
uint16_t effect_op(const std::string &name);
uint16_t effect_num(int value);
uint16_t effect_reg(int reg, bool indirect = false);
// Battle script data: word 0 names the entry word, which names the code's
// start; the code follows (its addresses are word offsets from word 0).
// Words 1-5 stay 0: an emitter table without tracks at word 1.
constexpr uint16_t EFFECT_ENTRY_AT = 6, EFFECT_CODE_AT = 7;
EffectScriptData effect_battle_script(const std::vector<uint16_t> &code);

// The hit effect's script data: a fountain of textured particles.
std::string effect_hit_sparks();

// The name pack: 3,200 entries of 16 bytes; names[n] (15 characters at
// most, or 16 for an unterminated entry) at entry n.
std::string effect_name_pack(const std::map<int, std::string> &names);

// What the synthetic disc carries in "data/tavrosi/": the name pack, the
// common packs "esp/default.esp" and "esp/cf_def.esp", and two effect files.
// The common pack's hit effect (2600, "sys_hit") throws sparks of its
// picture de_cld01 above the target for 90 frames; the field effect
// (cf_lamp) is a fountain of its picture cf_lamp01. Every texel of those
// pictures is SPARK_TEXEL or GLOW_TEXEL (R, G, B, A).
struct EffectDisc {
  static constexpr int BATTLE_EFFECT = 2001, FIELD_EFFECT = 1001, HIT_EFFECT = 2600;
  static constexpr uint8_t SPARK_TEXEL[4] = {0xE0, 0x20, 0xE0, 0x80};
  static constexpr uint8_t GLOW_TEXEL[4] = {0x20, 0xE0, 0xE0, 0x80};
  std::map<int, std::string> names;
  std::vector<EffectChunkDesc> common, field_common, battle, field;
};
const EffectDisc &effect_disc();
// The disc's effect files as archive entries ("tavrosi/...").
std::vector<ArcFile> effect_disc_files();

// A battle technique's effect: its file "tavrosi/esd/`name`.esd" and the
// name pack naming it as `eft_no`. Its script launches one effect whose
// sound table plays TECH_EFFECT_SOUND at once, whose camera table sets the
// eye at TECH_EFFECT_EYE (hundredths) at once, and whose one line is the
// hit signal at frame TECH_EFFECT_HIT.
constexpr int TECH_EFFECT_HIT = 12;
constexpr int16_t TECH_EFFECT_EYE[3] = {500, 200, -800};
constexpr int32_t TECH_EFFECT_SOUND = 0x10007;
std::vector<ArcFile> tech_effect_files(int eft_no, const std::string &name);
// Technique `tech`'s effect word in a batdat.bin set to `eft_no`.
void set_tech_effect(std::string &batdat, int tech, uint16_t eft_no);
// `add` over `files`: each one in place of the file of its path, or added.
void put_files(std::vector<ArcFile> &files, const std::vector<ArcFile> &add);

}  // namespace zt
