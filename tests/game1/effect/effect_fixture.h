// The effect system's state set up as its initialisation leaves it, files
// placed in effect memory, and a disc with the synthetic effect folder.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game1/effect/effect_mem.h"
#include "game1/effect/effect_res.h"
#include "game1/effect/image_mapper.h"
#include "game1/effect/scheduler.h"
#include "game1/effect/sef.h"
#include "game1/effect/sef_line.h"
#include "game1/effect/sef_particle.h"
#include "game1/engine/cd.h"
#include "game1/engine/cd_fixture.h"
#include "game1/world/field_log.h"
#include "support/effect_file.h"
#include "support/game1_disc.h"

namespace zt_effect {

// Tests name the combination stems they need; each starts from the program's own.
inline void restore_combo_names() {
  static const std::vector<const char *> program(_loadComboData, _loadComboData + SRS_COMBO_SETS);
  std::copy(program.begin(), program.end(), _loadComboData);
}

inline void reset_effects() {
  restore_combo_names();
  smInitilize(_eftBuffer, EFT_BUFFER_BYTES);
  sresInitMemoryRes();
  srsInitCdRead();
  svInitImageMapper();
  memset(_loadEsdData, 0, sizeof _loadEsdData);
  memset(&_battlePrm, 0, sizeof _battlePrm);
  memset(&_battleData, 0, sizeof _battleData);
  memset(_scheduler, 0, sizeof _scheduler);
  sefSetLoadQue(0);
  srsSetLoadMode(SRS_MODE_DISC);
}

// The schedulers, the cast and the frame's flags as the effect system's
// start leaves them, over reset effect memory.
inline void reset_schedulers() {
  reset_effects();
  sef_particles_init();
  sef_lines_init();
  sefInitScheduler();
  memset(&_battleActor, 0, sizeof _battleActor);
  _schridx = 0;
  _nowScript = _nowEvent = 0;
  _hitFlag = _hitSignal = _seSignal = 0;
  _initialize = 1;
}

inline EffectRequest request_of(s16 eftNo) {
  EffectRequest r;
  memset(&r, 0, sizeof r);
  r.eftNo = eftNo;
  return r;
}

// The effect numbers asked of the interpreter, in order.
inline std::vector<s32> scripts_asked() {
  std::vector<s32> v;
  std::istringstream in(field_calls_for_tests());
  for (std::string l; std::getline(in, l);)
    if (l.rfind("scCreateScript(", 0) == 0) v.push_back(std::stoi(l.substr(15)));
  return v;
}

inline void set_names(const std::map<int, std::string> &names) {
  const std::string pack = zt::effect_name_pack(names);
  memcpy(_loadEsdData, pack.data(), pack.size());
}

// Field effects by number and name, each a lamp (one line that runs until
// freed), loaded from memory into field slots.
inline void load_field_lamps(const std::map<int, std::string> &names) {
  set_names(names);
  for (const auto &n : names) {
    const std::string f = zt::effect_file({zt::effect_script(n.second, 1, zt::effect_field_lamp())});
    ASSERT_GT(sefLoadMemoryEffectCf(f.data(), n.first, (s32)f.size()), 0) << n.second;
  }
}
inline void load_field_lamp(s32 n, const std::string &name) { load_field_lamps({{n, name}}); }

// The bytes in a block of effect memory of their own.
inline u8 *in_memory(const std::string &bytes) {
  u8 *p = (u8 *)smAlloc((s32)bytes.size());
  EXPECT_NE(p, nullptr);
  if (p) memcpy(p, bytes.data(), bytes.size());
  return p;
}

// Script data placed in effect memory as a loaded file is, and the effect
// tables in it.
struct PlacedScript {
  const u8 *script = nullptr;
  const void *table(u16 offset) const { return script + 2 * offset; }
};
inline PlacedScript place(const zt::EffectScriptData &d) { return {in_memory(d.bytes())}; }

// Script data that begin with an unused word (offsets 0 mean none) and the
// emitter-table word an effect line's timetable points at.
inline zt::EffectScriptData script_data() {
  zt::EffectScriptData d;
  d.words = {0, 0, 0, 0, 0, 0};
  return d;
}
constexpr u16 EMITTERS = 1;
// A timetable of one unlimited emitter: the line runs until it is freed.
inline u16 running(zt::EffectScriptData &d) { return d.add(zt::effect_timetable({{0, 0, EMITTERS}})); }

// Maps a file placed in effect memory; the walk's result.
inline s32 map_file(s32 mapper, const std::string &bytes, u8 **at = nullptr, s32 owner = 0, s32 key = 3000) {
  void *p = in_memory(bytes);
  if (at) *at = (u8 *)p;
  return svAddImageMapper(mapper, owner, &p, key);
}

// The first game's synthetic disc with `more` archive files beside its own.
inline std::string effect_disc_image(const std::vector<zt::ArcFile> &more = {}) {
  zt::GameDisc d = zt::game1_disc();
  std::vector<zt::ArcFile> &files = d.archives[0].second;
  files.insert(files.end(), more.begin(), more.end());
  return zt::game_disc_image(d);
}

// Turns of the CD control thread until no effect read is outstanding (at
// most `turns`).
inline void finish_reads(int turns = 2000) {
  for (int i = 0; i < turns && _nRead > 0; ++i) zgl_cd_turn();
}

// Particle `index` in list slot `slot` of `emitter`, at `at`, drawn as a
// quad of half size `half` (its own record stands for the image), colour
// 128 opaque, unturned.
inline SefParticle &drawn_particle(SefEmitter &emitter, s32 slot, s16 index, ZglVector at, f32 half) {
  emitter.list[slot] = index;
  SefParticle &p = _ptAlloc.particle[index];
  memset(&p, 0, sizeof p);
  zglMatrixUnit(&p.world);
  zglMatrixUnit(&p.parent);
  p.position = at;
  p.drawScale = {1, 1, 1, 1};
  for (f32 &c : p.drawColour) c = 128.0f;
  p.tex.kind = 4;
  p.tex.image = &p;
  p.tex.u = p.tex.v = half;
  return p;
}

inline const sImageItem *used_item(const sImageList &l, int i) { return l.item[i].used ? &l.item[i] : nullptr; }
inline int used_items(const sImageList &l) {
  int n = 0;
  for (const sImageItem &it : l.item) n += it.used != 0;
  return n;
}

}  // namespace zt_effect
