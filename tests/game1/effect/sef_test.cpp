// The effect system's start on the synthetic disc, as the battle's first
// set-up and the field's start run it: the common packs read and mapped,
// and the first upload of the effect images into GS memory.
#include "game1/effect/sef.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game1/battle/battle_proc.h"
#include "game1/engine/packet.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/vif_chain.h"
#include "game1/effect/effect_fixture.h"

namespace {

using namespace zt_effect;

class EffectStart : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { image = new std::string(effect_disc_image()); }
  static void TearDownTestSuite() { delete image; }
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    zglPacketInit();
    zt_cd::boot_cd(*image);
  }
  void TearDown() override { zt_cd::leave_cd(); }
  static std::string *image;
};
std::string *EffectStart::image;

TEST_F(EffectStart, ReadsTheCommonPacksAndUploadsTheirImagesAtTheirAreaWords) {
  zt::StderrCapture cap;
  entryFirstInit();  // the battle's one-time set-up at game start
  sefInitEffectCf();  // the field's start
  const std::string err = cap.take();
  const size_t common = err.find("[pc] effect: read data/tavrosi/esp/default.esp ("),
               names = err.find("[pc] effect: read data/tavrosi/seffect.esp (51200 bytes)"),
               field = err.find("[pc] effect: read data/tavrosi/esp/cf_def.esp (");
  ASSERT_NE(common, std::string::npos) << err;
  ASSERT_NE(names, std::string::npos) << err;
  ASSERT_NE(field, std::string::npos) << err;
  EXPECT_LT(common, names);
  EXPECT_LT(names, field);
  EXPECT_FALSE(sefCheckLoad());
  EXPECT_STREQ(srsGetEsdData(zt::EffectDisc::FIELD_EFFECT), "cf_lamp");

  svLoadMapperList();
  const ZglPacket *p = zglPacketGetCurrent();
  const std::vector<zt::ImageUpload> u = zt::vif_image_uploads(p->pk.start, p->pk.pos);
  // The common pack from E0000 (64 x 64 8-bit, its 256 colours, 32 x 32
  // 4-bit, its 16 colours), the field common pack from E8000.
  const zt::EffectDisc &d = zt::effect_disc();
  struct Want {
    u32 word, psm, w, h;
    const std::string *pixels;
  };
  const Want want[] = {
      {0xE0000, 0x13, 64, 64, &d.common[1].payload},       {0xE0400, 0x00, 16, 16, &d.common[2].payload},
      {0xE0500, 0x14, 32, 32, &d.common[3].payload},       {0xE0580, 0x00, 8, 2, &d.common[4].payload},
      {0xE8000, 0x13, 32, 32, &d.field_common[1].payload}, {0xE8100, 0x00, 16, 16, &d.field_common[2].payload},
  };
  ASSERT_EQ(u.size(), sizeof want / sizeof want[0]);
  for (size_t i = 0; i < u.size(); ++i) {
    EXPECT_EQ(u[i].dbp() * 64, want[i].word) << i;
    EXPECT_EQ(u[i].dpsm(), want[i].psm) << i;
    EXPECT_EQ(u[i].rrw(), want[i].w) << i;
    EXPECT_EQ(u[i].rrh(), want[i].h) << i;
    ASSERT_EQ(u[i].qwc * 16, want[i].pixels->size()) << i;
    EXPECT_EQ(memcmp((const void *)(uintptr_t)u[i].addr, want[i].pixels->data(), want[i].pixels->size()), 0) << i;
  }
}

TEST_F(EffectStart, TheFieldStartBeforeTheEffectSystemLoadsNothing) {
  reset_effects();
  smInitilize(_eftBuffer, 0);  // as before the first set-up
  zt::StderrCapture cap;
  sefInitEffectCf();
  EXPECT_EQ(cap.take().find("cf_def.esp"), std::string::npos);
  EXPECT_EQ(_srsMemRes.memory[15], nullptr);
}

TEST_F(EffectStart, LoadsAreAwaitedWhileQueuedOrOutstanding) {
  sefInitEffect();
  EXPECT_FALSE(sefCheckLoad());
  sefSetLoadQue(2001);
  EXPECT_EQ(*sefGetLoadQue(), 2001);
  EXPECT_TRUE(sefCheckLoad());
  sefSetLoadQue(0);
  _nRead = 1;
  EXPECT_TRUE(sefCheckLoad());
  srsInitCdRead();
  EXPECT_FALSE(sefCheckLoad());
}

TEST_F(EffectStart, TracePrintWritesOneLineOfAtMost259Characters) {
  zt::StdoutCapture out;
  tracePrint("-- err category(%d) eft(%d)", 14, 2001);
  tracePrint("%s", std::string(400, 'x').c_str());
  EXPECT_EQ(out.take(), "-- err category(14) eft(2001)\n" + std::string(259, 'x') + "\n");
}

}  // namespace
