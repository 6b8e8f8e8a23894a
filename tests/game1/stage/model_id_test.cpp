// Model ids and names: the kind and group tables, keys of scene lines, the
// test folder, kinds' dummies for groups whose names are not known, faces,
// motion rows and the map name table.

#include <gtest/gtest.h>

#include <string>

#include "common/formats/table_rows.h"
#include "game1/stage/model_id.h"
#include "game1/world/game_loop_state.h"
#include "support/capture.h"

namespace {

// Returns the name written for an id, and the call's result if the caller wants it. The buffer is
// filled with 'x' first, so an empty string shows that the call itself wrote the terminating zero.
std::string name_of(u32 id, s32 *result = nullptr) {
  char buffer[MODEL_NAME_BYTES];
  memset(buffer, 'x', sizeof buffer);
  const s32 r = RES_GetMdlFileName(buffer, id);
  if (result) *result = r;
  return buffer;
}

// ModelPath and the motion rows are global, so they are put back after a test and cannot change
// the names seen by the next one.
class ModelNames : public ::testing::Test {
 protected:
  void SetUp() override { ModelPath = 0; }
  void TearDown() override {
    ModelPath = 0;
    res_set_motion_rows_for_tests(nullptr);
  }
};

TEST_F(ModelNames, IdsNameTheirFiles) {
  struct Case {
    u32 id;
    const char *name;
    s32 result;
  };
  // The top hex digit of the low 16 bits picks the kind, the next one the group, and the low byte
  // the place in the group's list, counted from 1 with 0 for the dummy. 0x4F21 is kind 4, group
  // 15, entry 33. Places need not match the digits in a name: 0x2106 is entry 6, ag_01_cv. Bit
  // 0x10000 adds "_face" and is missing from the result.
  const Case cases[] = {
      {0x7001, "data\\obj\\muobj\\MU_001", 0x7001},
      {0x7000, "data\\obj\\dummy", 0x7000},
      {0x4F21, "data\\enemy\\boss\\boss_033", 0x4F21},
      {0x4003, "data\\enemy\\zovu\\zovu_003", 0x4003},
      {0x401A, "data\\enemy\\zovu\\zovu_301", 0x401A},  // the list goes on past 025
      {0x4101, "data\\enemy\\utma\\utma_001", 0x4101},
      {0x2001, "data\\robo\\vx\\vx_01", 0x2001},
      {0x2106, "data\\robo\\ag\\ag_01_cv", 0x2106},
      {0x5000 + 181, "data\\obj\\mobj000\\mobj_180", 0x5000 + 181},  // mid numbers from 000
      {0x6001, "data\\obj\\aobj000\\acc_001", 0x6001},
      {0x14001, "data\\enemy\\zovu\\zovu_001_face", 0x4001},
      {0x10000, "data\\char\\dummy_face", 0},
  };
  for (const Case &c : cases) {
    // Starting at -1 shows that a result of 0 was really written.
    s32 r = -1;
    EXPECT_EQ(name_of(c.id, &r), c.name) << std::hex << c.id;
    EXPECT_EQ(r, c.result) << std::hex << c.id;
  }
}

TEST_F(ModelNames, TheTestFolderComesAfterData) {
  ModelPath = 1;
  s32 r = -1;
  EXPECT_EQ(name_of(0x7001, &r), "data\\test\\obj\\muobj\\MU_001");
  // With the test folder on, the result is 0 although a name was found; the same id gives 0x7001
  // without it.
  EXPECT_EQ(r, 0);
  EXPECT_EQ(name_of(0x4000), "data\\test\\enemy\\dummy");
}

TEST_F(ModelNames, IdsOutsideTheTablesNameNothingAndSaySo) {
  zt::StderrCapture err;
  // 0x4F22 is entry 34, one past boss_033, and 0x5000 + 182 is one past mobj_180. Both the name
  // and the result must come back empty, not left as they were.
  for (u32 id : {0x4F22u, 0x5000u + 182, 0x7900u + 1, 0x2300u + 1, 0x4033u + 0x300}) {
    s32 r = -1;
    EXPECT_EQ(name_of(id, &r), "") << std::hex << id;
    EXPECT_EQ(r, 0) << std::hex << id;
  }
  const std::string log = err.take();
  EXPECT_NE(log.find("res: model 0x4f22: past the group's names"), std::string::npos) << log;
  EXPECT_NE(log.find("res: model 0x7901: no such group"), std::string::npos) << log;
}

TEST_F(ModelNames, GroupsWhoseNamesAreNotKnownGiveTheKindsDummySaidOnce) {
  zt::StderrCapture err;
  EXPECT_EQ(name_of(0x0105), "data\\char\\dummy");
  EXPECT_EQ(name_of(0x0106), "data\\char\\dummy");
  EXPECT_EQ(name_of(0x1603), "data\\char\\dummy");
  EXPECT_EQ(name_of(0x2201), "data\\robo\\dummy");
  // The face bit does not make another group: this id belongs to 0x100 like 0x0105, and gets the
  // dummy's face name.
  EXPECT_EQ(name_of(0x10105), "data\\char\\dummy_face");
  const std::string log = err.take();
  const std::string line = "res: the names of model group 0x100 are not known";
  ASSERT_NE(log.find(line), std::string::npos) << log;
  // Three ids of group 0x100 were asked for above, so a second search starting behind the first
  // hit must find nothing.
  EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos) << "said once\n" << log;
  EXPECT_NE(log.find("group 0x2200"), std::string::npos) << log;
}

