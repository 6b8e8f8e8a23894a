// The screen specials of running effects: keys interpolated over frames,
// held and ended, the values each filter type hands to the screen filter
// slots, the seven slots an effect holds and the seven filter slots all
// effects share, and the slots freed before every frame.
#include "game1/effect/sdv_filter.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game1/effect/effect_fixture.h"
#include "game1/effect/defocus.h"
#include "game1/world/field_log.h"
#include "game1/world/game_loop_state.h"
#include "support/capture.h"

namespace {

using namespace zt_effect;

struct Key {
  u16 frame, value;
  u8 r, g, b, a;
  s16 x, y;
  u16 f, g2, h;
  s16 j;
};
std::vector<u16> words_of(const std::vector<Key> &keys) {
  std::vector<u16> w;
  for (const Key &k : keys)
    w.insert(w.end(), {k.frame, k.value, (u16)(k.r | k.g << 8), (u16)(k.b | k.a << 8), (u16)k.x, (u16)k.y, k.f, k.g2,
                       k.h, (u16)k.j});
  return w;
}

// The GameDefocusSet calls of the notes, as "slot type" pairs.
std::vector<std::string> filter_calls() {
  std::vector<std::string> out;
  std::istringstream in(field_calls_for_tests());
  for (std::string l; std::getline(in, l);)
    if (l.rfind("GameDefocusSet(", 0) == 0) out.push_back(l.substr(15, l.size() - 16));
  return out;
}

class ScreenSpecials : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_schedulers();
    GameLoopState.flags = 0;
    sdvInitSpecialWork();
    GameDefocusSet(-1, 0, nullptr);
  }
  void TearDown() override {
    sdvClearSpecialWork();
    GameDefocusSet(-1, 0, nullptr);
  }
  // A running effect whose special table starts, at frame `at` each, the
  // specials of `type` with `keys`, `count` times.
  s32 effect(u16 type, const std::vector<Key> &keys, int count = 1, u16 at = 0, u16 code = 3) {
    zt::EffectScriptData d = script_data();
    std::vector<u16> table = {type, code};
    const std::vector<u16> k = words_of(keys);
    table.insert(table.end(), k.begin(), k.end());
    const u16 special = d.add(table);
    std::vector<u16> rows;
    for (int i = 0; i < count; ++i) rows.insert(rows.end(), {at, special});
    rows.insert(rows.end(), {1024, 0});
    const u16 specials = d.add(rows);
    const u16 t = d.add(zt::effect_table({{0, running(d)}}, {0, 0, specials, 0}));
    const PlacedScript p = place(d);
    const EffectRequest r = request_of(2001);
    return sefCreateScheduler(p.table(t), &r, nullptr, p.script, -1);
  }
  // One frame of every effect, its notes kept.
  void frame() {
    field_calls_clear_for_tests();
    sefExecScheduler();
  }
};

