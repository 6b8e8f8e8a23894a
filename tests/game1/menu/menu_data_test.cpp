// The menus' shared data: the hidden equipment, the
// mapex and savemap texts from the disc, the text records, the number
// formatter, faces, id conversions and the counters by item id.
#include "game1/menu/menu_data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game1/engine/cd_fixture.h"
#include "game1/engine/flags.h"
#include "game1/menu/menu_work.h"
#include "game1/world/items.h"
#include "game1/world/party.h"
#include "game1/world/save_data.h"
#include "support/capture.h"

namespace {

class MenuData : public ::testing::Test {
 protected:
  void SetUp() override {
  }
  void TearDown() override {
    // Runs once, after the last case of a test, so it does not separate the cases of the table
    // from each other.
    memset(&SaveData, 0, sizeof SaveData);
    memset(EvtItemTbl, 0, sizeof EvtItemTbl);
    menu_char_names_for_tests(nullptr, 0, nullptr);
  }
};

void flags(std::initializer_list<u32> set) {
  // Clears all of the save data first, so a second call within a case drops the flags of the first
  // instead of adding to them.
  memset(&SaveData, 0, sizeof SaveData);
  for (u32 f : set) zglFlagsSet1(f, 1);
}

// One table of the rules' cases, each from cleared flags and counters.
struct Case {
  const char *what;
  // A plain function pointer, so the lambdas in the table cannot capture anything.
  void (*run)();
};

const Case kCases[] = {
    {"numbers: 1234, 007, 0",
     [] {
       // The second argument is the highest place to show, counted from 0 for the units, and -1
       // leaves the length to the value. Place 2 is the hundreds: with the third argument set, 7
       // is padded to 007, and without it the zeros are dropped.
       EXPECT_STREQ(MenuNumberTextGet(1234, -1, 0), "1234");
       EXPECT_STREQ(MenuNumberTextGet(7, 2, 1), "007");
       EXPECT_STREQ(MenuNumberTextGet(0, -1, 0), "0");
       EXPECT_STREQ(MenuNumberTextGet(7, 2, 0), "7");
       EXPECT_STREQ(MenuNumberTextGet(999999999, 8, 0), "999999999");
     }},
    {"a negative number is a minus and its magnitude",
     [] {
       EXPECT_STREQ(MenuNumberTextGet(-5, -1, 0), "-5");
       EXPECT_STREQ(MenuNumberTextGet(-1234, -1, 0), "-1234");
       // At most ten places and the units: the highest digits are left out.
       EXPECT_STREQ(MenuNumberTextGet(INT64_MIN, -1, 0), "-36854775808");
       // Thirty places are cut to ten and the units, which makes eleven digits:
       // 9223372036854775807 loses its leading 92233720. INT64_MIN above has a magnitude that does
       // not fit a signed 64-bit value, so a simple change of sign would not do for it.
       EXPECT_STREQ(MenuNumberTextGet(INT64_MAX, 30, 1), "36854775807");
     }},
    {"weapon 69 is empty while the MWS is not allowed",
     [] {
       flags({150});
       EXPECT_EQ(MenuMwsCheck(), 0);
       // An id is the kind times 65536 plus the number: 0x30045 is kind 3, number 0x45 = 69.
       const sMenuText *t = MenuTextGet(0x30045);
       ASSERT_NE(t, nullptr);
       EXPECT_STREQ(t->text1, "");
       EXPECT_STREQ(t->text2, "");
       EXPECT_STREQ(t->sort, "");
       flags({9});
       EXPECT_EQ(MenuMwsCheck(), 1) << "scenario 9 or less";
       flags({150, 1023});
       EXPECT_EQ(MenuMwsCheck(), 1) << "flag 1023";
       // Back to the refused state, so that the event item alone makes the difference in the next
       // check.
       flags({150});
       dataBoxInc(ITEM_KIND_EVENT, 10);
       EXPECT_EQ(MenuMwsCheck(), 1) << "event item 10";
     }},
    {"faces 13 and 29 give 0",
     [] {
       // The gaps are tested with their neighbours: 12 comes just before 13 and 28 just before 29,
       // so a range that is off by one shows up.
       EXPECT_EQ(MenuFaceEpidGet(13, 1), 0);
       EXPECT_EQ(MenuFaceEpidGet(29, 0), 0);
       EXPECT_EQ(MenuFaceEpidGet(0, 0), 0);
       EXPECT_EQ(MenuFaceEpidGet(1, 0), 0xD00);
       EXPECT_EQ(MenuFaceEpidGet(12, 1), 0x406);
       EXPECT_EQ(MenuFaceEpidGet(17, 0), 0x902);
       EXPECT_EQ(MenuFaceEpidGet(28, 1), 0x90B);
     }},
    {"a counter at 99 stays at 99",
     [] {
       // Counters are indexed by number less one, so item 5 is itmBox[4].
       itmBox[4] = 99;
       // The result is 0 although the count does not change: it tells that the kind has a counter,
       // not that something was added. Kinds without one give -1 from Inc and Dec, but 0 from Chk.
       EXPECT_EQ(MenuBoxInc(menu_item_id(MENU_KIND_ITEM, 5)), 0);
       EXPECT_EQ(MenuBoxChk(menu_item_id(MENU_KIND_ITEM, 5)), 99);
       EXPECT_EQ(MenuBoxInc(menu_item_id(MENU_KIND_WEAPON, 5)), 0);
       EXPECT_EQ(wpnBox[4], 1);
       EXPECT_EQ(MenuBoxDec(menu_item_id(MENU_KIND_WEAPON, 5)), 0);
       EXPECT_EQ(wpnBox[4], 0);
       EXPECT_EQ(MenuBoxInc(menu_item_id(MENU_KIND_CHARACTER, 2)), -1);
       EXPECT_EQ(MenuBoxDec(menu_item_id(MENU_KIND_CHARACTER, 2)), -1);
       EXPECT_EQ(MenuBoxChk(menu_item_id(MENU_KIND_SKILL, 2)), 0);
     }},
    {"the steal mask hides weapons, bullets and accessories",
     [] {
       flags({1017});
       EXPECT_EQ(MenuEquipStealMaskCheck(), 1);
       for (s32 kind : {MENU_KIND_WEAPON, MENU_KIND_BULLET, MENU_KIND_ACCESSORY})
         EXPECT_STREQ(MenuTextGet(menu_item_id(kind, 3))->text1, "");
       flags({});
       EXPECT_EQ(MenuEquipStealMaskCheck(), 0);
     }},
    {"text records: number 0 empty, kinds 0 and 13 none, event items in two lines",
     [] {
       EXPECT_STREQ(MenuTextGet(menu_item_id(MENU_KIND_ITEM, 0))->text1, "");
       EXPECT_EQ(MenuTextGet(menu_item_id(0, 1)), nullptr);
       EXPECT_EQ(MenuTextGet(menu_item_id(13, 1)), nullptr);
       // Nineteen bytes: three letters, a zero, fourteen letters and spaces, and the literal's own
       // ending zero. The length must be given, since a string copy would stop after the name.
       memcpy(EvtItemTbl[6], "Key\0Opens the gate", 19);
       const sMenuText *t = MenuTextGet(menu_item_id(MENU_KIND_EVENT, 7));
       EXPECT_STREQ(t->text1, "Key");
       EXPECT_STREQ(t->text2, "Opens the gate");
       EXPECT_STREQ(t->sort, "Key");
       // A record without its zero bytes stays inside its 128 bytes.
       memset(EvtItemTbl[7], 'x', EVT_ITEM_RECORD_BYTES);
       const sMenuText *full = MenuTextGet(menu_item_id(MENU_KIND_EVENT, 8));
       // With no zero in the record, the name takes all 128 bytes and nothing is left for a second
       // line. The returned text still needs an ending zero of its own beyond those bytes.
       EXPECT_EQ(strlen(full->text1), EVT_ITEM_RECORD_BYTES);
       EXPECT_STREQ(full->text2, "");
       EXPECT_STREQ(MenuTextGet(menu_item_id(MENU_KIND_EVENT, 7))->text1, "Key") << "the ring keeps earlier records";
       EXPECT_STREQ(MenuTextGet(menu_item_id(MENU_KIND_EVENT, 300))->text1, "") << "outside the table";
     }},
    {"tables outside their indices give the empty text",
     [] {
       EXPECT_STREQ(MenuTagTextGet(0), "");
       EXPECT_STREQ(MenuTagTextGet(3), "Registered Combatant");
       EXPECT_STREQ(MenuTagTextGet(9), "");
       EXPECT_STREQ(MenuTagTextGet(-1), "");
       EXPECT_STREQ(MenuParaNameGet(5), "Ether Defense");
       EXPECT_STREQ(MenuParaNameGet(8), "");
       EXPECT_STREQ(MenuParaNameGet2(7), "EVA");
       // Relies on no names being installed yet, so this case has to run before the one that
       // installs them.
       EXPECT_STREQ(MenuCharNameGet(3), "") << "the names are not in the build";
       EXPECT_STREQ(MenuCharNameGet(40), "");
     }},
    {"character 5 takes its short name from scenario 108",
     [] {
       static const char *const names[30] = {"", "A", "B", "C", "D", "Long Five"};
       // The names stay installed until TearDown, so later cases in the table see them too. The
       // array is static and outlives the lambda.
       menu_char_names_for_tests(names, 30, "Five");
       // 107 and 108 are the two sides of the change. Character 4 is checked as well, to show that
       // the short name is used for character 5 alone.
       flags({107});
       EXPECT_STREQ(MenuCharNameGet(5), "Long Five");
       EXPECT_STREQ(MenuTextGet(menu_item_id(MENU_KIND_CHARACTER, 5))->text1, "Long Five");
       flags({108});
       EXPECT_STREQ(MenuCharNameGet(5), "Five");
       EXPECT_STREQ(MenuCharNameGet(4), "D");
     }},
    {"ids",
     [] {
       EXPECT_EQ(MenuMainCharCheck(7), 1);
       EXPECT_EQ(MenuMainCharCheck(8), 0);
       EXPECT_EQ(MenuMainVaveCheck(19), 0);
       EXPECT_EQ(MenuMainVaveCheck(18), 1);
       EXPECT_EQ(chrEquipGet(1), 0x8000);
       EXPECT_EQ(chrEquipGet(32), 1);
       EXPECT_EQ(chrEquipGet(33), 0);
       // The number is added, not masked, so -1 borrows from the kind: 0x30000 - 1 = 0x2FFFF.
       EXPECT_EQ(MenuIdChange(-1, 3), 3 * 65536 - 1);
       EXPECT_EQ(MenuCharHpCheck(0), 0);
       EXPECT_EQ(MenuCharEpCheck(0), 0);
       // Here -1 asks about the whole party. With nobody in it no member can fail, so the answer
       // is yes, while asking for member 0 gives no.
       EXPECT_EQ(MenuCharHpCheck(-1), 1) << "every member of none";
     }},
    {"cursor keep follows save byte 68",
     [] {
       // The byte is stored inverted: 0, as in cleared save data, means that the cursor is kept.
       SaveData.cursorKeep = 0;
       EXPECT_EQ(MenuCursorKeepCheck(), 1);
       SaveData.cursorKeep = 1;
       EXPECT_EQ(MenuCursorKeepCheck(), 0);
     }},
};

TEST_F(MenuData, ThePartsCases) {
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.what);
    // TearDown is not called between cases. Whatever a case leaves behind reaches the next one, so
    // a new case should call flags() or set what it needs.
    SetUp();
    c.run();
  }
}