TEST_F(ModelNames, KeysAreUpperCaseAndEndAtABlankOrComma) {
  struct Case {
    const char *text;
    s32 id;
    size_t used;  // characters the key took
  };
  // A key is the kind's, the group's and the entry's text joined, such as EID_ + ZOVU_ + 003. The
  // blank or comma that ends it is not counted as used. Without a match the id is 0 and the
  // returned pointer is the start of the text. MID_000 gives 0x5001, since that list starts at 000
  // but entries count from 1.
  const Case cases[] = {
      {"EID_ZOVU_003 rest", 0x4003, 12},
      {"EID_ZOVU_003,x", 0x4003, 12},
      {"EID_ZOVU_003\r\n", 0x4003, 12},
      {"EID_BOSS_033\t", 0x4F21, 12},
      {"MU_001 ", 0x7001, 6},
      {"MID_000 ", 0x5001, 7},
      {"RID_AG_01_CV ", 0x2106, 12},
      {"eid_zovu_003 ", 0, 0},    // lower case matches nothing
      {"EID_ZOVU_0031 ", 0, 0},   // a longer name is another
      {"EID_ZOVU_003", 0, 0},     // a key ends at a blank, not at the text's end
      {"EID_ZOVU_999 ", 0, 0},
      {"CID_ANYONE ", 0, 0},      // no character names are known
      {"EID__001 ", 0x4901, 8},   // the first placeholder group
  };
  for (const Case &c : cases) {
    s32 id = -1;
    const char *after = search_key(c.text, model, &id);
    EXPECT_EQ(id, c.id) << c.text;
    EXPECT_EQ((size_t)(after - c.text), c.used) << c.text;
  }
}

TEST_F(ModelNames, APlusNameIsFoundByItsKeyAndNamesItsBody) {
  // In an entry that starts with a plus, the part before the comma is the key and the part behind
  // it names the body. A null entry ends each of the three tables.
  static const char *const names[] = {"+ab,body_ab", "cd", nullptr};
  static const ResModelGroup groups[] = {{"x_", names, 0, 0, 0, "x\\"}, {nullptr, nullptr, 0, 0, 0, nullptr}};
  static const ResModelKind kinds[] = {{"k_", groups, "k\\"}, {nullptr, nullptr, nullptr}};
  s32 id = -1;
  search_key("K_X_AB ", kinds, &id);
  EXPECT_EQ(id, 0x0001);
  search_key("K_X_CD,", kinds, &id);
  EXPECT_EQ(id, 0x0002);
  // id still holds 2 from the search before, so the 0 has to be written by this call.
  search_key("K_X_BODY_AB ", kinds, &id);
  EXPECT_EQ(id, 0) << "the body is not a key";
}

TEST_F(ModelNames, FacesAreTheirOwnWithoutAFaceList) {
  // The face bit is dropped and the rest of the id stays; an id without that bit comes back
  // unchanged.
  EXPECT_EQ(convert_face(0x14003), 0x4003);
  EXPECT_EQ(convert_face(0x0105), 0x0105);
}

