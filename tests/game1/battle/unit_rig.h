// Pool units for the command and movement tests: made with their bodies
// (kinds of the test model table), without file reads, their body given a
// pack of 40 motions so that motions 1-40 play and higher ones are lacking;
// a motion's end is given by hand, as the actor's clock would.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/actors/actor.h"
#include "game1/battle/battle_load.h"
#include "game1/battle/battle_proc.h"
#include "game1/battle/unit.h"
#include "game1/battle/unit_cmd.h"
#include "game1/world/battle_data.h"
#include "game1/world/battle_names.h"
#include "game1/world/field_log.h"
#include "support/anim_data.h"
#include "support/battle_data.h"
#include "support/capture.h"
#include "support/nml_rig.h"
#include "support/scene_files.h"

namespace ur {

constexpr u32 PACK_AT = 0x01380000u;
constexpr s32 PACK_MOTIONS = 40;

inline s32 rig_model(bool weapon, s32 id) { return weapon ? -1 : id < 33 ? 0x2001 : 0x4001; }
inline const BatTestTables kRigTables = {nullptr, rig_model};

class UnitRig : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::nml_rig_reset());
    const std::string b = batdat.bytes();
    bat_data_set_for_tests(b.data(), (u32)b.size());
    bat_tables_for_tests(&kRigTables);
    dataPlUnitInit();
    ACT_init();
    objInit();
    unitInit();
    dataCdSyncClear();
    dataBattleInit();
    const std::string pack = zt::motion_pack(PACK_MOTIONS);
    zt::place(PACK_AT, std::vector<u8>(pack.begin(), pack.end()));
    field_calls_clear_for_tests();
    battle_frame_count_set_for_tests(0);
    entries.clear();
    entries.reserve(16);
  }
  void TearDown() override {
    bat_tables_for_tests(nullptr);
    bat_data_set_for_tests(nullptr, 0);
    dataPlUnitInit();
  }
  // A unit of `id` at `pos` in the table, its body with the motion pack;
  // movement kind and body class set in its block.
  sObjWork *make(s16 id, s16 pos, bool enemy, s32 mvtype = 1, s32 body_class = 0) {
    entries.push_back({id, pos});
    zt::StdoutCapture c;
    sObjWork *u = unitCreate(&entries.back(), enemy ? 1 : 0, enemy ? unitEnFunc : unitPlFunc);
    out += c.take();
    if (!u) return nullptr;
    unitTblSet(enemy ? 1 : 0, u);
    unit_para(u)->MVTYPE = (u8)mvtype;
    unit_para(u)->bodyClass = (u8)body_class;
    unit_body(u)->packs[0] = (void *)(uintptr_t)PACK_AT;
    return u;
  }
  static s32 *push(sObjWork *u, s32 id, s32 p1 = 0, s32 p2 = 0, s32 p3 = 0, s32 p4 = 0) {
    const s32 c[5] = {id, p1, p2, p3, p4};
    return unitCmdSet(u, c);
  }
  // One frame of the unit's commands, its lines kept.
  s32 exec(sObjWork *u) {
    zt::StdoutCapture c;
    const s32 r = unitCmdExec(u);
    out += c.take();
    return r;
  }
  static void end_motion(sObjWork *u) { unit_body(u)->anim.flags |= ANM_END; }
  // Frames until the stack is empty (at most `limit`), every motion ending
  // on the frame after it began; the frames run.
  int run(sObjWork *u, int limit = 400) {
    int n = 0;
    while (u->cmdNum > 0 && n < limit) {
      end_motion(u);
      exec(u);
      ++n;
    }
    return n;
  }
  static std::vector<std::string> calls(const std::string &start) {
    std::vector<std::string> v;
    const std::string all = field_calls_for_tests();
    size_t at = 0;
    while (at < all.size()) {
      size_t end = all.find('\n', at);
      if (end == std::string::npos) end = all.size();
      const std::string l = all.substr(at, end - at);
      if (l.rfind(start, 0) == 0) v.push_back(l);
      at = end + 1;
    }
    return v;
  }
  // The command log's lines ("%6d: %1d)...") of the output kept.
  std::vector<std::string> cmd_log() const {
    std::vector<std::string> v;
    size_t at = 0;
    while (at < out.size()) {
      size_t end = out.find('\n', at);
      if (end == std::string::npos) end = out.size();
      const std::string l = out.substr(at, end - at);
      if (l.size() > 9 && l.compare(6, 2, ": ") == 0 && l[9] == ')' && l.find_first_not_of(' ') < 6) v.push_back(l);
      at = end + 1;
    }
    return v;
  }
  zt::BatDat batdat;
  std::vector<sUnitEntry> entries;
  std::string out;
};

}  // namespace ur
