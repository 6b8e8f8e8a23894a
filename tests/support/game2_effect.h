// The second game's effect files for tests: its packs and single effect
// files named by effect keys, the default pack, and what the synthetic
// disc's effect folder carries.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/archive.h"
#include "support/effect_file.h"

namespace zt {

// A pack "esp/peNNN.esp" of file number `file`: a 4-bit picture with its
// palette and the pack's script "peNNN_000".
std::string game2_effect_pack(int file);
// A single effect file "esd/<long stem>.esd" of `key`: its script and one
// 8-bit picture with its palette.
std::string game2_effect_single(int32_t key);
// The default pack "esp/default.esp": the shared pictures of every battle,
// and the key records of the keys below.
std::string game2_default_pack();
// A key record naming one effect table of one line from frame 0.
std::string game2_effect_key_record();
// The battle's start bonus of flag 1 (pe340_001) and a field object's effect
// (ce200_001), both of the default pack.
constexpr int32_t GAME2_BONUS_EFFECT = 0x154001, GAME2_OBJECT_EFFECT = 0x100C8001;
// The particle keys' record (of ce200_900, which ce200_901-939 share; the
// sub-number less 901 is the kind): mode 'I', then the particle image
// record whose 22 entries all name `texture` and `palette` (image item ids).
std::string game2_particle_key_record(uint16_t texture, uint16_t palette);
// A field particle effect: ce200_910, particle kind 9 (smoke and debris).
constexpr int32_t GAME2_PARTICLE_EFFECT = 0x100C838E;
// The field pack "esp/cfdef.esp" that also carries the particle record,
// its entries naming the pack's 8-bit picture and palette.
std::string game2_particle_field_pack();
// The effect packs the synthetic battle's units name.
constexpr int GAME2_PARTY_PACK = 5, GAME2_ENEMY_PACK = 520;
// What the synthetic disc carries in its effect folder (paths below it),
// the same as archive entries in the folder G2_EFFECT_FOLDER, and the table
// row naming that folder.
std::vector<ArcFile> game2_effect_files();
inline const char *const G2_EFFECT_FOLDER = "efx_data\\";
std::vector<ArcFile> game2_effect_entries();
std::string game2_effect_rows();

// Effect data lines for tests: one instance of a line's sequence, emitting
// `per_burst` particles of `life` frames every `interval` frames from its
// point code, in place from `delay` to `end` (0: endless).
struct Game2EffectInstance {
  uint16_t delay = 0, end = 30;
  int16_t parent = -1;
  uint16_t keep = 0, draw = 0, extra = 0, inherit = 0;
  uint16_t code = 64;  // the start track's point code
  int16_t per_burst = 1, interval = 5;
  uint16_t life = 20;
  bool record_past_end = false;  // its line record's offset points past the data
  uint16_t image = 0;             // its one picture frame's image id (0: none)
  uint16_t palette = 0;           // and that frame's palette id
};
// The words of a sequence of those instances (closed by the end entry of
// delay 1,024) with its line records, tables and tracks, from a load tag
// at word 0; *sequence gets the sequence's word offset.
EffectScriptData game2_effect_lines(const std::vector<Game2EffectInstance> &instances, uint16_t *sequence);
// The same appended to `d`: the sequence's word offset.
uint16_t game2_effect_lines_into(EffectScriptData &d, const std::vector<Game2EffectInstance> &instances);
// A key record naming one effect table of one line from frame 0 whose
// sequence is of those instances, the line's flags `line_flags`.
std::string game2_effect_key_record_lines(const std::vector<Game2EffectInstance> &instances, uint32_t line_flags = 0);
// One row of an effect sequence: the frame it fires on, the programmed
// effect kind, the target and source selectors, the offset in thousandths.
struct Game2FireRow {
  int16_t key, kind, target, source, x, y, z;
};
// The same key record with an effect sequence of those rows (closed by the
// end key 1024) in its head's word 4.
std::string game2_effect_key_record_fires(const std::vector<Game2EffectInstance> &instances, uint32_t line_flags,
                                          const std::vector<Game2FireRow> &fires);
// Line flags: the owner's hit signal, the target's number.
constexpr uint32_t GAME2_LINE_HITS = 0x1, GAME2_LINE_TARGET_NUMBER = 0x4;
// The demo party's attack (technique 1 of the mechs' effect set), a single
// effect file: one short line that hits and pops the target's number on its
// first frame, and an effect sequence firing the beam (programmed effect
// kind 1) from the attacker's point 0 on frame 1, naming the target's point 0.
constexpr int32_t GAME2_ATTACK_EFFECT = 0xC003;
constexpr int16_t GAME2_ATTACK_FIRE_KIND = 1;
constexpr int16_t GAME2_ATTACK_FIRE_TARGET = 129;  // the target's point 0
std::vector<Game2EffectInstance> game2_attack_effect_lines();
std::vector<Game2FireRow> game2_attack_effect_fires();
std::string game2_attack_effect_file();
// The battle's start bonus (pe340_001): two instances, the first living
// past the battle's end, the second from frame 10; bursts every 5 and 4
// frames.
std::vector<Game2EffectInstance> game2_bonus_effect_lines();
// The battle's "esp/default.esp": the default pack with the start bonus
// running those lines.
std::string game2_battle_default_pack();

}  // namespace zt
