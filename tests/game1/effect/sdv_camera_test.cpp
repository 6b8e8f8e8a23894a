// The effects' camera work over camera tables placed as an effect file: the
// choice of a table by weight or for a boss, eye and target keys that set
// the battle camera at once or move it to the next key, the effects that
// keep the camera where it stands, lens and shake keys, the target codes,
// and key tables that run past their file.
#include "game1/effect/sdv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "game1/battle/presentation/mcam.h"
#include "game1/effect/sef_point.h"
#include "support/capture.h"
#include "game1/effect/effect_fixture.h"

namespace {

using namespace zt_effect;
using Keys = std::vector<u16>;

// Table words are unsigned while several fields are signed. Narrowing through s16 keeps the bit
// pattern, so w(-5) is 0xFFFB and reads back as -5 wherever the word is taken as signed.
u16 w(s32 v) { return (u16)(s16)v; }

// Builds one camera key and no end: the false leaves the end off, so a test appends end_key itself
// or, as in the last test, lets the file stop there. Positions are in hundredths, so x = 100
// becomes 1.00. One key takes 12 words in the table, which is why the tests call end_key(12).
Keys key(s32 time, s32 move = 0, s32 x = 0, s32 y = 0, s32 z = 0, s32 code = 0, s32 mode = 0, s32 a = 0, s32 b = 0,
         s32 c = 0) {
  // The casts keep the low 16 bits, so a move of 0xFF03 survives as two bytes: 0xFF, read as kind
  // -1, and 0x03, read as ip 3.
  const zt::EffectCameraKey k = {(s16)time, (s16)move, (s16)x, (s16)y, (s16)z, (s16)code, (s16)mode, (s16)a, (s16)b, (s16)c};
  return zt::effect_camera_keys({k}, false);
}
Keys end_key(size_t words) { return zt::effect_device_end(words); }
Keys cat(std::initializer_list<Keys> parts) {
  Keys all;
  for (const Keys &p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Steps a camera block by hand, without a running effect. SetUp points _nowScheduler at the
// fixture's own scheduler, choose() builds and selects a table, and each sdvScheduleCamera call
// then counts as one frame. Results are read from the text log of camera calls, which calls() and
// all_calls() empty as they read it.
class SdvCamera : public ::testing::Test {
 protected:
  // Some tests call this again midway to start over, so it has to reset everything they change.
  // The log is cleared last, so that no call made during setup is counted as a result.
  void SetUp() override {
    reset_schedulers();
    memset(&stepped, 0, sizeof stepped);
    stepped.request.eftNo = 2301;
    _nowScheduler = &stepped;
    // Without battle mode sdvScheduleCamera makes no camera call, not even the default lens.
    _sefBattleMode = 1;
    // With a boss the fifth table would be taken instead of a weighted draw.
    _battlePrm.boss = 0;
    mcam_overlay_loaded_for_tests();
    MCamTakeControl();
    field_calls_clear_for_tests();
  }
  void TearDown() override {
    _nowScheduler = nullptr;
    _sefBattleMode = 0;
  }
  // A camera table of one chosen table with these channels (empty: none).
  void choose(const Keys &eye, const Keys &target = {}, const Keys &lens = {}, const Keys &shake = {}) {
    zt::EffectScriptData d = script_data();
    // An empty channel keeps address 0 in the table, which stands for no keys.
    u16 at[4] = {};
    const Keys *k[4] = {&eye, &target, &lens, &shake};
    for (int i = 0; i < 4; ++i)
      if (!k[i]->empty()) at[i] = d.add(*k[i]);
    const u16 table = zt::effect_camera_table(d, at[0], at[1], at[2], at[3]);
    // The first word of the choice table is the address of the table it leads to. That is the
    // pointer sdvSelectCamera has to return.
    const u16 chosen = d.words[table];
    const PlacedScript p = place(d);
    memset(&camera, 0, sizeof camera);
    // A failed ASSERT in a helper leaves the helper alone, not the test that called it, so the
    // steps after choose() would still run.
    ASSERT_EQ(sdvSelectCamera(&camera, p.script, p.table(table)), p.table(chosen));
  }
  // The camera calls of the steps since the last look.
  static std::vector<std::string> calls() {
    std::vector<std::string> v;
    std::istringstream in(field_calls_for_tests());
    // Drops the bank sets and the 40.0 perspective set, which come every frame when there are no
    // lens keys and would upset the counts. A rfind result other than 0 means that the line does
    // not start with that text. Lens checks therefore need all_calls().
    for (std::string l; std::getline(in, l);)
      if (l.rfind("MCam", 0) == 0 && l.rfind("MCamSet(2", 0) && l.rfind("MCamSet(3, fov 40.0", 0)) v.push_back(l);
    field_calls_clear_for_tests();
    return v;
  }
  static std::string all_calls() {
    const std::string s = field_calls_for_tests();
    field_calls_clear_for_tests();
    return s;
  }
  // Supplies the effect number, which decides whether the eye is set a second time and which
  // appears in the error text.
  EffectScheduler stepped;
  sSdvCamera camera;
};

// The start of the logged text for a key at (100, 200, 300) with no offset. It is compared as a
// prefix, so whatever follows in the line is left open.
const char FIXED_123[] = "mode 0 (1.00 2.00 3.00) parts 0/0/0 units 0/0/0 ratio 0.50 off 0";

TEST_F(SdvCamera, OneKeyAndTheEndSetThePointWithoutAMove) {
  choose(cat({key(0, 0x0102, 100, 200, 300), end_key(12)}));
  sdvScheduleCamera(&camera);
  const std::vector<std::string> c = calls();
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].rfind(std::string("MCamSet(0, ") + FIXED_123, 0), 0u) << c[0];
  // A key is set once: further frames on the same table must not repeat the call.
  for (int i = 0; i < 5; ++i) sdvScheduleCamera(&camera);
  EXPECT_TRUE(calls().empty());
  ZglVector at;
  MCamGetCurrentCoord(&at, MCAM_EYE);
  EXPECT_FLOAT_EQ(at.z, 3.0f);
}

TEST_F(SdvCamera, KeysMoveTowardsTheNextAndTheLastKeyBeforeTheEndIsSkipped) {
  // Key 1 is reached by the move from key 0; key 2 follows at once (dt 0).
  choose(cat({key(0, 0xFF03, 100, 200, 300), key(10, 0x0201, 0, 0, 500, 0, 1, 10, 20, 30),
              key(10, 0, 0, 0, 700), key(40, 0x0100, 0, 0, 900, 0, 2, 5, 1, 2), end_key(12)}));
  sdvScheduleCamera(&camera);
  std::vector<std::string> c = calls();
  // The first frame both sets key 0 and starts the move to key 1, which logs two lines. The move
  // lasts 10 - 0 = 10 frames.
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0].rfind(std::string("MCamSet(0, ") + FIXED_123, 0), 0u) << c[0];
  EXPECT_EQ(c[1],
            "MCamMove(0, mode 0 (0.00 0.00 5.00) parts 0/0/0 units 0/0/0 ratio 0.50 off 1 (0.10 0.20 0.30) "
            "(0.00 0.00 0.00))");
  EXPECT_EQ(c[2], "MCamMove(0) kind -1 ip 3 frames 10 fix 1") << "the move bytes of the key it starts from";
  EXPECT_TRUE(MCamIsMoving(MCAM_EYE));
  // Frame 0 has already run, so this covers frames 1 to 9 and the next call is frame 10.
  for (int i = 1; i < 10; ++i) sdvScheduleCamera(&camera);
  EXPECT_TRUE(calls().empty()) << "nothing until frame 10";
  sdvScheduleCamera(&camera);
  c = calls();
  ASSERT_EQ(c.size(), 2u) << "key 1 with dt 0 to key 2 sets the point at once, stopping the move";
  EXPECT_EQ(c[0], "MCamStopMove(0)");
  EXPECT_EQ(c[1].rfind("MCamSet(0, mode 0 (0.00 0.00 5.00)", 0), 0u) << c[1];
  // Key 2's own z of 7.00 appears in neither call: the camera moves from where it stands to key
  // 3's 9.00, in 40 - 10 = 30 frames.
  sdvScheduleCamera(&camera);
  c = calls();
  ASSERT_EQ(c.size(), 2u) << "key 2 moves to key 3 over 30 frames";
  EXPECT_EQ(c[0].rfind("MCamMove(0, mode 0 (0.00 0.00 9.00)", 0), 0u) << c[0];
  // Mode 2 puts its three values in the second vector as whole numbers, 5 giving 5.00. Mode 1
  // above used the first vector, in hundredths.
  EXPECT_NE(c[0].find("off 2 (0.00 0.00 0.00) (5.00 1.00 2.00)"), std::string::npos) << c[0];
  EXPECT_EQ(c[1], "MCamMove(0) kind 0 ip 0 frames 30 fix 1");
  // Keys 0 to 3 are followed by the end, so index 4 is the end itself.
  EXPECT_EQ(camera.channel[0].key, 4) << "key 3, the last before the end, is skipped";
  for (int i = 0; i < 40; ++i) sdvScheduleCamera(&camera);
  EXPECT_TRUE(calls().empty());
}

