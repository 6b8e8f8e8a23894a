// A new game's party and save record from the disc's tech and skill files.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game1/engine/cd_fixture.h"
#include "game1/engine/pad.h"
#include "game1/engine/sound_client.h"
#include "game1/menu/menu_work.h"
#include "game1/menu/party_init.h"
#include "game1/world/items.h"
#include "game1/world/party_rig.h"
#include "game1/world/save_data.h"
#include "support/capture.h"
#include "support/fake_tsd.h"
#include "support/game_disc.h"

namespace {

using party_rig::P;
using party_rig::played;
using party_rig::set_clock;

// ---- The new game: tecinit.bin and skilldat.bin from the disc.

std::string tecinit() {
  std::string s(300, '\0');
  // The factor 7 is odd, so 256 bytes in a row are all different and a shifted copy is noticed.
  for (size_t i = 0; i < s.size(); ++i) s[i] = (char)(i * 7 + 1);
  return s;
}

std::string skilldat(u16 value, size_t bytes) {
  std::string s(bytes, '\x33');
  // The value lies at bytes 384 and 385, so a shorter file keeps only its 0x33 filling.
  if (bytes >= 386) memcpy(&s[384], &value, 2);
  return s;
}

std::string new_game_disc(const std::string &tec, const std::string &skill) {
  zt::GameDisc d;
  d.archives = {{"ZORVANEL.00", {{"velkard/tec/tecinit.bin", tec}, {"velkard/skill/skilldat.bin", skill}}}};
  return zt::game_disc_image(d);
}

class PartyNewGame : public Party {
 protected:
  void TearDown() override {
    // Lets outstanding sound commands finish here, so that none runs on into the next test.
    zt::fake_tsd_settle();
  }
  void start_sound() {
    zt::fake_tsd_install({});
    zgl_sound_client_reset_for_tests();
    TsdInit(RTSD_INIT_ARG);
    ASSERT_TRUE(zt::fake_tsd_settle());
    zt::fake_tsd_clear_calls();
  }
};

TEST_F(PartyNewGame, SetsUpTheRecordFromTheDiscFiles) {
  // Static, so the image's storage outlives the test body.
  static const std::string image = new_game_disc(tecinit(), skilldat(0x1234, 400));
  zt_cd::boot_cd(image);
  start_sound();
  // The record, the pads, the weapon box, the simulation number and the clock all get values other
  // than the expected ones, so a field that is skipped shows up.
  memset(&SaveData, 0xA5, sizeof SaveData);  // what a loaded save left
  PadData[0].vibration_off = PadData[1].vibration_off = 1;
  wpnBox[18] = 7;
  OxaSimulationNo = 3;
  set_clock(3, 12, 0, 0);

  PartyDataInit();

  const sPartyData &p = P();
  // The file has 300 bytes and the table takes 256; the rest is ignored.
  EXPECT_EQ(memcmp(p.tec, tecinit().data(), sizeof p.tec), 0) << "the first 256 bytes";
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(p.skillLevel[i], 1) << i;
    EXPECT_EQ(p.skill[i].value, 0x1234u) << i;
    EXPECT_EQ(p.skill[i].zero, 0u) << i;
  }
  EXPECT_EQ(p.member, 0);
  EXPECT_EQ(p.general[0], 0) << "the record starts cleared";
  EXPECT_EQ(p.leader_id, 1);
  EXPECT_EQ(p.radar, 1);
  EXPECT_EQ(SaveData.soundOutput, 1);
  EXPECT_EQ(SaveData.dataSource, 1) << "no hard disk: the disc";
  EXPECT_EQ(PadData[0].vibration_off, 0);
  EXPECT_EQ(PadData[1].vibration_off, 0);

