// Scene resource scripts on the second game's disc 1: each command's
// entries and sound records, names compared without case and '_', scripts
// cut, unended, overfull or not scripts at all; resident files kept and the
// rest freed; scenes 7001 and 7002 applied and preloaded through the
// engine's reads; the jump points from a scene image's "mapjump" cases and
// their positions and radii.
#include "game2/field/scene_script.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game2/engine/cd_read.h"
#include "game2/field/file_sets.h"
#include "game2/field/resource.h"
#include "game2/field/scene_sound.h"
#include "game2/field/scene_test_rig.h"
#include "game2/script/sb_interp.h"
#include "game2/script/sb_native.h"
#include "support/capture.h"
#include "support/game2_scene_files.h"
#include "support/sb_asm.h"

namespace {

using zt_scene2::calls_of;
using zt_scene2::entries;
using zt_scene2::sound_records;

constexpr u32 SOUND12 = RES_ENTRY_SOUND;  // the empty type-12 record every script begins with

std::string parse(const std::vector<std::string> &lines, bool end = true) {
  const std::string text = zt::scn_text(lines, end);
  zt::StderrCapture cap;
  res_parse_for_tests(7100, text.data(), (s32)text.size());
  return cap.take();
}

class SceneScript : public zt_scene2::SceneOnDisc {};

TEST_F(SceneScript, EachCommandGivesItsEntriesAndSoundRecords) {
  const struct {
    std::vector<std::string> lines;
    std::vector<u32> entries;  // other than sound records
    std::vector<std::string> sounds;  // after the first, empty type-12 one
    const char *said;                 // a line the parse says, or ""
  } cases[] = {
      {{"map\tmap01"}, {0x20001}, {}, ""},
      {{"act  PC_001", "mot walk", "mobj Box_01"}, {0x10001, 0x30001, 0x70001}, {}, ""},
      // Every group's folder (position 0) and other kinds never match.
      // (The three -1 entries are duplicates: one stays.)
      {{"act nobody", "map pc001", "act model\\char\\pc\\"}, {0xFFFFFFFF}, {}, "is in no file group"},
      {{"disk 2", "save 7"}, {0xF10107, 0xF10202}, {}, ""},
      {{"foot kon,wat"}, {}, {"f:0,0", "f:1,9"}, ""},
      {{"foot sno\tgrs xyz"}, {}, {"f:0,12", "f:1,14", "f:2,0"}, ""},  // a row's own code; unknown counts as 0
      {{"mapse harbour,echo", "mapse alone"}, {}, {"3:harbour", "4:echo", "3:alone", "4:"}, ""},
      {{"bgm one,two", "bgmvol 200"}, {}, {"s:one;two;", "v:200"}, ""},
      {{"foot kon,sno", "enefoot pc001, npc7"},
       {},
       {"f:0,0", "f:1,12", "e:0,65537", "12:fs_pc001_kon", "13:fs_pc001_sno", "e:1,65539", "14:fs_npc7_kon",
        "15:fs_npc7_sno"},
       ""},
      // The word must end where the command does; comments, blanks and
      // other '#' lines are skipped.
      {{"; map map01", "", "  \t", "mapsee harbour", "#note map01", "  map\tmap01  ; trailing"},
       {0x20001},
       {},
       "a line beginning with # other than #end: skipped"},
      {{"bgmvol 300", "save x", "disk z"}, {}, {}, "bgmvol wants a number 0-255"},
  };
  for (const auto &c : cases) {
    const std::string said = parse(c.lines);
    std::string where;
    for (const std::string &l : c.lines) where += l + " | ";
    EXPECT_EQ(entries(), c.entries) << where << said;
    std::vector<std::string> want = {"12:"};
    want.insert(want.end(), c.sounds.begin(), c.sounds.end());
    EXPECT_EQ(sound_records(), want) << where << said;
    if (*c.said) {
      EXPECT_NE(said.find(c.said), std::string::npos) << where << said;
    }
    EXPECT_EQ(said.find("has no #end"), std::string::npos) << where << said;
    EXPECT_EQ(resCfCurrent.progress, 1) << where;
  }
}

TEST_F(SceneScript, EffectNamesGoToTheNamePool) {
  parse({"effect fx_smoke", "effect fx_rain"});
  const std::vector<u32> e = entries();
  ASSERT_EQ(e.size(), 2u);
  for (u32 x : e) EXPECT_EQ(x & 0xFFFF0000, (u32)RES_ENTRY_EFFECT);
  EXPECT_STREQ(resNamePool + (e[0] & 0xFFFF), "fx_smoke");
  EXPECT_STREQ(resNamePool + (e[1] & 0xFFFF), "fx_rain");
}

TEST_F(SceneScript, OutsizedScriptsAreReadWithinTheirBounds) {
  // Past 2,048 bytes: the line there is not read.
  std::vector<std::string> lines = {"map map01"};
  while (zt::scn_text(lines, false).size() < RES_SCRIPT_BYTES) lines.push_back("; filler filler filler");
  lines.push_back("save 9");
  std::string said = parse(lines, true);
  EXPECT_EQ(entries(), std::vector<u32>{0x20001});
  EXPECT_NE(said.find("only its first 2048 are read"), std::string::npos) << said;
  EXPECT_NE(said.find("has no #end"), std::string::npos) << "#end lay past the cut" << said;

  // No "#end": every line to the end still counts.
  said = parse({"save 3", "map map01"}, false);
  EXPECT_EQ(entries(), (std::vector<u32>{0x20001, 0xF10103}));
  EXPECT_EQ(zt::times_said(said, "has no #end"), 1u) << said;

  // 70 entries: the table keeps 63 (the first sound record among them).
  lines.clear();
  for (int i = 0; i < 70; ++i) lines.push_back("save " + std::to_string(i));
  said = parse(lines);
  EXPECT_EQ(resEntryTable.count, RES_ENTRIES + 1);
  EXPECT_EQ(entries().size(), (size_t)RES_ENTRIES - 1);
  EXPECT_EQ(entries().back(), (u32)RES_ENTRY_SAVE + 61);
  EXPECT_EQ(zt::times_said(said, "more than 63 entries"), 1u) << said;

  // 1,024 bytes of names: those past the pool are refused.
  lines.clear();
  for (int i = 0; i < 30; ++i) lines.push_back("effect fx" + std::string(50, (char)('a' + i % 26)) + std::to_string(i));
  said = parse(lines);
  EXPECT_LT(entries().size(), 30u);
  EXPECT_EQ(zt::times_said(said, "more than 1024 bytes of names"), 1u) << said;
  for (u32 e : entries()) EXPECT_LT((e & 0xFFFF) + strlen(resNamePool + (e & 0xFFFF)), (size_t)RES_NAME_POOL);

  // A name longer than a name may be, and a text that is no script.
  said = parse({"act " + std::string(80, 'a'), "map map01"});
  EXPECT_EQ(entries(), std::vector<u32>{0x20001});
  EXPECT_NE(said.find("longer than 63 characters"), std::string::npos) << said;
  zt::StderrCapture cap;
  res_parse_for_tests(7100, "map map01\r\n#end\r\n", 17);
  said = cap.take();
  EXPECT_TRUE(entries().empty());
  EXPECT_NE(said.find("does not begin with #scn"), std::string::npos) << said;
}

TEST_F(SceneScript, AResidentListedFileStaysAndAnUnlistedOneIsFreed) {
  u32 kept = 0, gone = 0;
  ASSERT_GT(GameResLoadID(0x10001, &kept, nullptr, nullptr), 0);
  ASSERT_GT(GameResLoadID(0x10002, &gone, nullptr, nullptr), 0);
  parse({"act pc001", "map map01"});
  EXPECT_EQ(entries(), std::vector<u32>{0x20001}) << "pc001 is resident: not read again";
  ASSERT_EQ(resOwnerTable.count, 1);
  EXPECT_EQ(resOwnerTable.owners[0], 0x10002);
}

// Scenes 7001 and 7002 of the disc, applied one after the other: 7002's
// map is the one 7001 read (same block, not read again), 7001's character
// goes, 7002's comes; the sound set-up follows each script.
TEST_F(SceneScript, ScenesAreAppliedThroughTheEnginesReads) {
  zt::StderrCapture first;
  resApplyCfFile(7001);
  const std::string said_first = first.take();
  u32 map = 0;
  ASSERT_NE(map = GameResFindID(0x20001, nullptr), 0u) << said_first;
  EXPECT_NE(GameResFindID(0x10002, nullptr), 0u);
  EXPECT_NE(GameResFindID(0x30001, nullptr), 0u);
  EXPECT_STREQ(seBankNames[3], "harbour");
  ASSERT_EQ(calls_of("bgm").size(), 1u);
  EXPECT_EQ(calls_of("bgm")[0].name, "harbour");
  EXPECT_EQ(seBgmVolume, 200);
  EXPECT_EQ(resFootMaterials[0], 0);
  EXPECT_EQ(resFootMaterials[1], 255);
  EXPECT_EQ(resCfCurrent.scene, -1) << "applying consumes the script";
  memset((void *)(uintptr_t)map, 0x5A, 16);  // a read again would overwrite it

  zt_scene2::sound_calls.clear();
  zt::StderrCapture cap;
  resApplyCfFile(7002);
  const std::string said = cap.take();
  EXPECT_EQ(GameResFindID(0x20001, nullptr), map);
  EXPECT_EQ(*(const u8 *)(uintptr_t)map, 0x5A) << "the resident map was not read again";
  EXPECT_EQ(GameResFindID(0x10002, nullptr), 0u) << "7001's character freed";
  EXPECT_NE(GameResFindID(0x10001, nullptr), 0u);
  EXPECT_EQ(GameResFindID(0x30001, nullptr), 0u);
  for (const auto &c : calls_of("bank")) EXPECT_NE(c.a, 3) << "the same map bank is not loaded again: " << c.name;
  EXPECT_EQ(resFootMaterials[0], 0);
  EXPECT_EQ(resFootMaterials[1], 14);
  EXPECT_EQ(resFootMaterials[2], 255);
  EXPECT_NE(said_first.find("res: scene 7001: script read, "), std::string::npos) << said_first;
  EXPECT_EQ(zt::missing_in_order(said, {"res: scene 7002: 6 entries, 2 blocks to free", "res: scene 7002: script read, "}),
            "")
      << said;
}

TEST_F(SceneScript, AMissingScriptDropsEveryPerSceneBlock) {
  ASSERT_GT(GameResLoadID(0x10001, nullptr, nullptr, nullptr), 0);
  seBankSetName(3, "harbour");
  zt::StderrCapture cap;
  resApplyCfFile(7003);
  const std::string said = cap.take();
  EXPECT_EQ(GameResFindID(0x10001, nullptr), 0u);
  EXPECT_EQ(game_res_block_count(), 2) << "one free block";
  EXPECT_NE(said.find("cf\\cf7003.txt is not on the disc"), std::string::npos) << said;
  EXPECT_NE(said.find("res: scene 7003: script missing, 1 entries applied"), std::string::npos) << said;
}

// The next scene's files read ahead in the background and kept, marked,
// until it is applied; a new target drops them.
TEST_F(SceneScript, PreloadingReadsAheadAndANewTargetDropsIt) {
  zt::StderrCapture cap;
  EXPECT_GE(resLoadCfFile(7001), 0);
  EXPECT_EQ(resCfCurrent.progress, RES_PROGRESS_READING);
  for (int i = 0; i < 10000 && resLoadCfFile(7001) != -1; ++i) zglCdControlThread();
  EXPECT_EQ(resCfCurrent.scene, 7001);
  EXPECT_EQ(resCfCurrent.progress, RES_PROGRESS_IDLE);
  until_idle();
  ASSERT_NE(GameResBlockFindByOwner(0x20001 | GAME_RES_OWNER_PRELOAD), 0) << "read ahead and marked";
  EXPECT_NE(GameResBlockFindByOwner(0x10002 | GAME_RES_OWNER_PRELOAD), 0);

  resLoadCfFile(7002);
  EXPECT_EQ(GameResBlockFindByOwner(0x20001 | GAME_RES_OWNER_PRELOAD), 0) << "7001's reads dropped";
  EXPECT_EQ(game_res_block_count(), 2);

  // A block 7002 does not list lies below its preloaded ones: applying
  // frees it and moves them down into its room.
  resResetScriptState();
  ASSERT_GT(GameResLoadID(0x10002, nullptr, nullptr, nullptr), 0);
  for (int i = 0; i < 10000 && resLoadCfFile(7002) != -1; ++i) zglCdControlThread();
  until_idle();
  ASSERT_NE(GameResBlockFindByOwner(0x20001 | GAME_RES_OWNER_PRELOAD), 0);
  resApplyCfFile(7002);
  const std::string said = cap.take();
  const s32 pc = GameResBlockFindByOwner(0x10001), map = GameResBlockFindByOwner(0x20001);
  ASSERT_NE(pc, 0) << said;
  ASSERT_NE(map, 0) << said;
  EXPECT_EQ(GameResBlockFindByOwner(0x10002), 0);
  EXPECT_EQ(gameResBlockTable[pc].address, gameResBlockTable[0].address) << "moved down to the arena's start";
  EXPECT_EQ(gameResBlockTable[map].address, gameResBlockTable[pc].address + (u32)gameResBlockTable[pc].size);
  // The set's header moved with it: its model lies inside its block.
  const u32 pxy = zt_res2::word(gameResBlockTable[pc].address, ZGL_SET_PXY);
  EXPECT_GE(pxy, gameResBlockTable[pc].address);
  EXPECT_LT(pxy, gameResBlockTable[pc].address + (u32)gameResBlockTable[pc].size);
  EXPECT_EQ(zt::bytes_at(pxy, 16), zt::game2_file("model\\char\\pc\\pc001.pxy").substr(0, 16));
}

// ---- Jump points ---------------------------------------------------------

s32 other_native(SbThread *, s32 *) { return 0; }
const SbNativeMethod kOther[] = {{"other", other_native}, {nullptr, nullptr}};

struct JumpCase {
  const char *name;
  std::string cases;  // the switch's cases and their code
  std::vector<std::pair<int, int>> records;  // id, target
};

std::string jump_image(const std::string &cases) {
  return ".import jump runtime jumpCF\n.import other test other\n.main main\n.entry mapjump mapjump\n"
         "main:\n yield\n jmp main\n"
         "mapjump:\n const0\n jmp cases\n" + cases + "done:\n end\n";
}

TEST_F(SceneScript, JumpTargetsFromTheMapjumpCases) {
  const JumpCase cases[] = {
      {"the fixture's", "", {{0, 7002}}},
      {"a native before jumpCF empties the stack",
       "c1:\n push 5\n const1\n push 99\n push 1\n native other\n push 7003\n const1\n push 1\n native jump\n end\n"
       "cases:\n switch done, 1:c1\n",
       {{0, 7003}}},
      {"two keys, one without jumpCF",
       "c1:\n push 7004\n push 1\n native jump\n end\nc2:\n push 4\n stl\n jmp done\n"
       "cases:\n switch done, 3:c1, 9:c2\n",
       {{2, 7004}, {8, 0}}},
      {"an end in a case ends the list there",
       "c1:\n push 7005\n push 1\n native jump\n end\nc2:\n end\n"
       "cases:\n switch done, 1:c2, 2:c1\n",
       {}},
  };
  for (const JumpCase &c : cases) {
    sbInit();
    scriptRegisterModules();
    sbNativeOwnerAdd("test", kOther);
    zt::SbAsmImage a = zt::sb_assemble(*c.cases.c_str() ? jump_image(c.cases) : zt::game2_scene_image_source(7002));
    std::vector<u8> buf = a.bytes;
    ASSERT_EQ(sbLinkImage((SbImage *)(void *)buf.data(), (u32)buf.size()), 1) << c.name;
    res_set_scene_image(buf.data());
    resParseJumpTarget();
    std::vector<std::pair<int, int>> got;
    for (int i = 0; i < RES_JUMP_RECORDS && resJumpRecords[i].id != RES_JUMP_END; ++i) {
      got.push_back({resJumpRecords[i].id, resJumpRecords[i].target});
      EXPECT_EQ(resJumpRecords[i].position[0], -1000.0f) << c.name;
    }
    EXPECT_EQ(got, c.records) << c.name;
    res_set_scene_image(nullptr);
  }
}

TEST_F(SceneScript, JumpWalksStayInsideTheirImage) {
  sbInit();
  scriptRegisterModules();
  // A case that pushes forever: its walk stops at the stack's depth.
  std::string deep = "c1:\n";
  for (int i = 0; i < 80; ++i) deep += " push " + std::to_string(i) + "\n";
  deep += " push 7006\n push 1\n native jump\n end\ncases:\n switch done, 1:c1\n";
  zt::SbAsmImage a = zt::sb_assemble(jump_image(deep));
  std::vector<u8> buf = a.bytes;
  sbNativeOwnerAdd("test", kOther);
  ASSERT_EQ(sbLinkImage((SbImage *)(void *)buf.data(), (u32)buf.size()), 1);
  res_set_scene_image(buf.data());
  zt::StderrCapture cap;
  resParseJumpTarget();
  const std::string said = cap.take();
  EXPECT_EQ(resJumpRecords[0].target, 0) << "no target found past the stack";
  EXPECT_NE(said.find("pushes more than 64 words"), std::string::npos) << said;
  res_set_scene_image(nullptr);
}

TEST_F(SceneScript, JumpPositionsAreTheMeanOfTheirTrianglesAndRadiiHalfTheGap) {
  resJumpPointsUpdate();  // the rebuild a new scene asks for, of no image
  resJumpRecords[0] = {0, 0, 7002, {-1000, -1000, -1000}, 0};
  resJumpRecords[1] = {1, 0, 7003, {-1000, -1000, -1000}, 0};
  resJumpRecords[2] = {2, 0, 7002, {-1000, -1000, -1000}, 0};
  resJumpRecords[3].id = RES_JUMP_END;
  const f32 a[3] = {0, 0, 0}, b[3] = {3, 0, 0}, c[3] = {0, 0, 3};
  const f32 d[3] = {6, 0, 0}, e[3] = {9, 0, 0}, f[3] = {6, 0, 3};
  res_jump_points_add_triangle(256, a, b, c);  // centroid (1, 0, 1)
  res_jump_points_add_triangle(256, d, e, f);  // (7, 0, 1): the mean is (4, 0, 1)
  res_jump_points_add_triangle(257, d, e, f);
  res_jump_points_add_triangle(300, a, b, c);  // no jump attribute
  res_jump_points_add_triangle(258, a, b, c);
  res_jump_points_radii();
  EXPECT_FLOAT_EQ(resJumpRecords[0].position[0], 4.0f);
  EXPECT_FLOAT_EQ(resJumpRecords[0].position[2], 1.0f);
  EXPECT_EQ(resJumpRecords[0].count, 2);
  EXPECT_FLOAT_EQ(resJumpRecords[0].radius, 1.5f) << "3 from record 1";
  EXPECT_FLOAT_EQ(resJumpRecords[1].radius, 1.5f);
  EXPECT_FLOAT_EQ(resJumpRecords[2].radius, 3.0f) << "6 from record 1; record 0 has its target";
  resJumpRecords[1].id = RES_JUMP_END;
  res_jump_points_radii();
  EXPECT_FLOAT_EQ(resJumpRecords[0].radius, 100000.0f);

  // Near a record the player's next scene is read ahead; the script's own
  // record added by a native keeps the radius.
  const f32 at[3] = {30, 0, 30};
  resJumpRecordSet(-1, 7001, at);
  EXPECT_EQ(resJumpRecords[1].id, RES_JUMP_NATIVE);
  EXPECT_EQ(resJumpRecords[2].id, RES_JUMP_END);
  resJumpRecords[1].radius = 2;
  scene_player_set({true, {30, 0, 31}, 0x10002, 0});
  zt::StderrCapture cap;
  resJumpPointsUpdate();  // record 0's radius reaches everywhere: 7002 first
  EXPECT_EQ(resCfCurrent.scene, 7002);
  resJumpRecords[0].target = -1;
  until_idle();
  resJumpPointsUpdate();
  EXPECT_EQ(resCfCurrent.scene, 7001);
  const std::string said = cap.take();
  EXPECT_NE(said.find("near the jump to scene 7001"), std::string::npos) << said;
  resResetScriptState();
}

TEST(SceneScriptNames, FootstepCodesAndHalfWords) {
  table_rows_for_tests("foot_material 14 grs\nfoot_material 15 toolong\n");
  EXPECT_EQ(footMaterialFind("kon"), 0);
  EXPECT_EQ(footMaterialFind("wat"), 9);
  EXPECT_EQ(footMaterialFind("sna"), 13);
  EXPECT_EQ(footMaterialFind("grs"), 14);
  EXPECT_EQ(footMaterialFind("zzz"), 0);
  EXPECT_STREQ(footMaterialKey(12), "sno");
  EXPECT_STREQ(footMaterialKey(14), "grs");
  EXPECT_EQ(footMaterialKey(15), nullptr) << "not three letters";
  EXPECT_EQ(footMaterialKey(-1), nullptr);
  table_rows_for_tests(nullptr);
  const u16 halves[2] = {0x5678, 0x1234};
  EXPECT_EQ(resReadHalfPairWord(halves), 0x12345678u);
  EXPECT_EQ(resUnusedReturnZero(), 0);
}

}  // namespace