TEST_F(SdvCamera, SomeEffectsSetTheEyeAgainWhereTheCameraStands) {
  struct Case {
    s16 eftNo;
    bool keeps;
  };
  // 2000 and 2099 are the two ends of a range that keeps the camera, with 2100 just past it. 2461
  // and 2465 keep it as single numbers, and 2462 next to the first does not.
  const Case cases[] = {{2465, true}, {2461, true}, {2000, true}, {2099, true}, {2100, false}, {2462, false}};
  for (const Case &k : cases) {
    // Each case needs a fresh log and camera. The effect number must be set after this call, which
    // puts 2301 back.
    SetUp();
    stepped.request.eftNo = k.eftNo;
    choose(cat({key(0, 0, 100, 200, 300, 0, 1, 10, 20, 30), end_key(12)}));
    sdvScheduleCamera(&camera);
    const std::vector<std::string> c = calls();
    ASSERT_EQ(c.size(), k.keeps ? 2u : 1u) << k.eftNo;
    EXPECT_NE(c[0].find("ratio 0.50 off 1 (0.10 0.20 0.30)"), std::string::npos) << c[0];
    if (k.keeps) {
      // The point where the camera stands: the key's (1, 2, 3) and its XYZ offset.
      EXPECT_EQ(c[1].rfind("MCamSet(0, mode 0 (1.10 2.20 3.30) parts 0/0/0 units 0/0/0 ratio 0.00 off 0", 0), 0u)
          << k.eftNo << ": " << c[1];
    }
  }
}