TEST_F(ModelNames, MotionRowsNameTheirPacksAndTheFirstIsTheFallback) {
  EXPECT_EQ(RES_GetMotBaseName(0x4001), nullptr) << "no rows are known";
  EXPECT_EQ(res_motion_model(0x4001), 1u);
  // A row holds a pack's name and the models that share it, and the row with a null name ends the
  // table.
  static const ResMotionRow rows[] = {{"base", {3, 4}}, {"pair", {7, 9, 12}}, {nullptr, {0}}};
  res_set_motion_rows_for_tests(rows);
  EXPECT_STREQ(RES_GetMotBaseName(9), "pair");
  EXPECT_STREQ(RES_GetMotBaseName(0x1000009), "pair") << "the low 16 bits";
  EXPECT_STREQ(RES_GetMotBaseName(8), "base") << "in no row: the first row's";
  // 12 stands in the second row, whose first model is 7. For a model in no row the answer is 1,
  // not the 3 that opens the fallback row "base", so name and model fall back differently.
  EXPECT_EQ(res_motion_model(12), 7u);
  EXPECT_EQ(res_motion_model(8), 1u);
}

TEST_F(ModelNames, TheMapTableNamesItsOneKnownMap) {
  // The hundreds are the group and the rest is the map's place in it, counted from 0: 100 is group
  // 1, place 0, and 132 would be place 32, one past the last.
  EXPECT_STREQ(MapGetName(100), "MC_ELS01");
  EXPECT_EQ(MapGetName(101), nullptr) << "not known";
  EXPECT_EQ(MapGetName(132), nullptr) << "group 1 holds 32";
  EXPECT_EQ(MapGetName(200), nullptr) << "group 2 holds none";
  EXPECT_EQ(MapGetName(1900), nullptr);
  EXPECT_EQ(MapGetName(2000), nullptr);
  EXPECT_EQ(MapGetName(MAP_ID_MAX + 1000), nullptr);
  // The fixture does not reset the current map, so the test saves it here and puts it back below.
  const s16 kept = GameLoopState.mapNo;
  GameLoopState.mapNo = 100;
  EXPECT_STREQ(MapGetName(-1), "MC_ELS01") << "the current map";
  // -1 asks for the current map, and when that is -1 too there is no map to name.
  GameLoopState.mapNo = -1;
  EXPECT_EQ(MapGetName(-1), nullptr);
  GameLoopState.mapNo = kept;

  const char *end = nullptr;
  const char *text = "MC_ELS01 rest";
  EXPECT_EQ(res_map_id(text, &end), 100);
  EXPECT_EQ(end, text + 8);
  text = "MC_ELS012\n";
  EXPECT_EQ(res_map_id(text, &end), 0);
  // Unlike search_key, an unknown name is still stepped over: end lies behind its 9 characters, at
  // the line break.
  EXPECT_EQ(end, text + 9);
  EXPECT_EQ(res_map_id("mc_els01", &end), 0);
}

// A map the table does not name takes its name from a test-tables row,
// both ways; a row never renames a map the table knows, and a row outside
// a group's count names nothing.
TEST_F(ModelNames, AMapTheTableDoesNotNameTakesItsRowsName) {
  // 101 is a place in group 1 without a name, 100 already has one, and 133 lies past the group's
  // 32 places, so only the first row takes effect.
  table_rows_for_tests("map_name 101 MC_DEMO02\nmap_name 100 MC_OTHER\nmap_name 133 MC_PAST\n");
  EXPECT_STREQ(MapGetName(101), "MC_DEMO02");
  EXPECT_STREQ(MapGetName(100), "MC_ELS01");
  EXPECT_EQ(MapGetName(133), nullptr);
  const char *end = nullptr;
  EXPECT_EQ(res_map_id("MC_DEMO02 rest", &end), 101);
  // The refused new name does not work as a key either, and the table's own name still leads to
  // 100.
  EXPECT_EQ(res_map_id("MC_OTHER", &end), 0);
  EXPECT_EQ(res_map_id("MC_PAST", &end), 0);
  EXPECT_EQ(res_map_id("MC_ELS01", &end), 100);
  // These rows outlive the test unless cleared, and the fixture does not do it. The last check
  // shows that 101 loses its name with them.
  table_rows_for_tests(nullptr);
  EXPECT_EQ(MapGetName(101), nullptr);
}

}  // namespace
