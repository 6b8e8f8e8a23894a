// The scene tests' rig: the second game's disc 1 with its scene files and
// every fixture row, a fresh arena, a fresh script machine, and the sound
// front end's calls recorded in place of the sound module's.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game2/field/file_sets_fixture.h"
#include "game2/field/scene_script.h"
#include "game2/field/scene_sound.h"
#include "game2/script/sb_image.h"
#include "game2/script/sb_thread.h"
#include "support/game2_disc.h"

namespace zt_scene2 {

struct SoundCall {
  std::string what;  // "bank", "bgm", "start", "pan", "stop"
  s32 a;             // bank slot or voice code
  std::string name;
  s32 volume, pan;
};
inline std::vector<SoundCall> sound_calls;

inline s32 bank_load(s32 bank, const char *name, s32) {
  sound_calls.push_back({"bank", bank, name ? name : "", 0, 0});
  return name ? 4096 : 0;
}
inline void bgm_play(u32 code, const char *name, s32) {
  sound_calls.push_back({"bgm", (s32)code, name ? name : "", 0, 0});
}
inline void voice_start(u32 code, s32 v, s32 p) { sound_calls.push_back({"start", (s32)code, "", v, p}); }
inline void voice_pan(u32 code, s32 v, s32 p) { sound_calls.push_back({"pan", (s32)code, "", v, p}); }
inline void voice_stop(u32 code) { sound_calls.push_back({"stop", (s32)code, "", 0, 0}); }

// The calls of one kind, in order.
inline std::vector<SoundCall> calls_of(const std::string &what) {
  std::vector<SoundCall> v;
  for (const SoundCall &c : sound_calls)
    if (c.what == what) v.push_back(c);
  return v;
}

// The disc's rows and `extra` ones.
inline void rows(const std::string &extra = "") {
  static std::string text;
  text = zt::game2_table_rows() + extra;
  table_rows_for_tests(text.c_str());
}

class SceneOnDisc : public zt_res2::ArenaOnDisc {
 protected:
  void SetUp() override {
    ArenaOnDisc::SetUp();
    rows();
    static const SceneSoundCalls calls = {bank_load, bgm_play, voice_start, voice_pan, voice_stop};
    scene_sound_calls_for_tests(&calls);
    sound_calls.clear();
    zt::StderrCapture quiet;
    resResetScriptState();
    resResetDescriptorTables();
    resClearRecordTable();
    scene_player_set(ScenePlayer{});
    sb_image_reset_for_tests();
    sbInit();
    res_set_scene_image(nullptr);
    gameWork = GameWork{};
  }
  void TearDown() override {
    scene_sound_calls_for_tests(nullptr);
    res_set_scene_image(nullptr);
    ArenaOnDisc::TearDown();
  }
};

// The entries of the current script other than sound records, in order.
inline std::vector<u32> entries() {
  std::vector<u32> v;
  for (s32 i = 0; i < resEntryTable.count - 1; ++i)
    if ((resEntryTable.entries[i] & 0xFFFF0000) != RES_ENTRY_SOUND) v.push_back((u32)resEntryTable.entries[i]);
  return v;
}

// The sound records as "type:data" (names as they stand, bytes as numbers).
inline std::vector<std::string> sound_records() {
  std::vector<std::string> v;
  for (s32 i = 0; i < resEntryTable.count - 1; ++i) {
    const s32 e = resEntryTable.entries[i];
    if ((e & 0xFFFF0000) != RES_ENTRY_SOUND) continue;
    const u8 *r = (const u8 *)resNamePool + (e & 0xFFFF);
    std::string s;
    if (r[0] < 64) {
      s = std::to_string(r[0]) + ":" + (const char *)(r + 1);
    } else if (r[0] == 's') {
      s = "s:";
      for (const char *p = (const char *)r + 1; *p; p += strlen(p) + 1) s += std::string(p) + ";";
    } else if (r[0] == 'e') {
      s32 id;
      memcpy(&id, r + 2, 4);
      s = "e:" + std::to_string(r[1]) + "," + std::to_string(id);
    } else {
      s = std::string(1, (char)r[0]) + ":" + std::to_string(r[1]) + (r[0] == 'f' ? "," + std::to_string(r[2]) : "");
    }
    v.push_back(s);
  }
  return v;
}

// What applying the script does with its sound records.
inline void apply_sound_records() {
  for (s32 i = 0; i < resEntryTable.count - 1; ++i) {
    const s32 e = resEntryTable.entries[i];
    if ((e & 0xFFFF0000) == RES_ENTRY_SOUND)
      resApplySoundRecord((const u8 *)resNamePool + (e & 0xFFFF), RES_NAME_POOL - (e & 0xFFFF));
  }
}

}  // namespace zt_scene2