TEST_F(SdvCamera, LensKeysSetBankAndPerspectiveAndWithoutThemTheDefaultEachFrame) {
  choose(cat({key(0), end_key(12)}), {}, {0, 0x0001, 45, 90, 10, 0x0001, 60, 90, 1024, 0, 0, 0});
  // The lens rows have four words: time, move bytes, perspective and bank in degrees. Bank 90 is
  // logged as 1.5708 radians. Both rows have the same bank, so just the perspective moves, from 45
  // to 60 in 10 frames.
  sdvScheduleCamera(&camera);
  std::string s = all_calls();
  EXPECT_NE(s.find("MCamSet(2, roll 1.5708)\nMCamSet(3, fov 45.0)\n"), std::string::npos) << s;
  EXPECT_NE(s.find("MCamMove(3, fov 60.0)\nMCamMove(3) kind 0 ip 1 frames 10 fix 0\n"), std::string::npos) << s;
  EXPECT_EQ(s.find("MCamMove(2"), std::string::npos) << "the bank stays: no bank move";
  sdvScheduleCamera(&camera);
  EXPECT_EQ(all_calls().find("MCamSet(3"), std::string::npos) << "with lens keys no default";

  SetUp();
  choose(cat({key(0), end_key(12)}));
  for (int i = 0; i < 3; ++i) sdvScheduleCamera(&camera);
  // Three frames give three default pairs, bank first.
  EXPECT_EQ(zt::occurrences(all_calls(), "MCamSet(2, roll 0.0000)\nMCamSet(3, fov 40.0)\n"), 3u);
}

TEST_F(SdvCamera, ShakeKeysShakeUnlessTheirFirstWordIsNegative) {
  choose({}, {}, {}, {0, 0x11, 10, 4, w(-5), 20, 2, w(-1), 10, 4, 5, 20, 3, 0x100, 1, 0, 0, 0, 1024, 0, 0, 0, 0, 0});
  // Shake rows have six words, a time and the five MCamShake arguments. The row at frame 2 starts
  // with -1 and is passed over without stopping the table, so the row at frame 3 still shakes.
  for (int i = 0; i < 6; ++i) sdvScheduleCamera(&camera);
  const std::vector<std::string> c = calls();
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0], "MCamShake(0x11, 10, 4, -5, 20)");
  EXPECT_EQ(c[1], "MCamShake(0x100, 1, 0, 0, 0)");
}