TEST_F(ScreenSpecials, KeysMoveByTheFramesBetweenThemHoldAndEnd) {
  const s32 i = effect(0, {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                           {10, 100, 255, 16, 0, 128, -50, 40, 8, 9, 300, -1},
                           {20, 100, 255, 16, 0, 128, -50, 40, 8, 9, 300, -1},
                           {1025, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
  ASSERT_GE(i, 0);
  const sSdvSpecial *slot = &sdv_special_slots(i)[0];
  for (int f = 0; f <= 5; ++f) frame();
  // Frame 5 of 0-10: h = 128.
  EXPECT_EQ(slot->now.r, 128) << "0 to 255 at half way";
  EXPECT_EQ(slot->now.g, 8);
  EXPECT_EQ(slot->now.a, 64);
  EXPECT_EQ(slot->now.value, 50);
  EXPECT_EQ(slot->now.x, -25);
  EXPECT_EQ(slot->now.y, 20);
  EXPECT_EQ(slot->now.h, 150);
  EXPECT_EQ(slot->now.j, 0) << "the signed field: (-1 x 128 + 128) >> 8";
  for (int f = 6; f <= 15; ++f) frame();
  EXPECT_EQ(slot->now.r, 255) << "the second key reached";
  EXPECT_EQ(slot->now.x, -50);
  // Past the last key's frame with an end after it, the special ends.
  for (int f = 16; f <= 22; ++f) frame();
  EXPECT_EQ(slot->keys, nullptr);
}

TEST_F(ScreenSpecials, AHoldKeyKeepsTheValuesAndAKeyPastTheFileEnds) {
  // Before a key of frame 1024 the values stay those of the key before it.
  const s32 i = effect(0, {{0, 7, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1024, 99, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9},
                           {1025, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
  ASSERT_GE(i, 0);
  const sSdvSpecial *slot = &sdv_special_slots(i)[0];
  for (int f = 0; f < 40; ++f) frame();
  ASSERT_NE(slot->keys, nullptr) << "held";
  EXPECT_EQ(slot->now.value, 7);
  EXPECT_EQ(slot->key, 0);

  // A table whose keys run past the effect's file ends at the missing key.
  sefFreeScheduler(i);
  zt::EffectScriptData d = script_data();
  const std::vector<u16> k = words_of({{0, 1, 0, 0, 0, 128, 0, 0, 0, 0, 0, 0}});
  std::vector<u16> table = {1, 3};
  table.insert(table.end(), k.begin(), k.end());
  const u16 rows = d.add({0, 0, 1024, 0});
  const u16 t = d.add(zt::effect_table({{0, running(d)}}, {0, 0, rows, 0}));
  d.words.resize(1024 - table.size());  // the table's last word ends the 2,048-byte block
  const u16 special = d.add(table);
  d.words[rows + 1] = special;
  const PlacedScript p = place(d);
  const EffectRequest r = request_of(2001);
  const s32 j = sefCreateScheduler(p.table(t), &r, nullptr, p.script, -1);
  ASSERT_GE(j, 0);
  frame();
  const sSdvSpecial *s2 = &sdv_special_slots(j)[0];
  ASSERT_NE(s2->keys, nullptr);
  EXPECT_EQ(filter_calls(), (std::vector<std::string>{"1, 1"})) << "shown with its one key";
  frame();
  EXPECT_EQ(s2->keys, nullptr) << "the key after it lies past the file: an end";
}

TEST_F(ScreenSpecials, EachTypeHandsItsValuesToTheFilterSlots) {
  const Key k = {0, 0x20, 0x10, 0x20, 0x30, 0x40, -3, 4, 5, 6, 100, 0};
  const s32 C = 0x40302010;
  struct Case {
    u16 type;
    u16 value;
    u16 h;
    std::vector<std::string> calls;
    std::vector<s32> p;  // of the last call
  };
  const Case cases[] = {
      {1, 0x20, 100, {"1, 1"}, {0, 100, 0x20, C, -3, 4, 5, 6}},
      {3, 0x20, 100, {"0, 2", "1, 3"}, {100, C, -3, 4, 5, 6}},
      {4, 0x20, 100, {"1, 1"}, {1, 1, 0x20, C, 0, 0, 0, 0}},
      {5, 0x20, 100, {"1, 5"}, {0x20, C, -3, 4, 5, 6, 127, 127}},
      {5, 0x20, 600, {"1, 5"}, {0x20, C, -3, 4, 5, 6, 1, 1}},
      {5, 0x20, 1, {"1, 5"}, {0x20, C, -3, 4, 5, 6, 1, 1}},
      {6, 0x20, 100, {"0, 2", "1, 6"}, {0x20, C, -3, 4, 5, 6}},
      {6, 0, 100, {"0, 2", "1, 6"}, {0xFFFFF8, C, -3, 4, 5, 6}},
      {7, 0x20, 100, {"0, 2", "1, 7"}, {0x20 << 16, C, 253, 228, 5, 6, 100}},  // code 3: the screen point
      {9, 0x20, 100, {"1, 9"}, {0, 0, 0, 0}},
      {2, 0x20, 100, {}, {}},
      {8, 0x20, 100, {}, {}},
      {10, 0x20, 100, {}, {}},
  };
  for (const Case &c : cases) {
    reset_schedulers();
    sdvInitSpecialWork();
    Key key = k;
    key.value = c.value;
    key.h = c.h;
    Key hold = key;
    hold.frame = 1024;
    ASSERT_GE(effect(c.type, {key, hold}), 0);
    frame();
    const std::vector<std::string> calls = filter_calls();
    EXPECT_EQ(calls, c.calls) << "type " << c.type;
    if (c.p.empty() || calls.empty()) continue;
    const sDefocusLayer &l = GameDefocusParam[calls.back()[0] - '0'];
    for (size_t w = 0; w < c.p.size(); ++w) EXPECT_EQ(l.p[w], c.p[w]) << "type " << c.type << " word " << w;
    for (size_t w = c.p.size(); w < DEFOCUS_WORDS; ++w) EXPECT_EQ(l.p[w], 0) << "type " << c.type << " word " << w;
    sdvClearSpecialWork();
  }
}

TEST_F(ScreenSpecials, AnAlphaOfZeroShowsNothingButTheSpecialRuns) {
  const s32 i = effect(1, {{0, 1, 9, 9, 9, 0, 0, 0, 0, 0, 0, 0}, {4, 1, 9, 9, 9, 0, 0, 0, 0, 0, 0, 0},
                           {8, 1, 9, 9, 9, 128, 0, 0, 0, 0, 0, 0}, {1025, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
  ASSERT_GE(i, 0);
  for (int f = 0; f < 4; ++f) {
    frame();
    EXPECT_TRUE(filter_calls().empty()) << "frame " << f;
  }
  EXPECT_EQ(sdv_special_slots(i)[0].key, 1) << "running on";
  frame();
  EXPECT_TRUE(filter_calls().empty()) << "frame 4: its alpha still 0";
  frame();
  EXPECT_GT(sdv_special_slots(i)[0].now.a, 0);
  EXPECT_EQ(filter_calls(), (std::vector<std::string>{"1, 1"})) << "shown once its alpha rises";
}

TEST_F(ScreenSpecials, EightSpecialsShareSevenFilterSlotsAndEachFrameFreesThem) {
  const Key on = {0, 1, 9, 9, 9, 128, 0, 0, 0, 0, 0, 0}, hold = {1024, 1, 9, 9, 9, 128, 0, 0, 0, 0, 0, 0};
  // Two effects: five specials and three (each effect holds seven slots).
  // A row fires a frame: by the fifth frame all eight run.
  ASSERT_GE(effect(1, {on, hold}, 5), 0);
  ASSERT_GE(effect(1, {on, hold}, 3), 0);
  for (int f = 0; f < 5; ++f) frame();
  std::vector<std::string> shown;
  for (const std::string &c : filter_calls())
    if (c.back() != '0') shown.push_back(c);
  EXPECT_EQ(shown, (std::vector<std::string>{"1, 1", "2, 1", "3, 1", "4, 1", "5, 1", "6, 1", "7, 1"}))
      << "the eighth is not shown";
  for (int s = 1; s < SDV_FILTER_SLOTS; ++s) EXPECT_EQ(_sdvSpecialBuf[s], 1) << s;
  frame();
  const std::vector<std::string> calls = filter_calls();
  ASSERT_GE(calls.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 7),
            (std::vector<std::string>{"1, 0", "2, 0", "3, 0", "4, 0", "5, 0", "6, 0", "7, 0"}))
      << "the next frame frees them all first";

  // An effect holds seven slots: an eighth row starts nothing.
  reset_schedulers();
  sdvInitSpecialWork();
  const s32 i = effect(1, {on, hold}, 8);
  ASSERT_GE(i, 0);
  for (int f = 0; f < 9; ++f) frame();
  int held = 0;
  for (int k = 0; k < SDV_SPECIAL_SLOTS; ++k) held += sdv_special_slots(i)[k].keys != nullptr;
  EXPECT_EQ(held, SDV_SPECIAL_SLOTS);
}

TEST_F(ScreenSpecials, SlotsComeAndGoOneAFrame) {
  EXPECT_EQ(sdvAllocSpecialWork(0), 0);
  EXPECT_EQ(sdvAllocSpecialWork(0), -1) << "slot 0 once";
  for (s32 s = 1; s < SDV_FILTER_SLOTS; ++s) EXPECT_EQ(sdvAllocSpecialWork(1), s);
  EXPECT_EQ(sdvAllocSpecialWork(1), -1);
  field_calls_clear_for_tests();
  sdvClearSpecialWork();
  EXPECT_EQ(filter_calls().size(), 8u);
  EXPECT_EQ(sdvAllocSpecialWork(1), 1) << "free again";
  sdvInitSpecialWork();
  EXPECT_EQ(sdvAllocSpecialWork(1), 1) << "the start clears them";
}

}  // namespace