  EXPECT_EQ(SaveData.mailBox[0], 78);
  EXPECT_EQ(SaveData.mailBox[1], 79);
  EXPECT_EQ(SaveData.mailBox[2], 80);
  for (u32 i = 3; i < SAVE_MAIL_BOX_ENTRIES; ++i) ASSERT_EQ(SaveData.mailBox[i], 255) << i;
  for (u32 m = 0; m < SAVE_MAILS; ++m) {
    // Mails 78 to 80 are the three in the box, and their first byte alone is 1. Unused box entries
    // hold 255, not 0.
    const bool delivered = m >= 78 && m <= 80;
    ASSERT_EQ(SaveData.mail[m][0], delivered ? 1 : 0) << m;
    ASSERT_EQ(SaveData.mail[m][1], 0) << m;
  }
  EXPECT_EQ(SaveData.terminalFlags, 1);
  for (u8 b : SaveData.discount) EXPECT_EQ(b, 0);
  for (u8 b : SaveData.dbRegistered) EXPECT_EQ(b, 0);
  for (u8 b : SaveData.itemSort) EXPECT_EQ(b, 0);

  // The count has to come out as 1 although the weapon box held a 7 beforehand, so the boxes are
  // cleared before the first weapon is given.
  EXPECT_EQ(dataBoxChk(ITEM_KIND_WEAPON, 19), 1);
  EXPECT_EQ(wpnBox[17], 0);
  EXPECT_EQ(dataMoneyBoxChk(), 1000);
  EXPECT_EQ(moneyBox[1], 0u);
  for (u8 b : SaveData.cardGame) ASSERT_EQ(b, 0);
  for (u8 b : SaveData.casino) ASSERT_EQ(b, 0);
  for (u8 b : SaveData.cleared86672) ASSERT_EQ(b, 0);
  EXPECT_EQ(OxaSimulationNo, 0);
  EXPECT_EQ(played(), 0u);
  // Play time counts from the clock at the moment of the call, so the day is 3 while the time
  // played is 0.
  EXPECT_EQ(_CountTime.day, 3);

  // Commands reach the driver later than the call that sends them, so they have to settle before
  // the list of calls is read.
  ASSERT_TRUE(zt::fake_tsd_settle());
  bool stereo = false;
  for (const zt::FakeTsdCall &c : zt::fake_tsd_calls()) stereo |= c.fno == 16 && c.head.word[0] == 1;
  EXPECT_TRUE(stereo) << "the driver's output mode 1";
}

TEST_F(PartyNewGame, ShortFilesReadAsZeroAndAreLogged) {
  static const std::string image = new_game_disc(std::string(10, '\x44'), skilldat(0, 100));
  zt_cd::boot_cd(image);
  memset(&SaveData, 0x5A, sizeof SaveData);
  zt::StderrCapture err;
  PartyDataInit();
  const std::string log = err.take();
  const sPartyData &p = P();
  // The table is 8 rows of 32 bytes. Bytes 0 to 9 come from the file, and byte 10 on must be zero
  // and not the 0x5A put there before.
  for (int i = 0; i < 256; ++i) ASSERT_EQ(p.tec[i / 32][i % 32], i < 10 ? 0x44 : 0) << i;
  // The file ends at byte 100, so the value is neither its 0x33 filling nor the old 0x5A.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(p.skill[i].value, 0u) << "byte 384 lies past the file";
  EXPECT_NE(log.find("party: data\\velkard\\tec\\tecinit.bin holds 10 bytes, fewer than 256"), std::string::npos)
      << log;
  EXPECT_NE(log.find("skilldat.bin holds 100 bytes, fewer than 386"), std::string::npos) << log;
}

TEST_F(PartyNewGame, MissingFilesReadAsZero) {
  zt::GameDisc none;
  static const std::string empty = zt::game_disc_image(none);
  zt_cd::boot_cd(empty);
  memset(&SaveData, 0x5A, sizeof SaveData);
  zt::StderrCapture err;
  PartyDataInit();
  const std::string log = err.take();
  for (int i = 0; i < 256; ++i) ASSERT_EQ(P().tec[i / 32][i % 32], 0) << i;
  EXPECT_NE(log.find("tecinit.bin is missing; its data read as zero"), std::string::npos) << log;
  // The set-up goes on after the missing files, so the starting money is still given.
  EXPECT_EQ(dataMoneyBoxChk(), 1000);
}

}  // namespace