TEST_F(SdvCamera, NothingOutsideBattleOrWithoutAChosenTable) {
  choose(cat({key(0, 0, 100, 200, 300), end_key(12)}));
  _sefBattleMode = 0;
  sdvScheduleCamera(&camera);
  // The unfiltered log is checked, so this also rules out the default lens calls.
  EXPECT_TRUE(all_calls().empty());
  _sefBattleMode = 1;
  sSdvCamera none;
  memset(&none, 0, sizeof none);
  sdvScheduleCamera(&none);
  sdvScheduleCamera(nullptr);
  EXPECT_TRUE(all_calls().empty());
}

TEST_F(SdvCamera, TheTableIsChosenByWeightOrForABoss) {
  zt::EffectScriptData d = script_data();
  u16 t[5];
  for (int i = 0; i < 5; ++i) t[i] = d.add({0, 0, 0, 0});
  // Weights 30, 0 (its address null), 30 and 40.
  const u16 table = d.add({t[0], 30, 0, 25, t[2], 30, t[3], 40, t[4], 0});
  // The same pairs, but with address 0 in the fifth place, so a boss falls back to the draw.
  const u16 no_boss = d.add({t[0], 30, 0, 25, t[2], 30, t[3], 40, 0, 0});
  // The weights add up to 20, so a draw of 20 to 99 finds no table.
  const u16 light = d.add({t[0], 10, t[1], 10, 0, 0, 0, 0, 0, 0});
  const PlacedScript p = place(d);
  int seen[5] = {};
  for (unsigned seed = 1; seed <= 200; ++seed) {
    // Seeding twice with the same number lets the test foresee the draw. This holds as long as the
    // selection uses the first rand() % 100 after the seed.
    srand(seed);
    const int r = rand() % 100;
    // The running sums are 30, 55, 85 and 125. A draw of 40 falls under 55, but that pair has no
    // table, so it goes on to pair 2. Pair 3 gets just 85 to 99, despite its weight of 40.
    const int want = r < 30 ? 0 : r < 85 ? 2 : 3;  // pair 1's 25 make pair 2 reach 85
    srand(seed);
    sSdvCamera c;
    memset(&c, 0, sizeof c);
    ASSERT_EQ(sdvSelectCamera(&c, p.script, p.table(table)), p.table(t[want])) << seed << " r " << r;
    ++seen[want];
    srand(seed);
    const int want2 = r < 10 ? 0 : r < 20 ? 1 : -1;
    EXPECT_EQ(sdvSelectCamera(&c, p.script, p.table(light)), want2 < 0 ? nullptr : p.table(t[want2])) << seed;
    if (want2 < 0) {
      // The same block had a table selected a moment ago, so a failed draw must also clear the old
      // choice.
      EXPECT_EQ(c.selected, nullptr);
      EXPECT_EQ(c.script, p.script) << "the block keeps the script";
    }
  }
  // The product is above zero only if all three tables were drawn at least once.
  EXPECT_GT(seen[0] * seen[2] * seen[3], 0);
  _battlePrm.boss = 1;
  sSdvCamera c;
  memset(&c, 0, sizeof c);
  // The fifth table has weight 0, so no draw could have picked it.
  EXPECT_EQ(sdvSelectCamera(&c, p.script, p.table(table)), p.table(t[4]));
  EXPECT_NE(sdvSelectCamera(&c, p.script, p.table(no_boss)), nullptr) << "a boss without a fifth table draws";
  EXPECT_EQ(sdvSelectCamera(&c, p.script, nullptr), nullptr);
}