// A save-map record of the file.
std::string save_map(const char *line1, const char *line2, s16 map) {
  // Zeroed first, so the bytes after each short text are the same on every run. snprintf always
  // leaves room for an ending zero, which is why the line without one is patched in afterwards.
  sSaveMapName r{};
  snprintf(r.line1, sizeof r.line1, "%s", line1);
  snprintf(r.line2, sizeof r.line2, "%s", line2);
  r.map = map;
  return std::string((const char *)&r, sizeof r);
}

TEST_F(MenuData, TheMapTextsComeFromTheDiscAndStayInsideTheirAreas) {
  // mapex.bin: three lists of zero-ended texts at 0, 960 and 1344.
  std::string mapex(MAPEX_BYTES, '\0');
  // The zeros are added as single characters, because a literal passed as a C string would end at
  // the first of them.
  const std::string info = std::string("North gate") + '\0' + "Harbour" + '\0' + "Tower" + '\0';
  mapex.replace(0, info.size(), info);
  mapex.replace(960, 6, std::string("Rope") + '\0' + 'X');
  // Five letters replace six bytes, since the literal's zero is not copied. The string is one byte
  // short until the replacement at 2000 brings it back to MAPEX_BYTES.
  mapex.replace(1344, 6, "Plain");
  // The last text runs to the end of the file without its zero byte.
  mapex.replace(2000, MAPEX_BYTES - 2000, std::string(MAPEX_BYTES - 2000, 'z'));
  std::string savemap = save_map("Town", "of Rain", 5) + save_map("Old", "Mine", 9) +
                        save_map("", "", 12);
  savemap.replace(2 * sizeof(sSaveMapName), 33, std::string(33, 'L'));  // no zero byte in line 1
  zt::GameDisc disc;
  disc.archives = {{"ZORVANEL.00", {{"velkard/mapex.bin", mapex}, {"velkard/savemap.bin", savemap}}}};
  zt_cd::boot_cd(zt::game_disc_image(disc));
  // Reads land in game memory only.
  memset(zt_cd::at(zt_cd::DEST), 0xCC, MAPEX_BYTES + SAVEMAP_BYTES + 64);
  // Starts off a 16-byte boundary on purpose, so that the loader has to round the address up
  // before it reads.
  u8 *const start = zt_cd::at(zt_cd::DEST) + 3;
  u8 *const aligned = (u8 *)(((uintptr_t)start + 15) & ~(uintptr_t)15);
  MenuLoadInit();
  u8 *end = (u8 *)MenuMapExTextLoad(start, 0);
  EXPECT_EQ(end, aligned + MAPEX_BYTES);
  // The end of the first load is the start of the second, and no gap is expected between them.
  EXPECT_EQ((u8 *)MenuSaveMapTextLoad(end, 0), end + SAVEMAP_BYTES);
  EXPECT_EQ(menu_load_failed(), nullptr);
  EXPECT_STREQ(MenuSegmentInfoTextGet(1), "North gate");
  EXPECT_STREQ(MenuSegmentInfoTextGet(0), "North gate") << "1 or less gives the first";
  EXPECT_STREQ(MenuSegmentInfoTextGet(3), "Tower");
  EXPECT_STREQ(MenuSegmentItemNameGet(1), "Rope");
  EXPECT_STREQ(MenuSegmentItemNameGet(2), "X");
  EXPECT_STREQ(MenuSegmentMapNameGet(1), "Plain");
  // Past the texts: the zero bytes up to 2000, then one text that does not end.
  EXPECT_STREQ(MenuSegmentMapNameGet(2), "");
  // Text 1 ends with the zero at 1349, and from there each zero byte is one empty text, so text n
  // starts at 1348 + n. The number here is 652, which starts at 2000, on the first z.
  EXPECT_STREQ(MenuSegmentMapNameGet(2000 - 1344 - 5 + 1), "") << "the unended text";
  EXPECT_STREQ(MenuSegmentMapNameGet(100000), "");
  // Save-map names, the fallback and a line that fills its field.
  EXPECT_STREQ(MenuSaveMapNameGet(9)->line1, "Old");
  EXPECT_STREQ(MenuSaveMapNameGet(9)->line2, "Mine");
  const sSaveMapName *fallback = MenuSaveMapNameGet(77);
  EXPECT_STREQ(fallback->line1, "Town") << "a map in no record gives the first";
  EXPECT_EQ(fallback->map, 5);
  EXPECT_EQ(strlen(MenuSaveMapNameGet(12)->line1), 32u);
  zt_cd::leave_cd();

  // A missing file is logged and leaves its area empty.
  zt::GameDisc empty;
  empty.archives = {{"ZORVANEL.00", {{"velkard/other.bin", "x"}}}};
  // This disc has the archive but not the file, so the lookup inside the archive is what fails.
  zt_cd::boot_cd(zt::game_disc_image(empty));
  MenuLoadInit();
  zt::StderrCapture err;
  MenuMapExTextLoad(start, 0);
  EXPECT_NE(err.take().find("menu: data\\velkard\\mapex.bin cannot be read"), std::string::npos);
  EXPECT_STREQ(MenuSegmentInfoTextGet(1), "");
  EXPECT_STREQ(menu_load_failed(), "data\\velkard\\mapex.bin");
  // Clears the recorded failure, so that later tests do not find it.
  MenuLoadInit();
  zt_cd::leave_cd();
}

}  // namespace