TEST_F(SdvCamera, TargetCodesFillThePointDescription) {
  int a = 0, b = 0;
  _battleData.request.actor = &a;
  _battleData.request.target = &b;
  _battleData.request.actorId = 3;
  _battleData.request.targetId = 160;
  _battleData.request.actorKind = 0;
  struct Case {
    s32 code;
    s32 mode;
    void *actor, *actorA, *actorB;
    s32 unit, part, partA, partB;
  };
  // 256 and up name the actor and 512 and up the target, with the rest as the part: 272 is 256 +
  // 16. 32 and 33 take both, at part 15. 273 and 530 lie past the last part and give a plain
  // point.
  const Case cases[] = {
      {256, 1, &a, nullptr, nullptr, 3, 0, 0, 0},          {257, 1, &a, nullptr, nullptr, 3, 1, 0, 0},
      {272, 1, &a, nullptr, nullptr, 3, 16, 0, 0},         {512, 1, &b, nullptr, nullptr, 160, 0, 0, 0},
      {528, 1, &b, nullptr, nullptr, 160, 16, 0, 0},       {529, 1, &b, nullptr, nullptr, 160, 16, 0, 0},
      {32, 2, nullptr, &a, &b, 0, 0, 15, 15},              {33, 3, nullptr, &a, &b, 0, 0, 15, 15},
      {273, 0, nullptr, nullptr, nullptr, 0, 0, 0, 0},     {530, 0, nullptr, nullptr, nullptr, 0, 0, 0, 0},
  };
  const s16 pos[3] = {150, -250, 1000};
  for (const Case &c : cases) {
    MCamPointParam p;
    // The fill makes an untouched field show up as neither zero nor null.
    memset(&p, 0xAB, sizeof p);
    sdvSetCameraParam(&p, c.code, pos);
    EXPECT_EQ(p.mode, c.mode) << c.code;
    EXPECT_EQ(p.actor, c.actor) << c.code;
    EXPECT_EQ(p.actorA, c.actorA) << c.code;
    EXPECT_EQ(p.actorB, c.actorB) << c.code;
    EXPECT_EQ(p.unitId, c.unit) << c.code;
    EXPECT_EQ(p.actorPart, c.part) << c.code;
    EXPECT_EQ(p.partA, c.partA) << c.code;
    EXPECT_EQ(p.partB, c.partB) << c.code;
    if (c.mode >= 2) {
      EXPECT_EQ(p.unitIdA, 3);
      EXPECT_EQ(p.unitIdB, 160);
    }
    EXPECT_EQ(p.roll, 0.0f) << c.code << ": the first 112 bytes are cleared";
    if (c.mode == 0) {
      EXPECT_FLOAT_EQ(p.coord.x, 1.5f);
      EXPECT_FLOAT_EQ(p.coord.y, -2.5f);
      EXPECT_FLOAT_EQ(p.coord.z, 10.0f);
      EXPECT_FLOAT_EQ(p.coord.w, 1.0f);
    }
    const u8 *tail = (const u8 *)&p + 112;
    EXPECT_EQ(tail[0], 0xAB) << "the bytes past the point are the caller's";
  }
  _battleData.request.actorKind = 3;
  MCamPointParam p;
  sdvSetCameraParam(&p, 529, pos);
  EXPECT_EQ(p.actorPart, 15) << "a monster's damage null";
  ZglVector centre;
  const ZglVector zero = {0, 0, 0, 0};
  // Code 5 adds the key's position to the centre of all targets, so the expected point is taken
  // from the same function with a zero offset.
  sefGetPosition(&centre, &zero, SEF_PT_ALL_TARGETS);
  sdvSetCameraParam(&p, 5, pos);
  EXPECT_EQ(p.mode, 0);
  EXPECT_FLOAT_EQ(p.coord.x, centre.x + 1.5f);
  EXPECT_FLOAT_EQ(p.coord.z, centre.z + 10.0f);
  // _battleData holds pointers to the locals a and b, which are gone once the test returns.
  memset(&_battleData, 0, sizeof _battleData);
}

TEST_F(SdvCamera, AKeyTableThatRunsPastItsFileTurnsItsChannelOff) {
  zt::StderrCapture err;
  zt::EffectScriptData d = script_data();
  // The 10-word choice table, the 4-word chosen table and the 12-word key fill the rest: 998 + 10
  // + 4 + 12 = 1024 words. The key therefore ends exactly where the file does.
  d.words.resize(1024 - 12 - 4 - 10);
  const u16 table = d.add({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  const u16 chosen = d.add({0, 0, 0, 0});
  const u16 eye = d.add(key(0));  // no end, and the file ends
  // The choice table was added first as zeros, because the addresses it needs exist only after the
  // later adds. A weight of 100 covers every draw from 0 to 99.
  d.words[table] = chosen;
  d.words[table + 1] = 100;
  d.words[chosen] = eye;
  ASSERT_EQ(d.words.size(), 1024u);
  const PlacedScript p = place(d);
  memset(&camera, 0, sizeof camera);
  ASSERT_NE(sdvSelectCamera(&camera, p.script, p.table(table)), nullptr);
  sdvScheduleCamera(&camera);
  ASSERT_EQ(calls().size(), 1u) << "the key in the file is set";
  // The first step used the key inside the file; this one has to read the key after it, finds none
  // and drops the channel's keys.
  sdvScheduleCamera(&camera);
  EXPECT_EQ(camera.channel[0].keys, nullptr);
  EXPECT_NE(err.take().find("effect 2301: its camera key table runs past its file: the device is off"), std::string::npos);
}

}  // namespace
