/*
 * Registers natives, calls them from small scripts and checks what they saw of their arguments and
 * of the image's data. The test natives write into one shared record, seen, which the tests read
 * after the run and SetUp clears before each test. Later tests work on the registry itself: ids
 * depend on the order of registration, lookups take the first match, and full tables refuse new
 * owners. The last ones cover the call trace, which an environment variable turns on, and a
 * four-byte copy.
 */
#include "game2/script/sb_native.h"

#include <gtest/gtest.h>

#include "game2/script/math_natives.h"
#include "game2/script/sb_fixture.h"
#include "support/capture.h"
#include "support/env_scope.h"

namespace {

using zt::SbLoaded;

// What the natives saw of their arguments.
struct Seen {
  // Starts at -1 so that a native that never ran cannot pass for one called with no arguments.
  s32 count = -1, v1 = 0, v3 = 0, tag2 = 0, absent4 = 0, absent2 = 0;
  s32 *g = nullptr, *sub = nullptr;
  const char *text = nullptr, *not_text = nullptr;
  int one = 0, two = 0;
} seen;

s32 look(SbThread *t, s32 *) {
  seen.count = VM_PLUGIN_CNT_GET(t);
  seen.v1 = vmArgGet(t, 1);
  seen.v3 = vmArgGet(t, 3);
  seen.tag2 = vmArgGetHigh(t, 2);
  // Argument 4 is one past the three given; asking about its tag answers 1 and does not end the
  // thread.
  seen.absent4 = vmArgTagIsZero(t, 4);
  seen.absent2 = vmArgTagIsZero(t, 2);
  return 1;
}
s32 data(SbThread *t, s32 *) {
  seen.g = vmEntryGet(t, 2);
  seen.sub = vmSubEntryGet(t, 0, 1);  // global (global 0 + 1)
  seen.text = vmKeyedEntryGet(t, vmArgGet(t, 1));
  seen.not_text = vmKeyedEntryGet(t, 0x00100000);
  return 1;
}
s32 far_global(SbThread *t, s32 *) {
  // The accessor must return a writable address even for this index, since the native writes
  // before the machine ends its thread.
  s32 *g = vmEntryGet(t, 100000);
  *g = 5;  // a native that does not look writes no one's word
  return *g;
}
// Returns how often it has run, so a result in the trace also tells which call it came from.
s32 one(SbThread *, s32 *) { return ++seen.one; }
s32 two(SbThread *, s32 *) { return ++seen.two; }
const SbNativeMethod kTest[] = {{"look", look}, {"data", data}, {"farGlobal", far_global}, {"one", one},
                                {"two", two},   {nullptr, nullptr}};
// Just the terminator: an owner that uses up an owner place but no method row.
const SbNativeMethod kNone[] = {{nullptr, nullptr}};

class SbNatives : public zt::SbMachine {
 protected:
  void SetUp() override {
    zt::SbMachine::SetUp();
    seen = Seen();
  }
};

TEST_F(SbNatives, ArgumentsAreValueTagPairsUnderTheCount) {
  sbNativeOwnerAdd("test", kTest);
  SbLoaded &l = linked(".import look test look\n push 10\n push 1\n push 20\n push 0x101\n push 30\n push 1\n"
                       " const3\n native look\n yield\n");
  ASSERT_EQ(sbStartImage(l.image()), 1);
  EXPECT_EQ(sbRun(&sbThreadTableGet()[0]), SB_YIELD);
  EXPECT_EQ(seen.count, 3);
  EXPECT_EQ(seen.v1, 10);
  EXPECT_EQ(seen.v3, 30);
  EXPECT_EQ(seen.tag2, 0x101);
  EXPECT_EQ(seen.absent4, 1);
  EXPECT_EQ(seen.absent2, 0);
  // Three pairs and the count, 7 words, are popped and one result is pushed.
  EXPECT_EQ(sbThreadTableGet()[0].top, 1);  // the arguments gone, the result pushed
  // Tag 0x100: its low byte is 0, so absent.
  sbInit();
  sbNativeOwnerAdd("test", kTest);
  SbLoaded &m = linked(".import look test look\n push 10\n push 1\n push 20\n push 0x100\n push 30\n push 1\n"
                       " const3\n native look\n yield\n");
  ASSERT_EQ(sbStartImage(m.image()), 1);
  sbRun(&sbThreadTableGet()[0]);
  // The first run left 0 here, so the 1 comes from this second run.
  EXPECT_EQ(seen.absent2, 1);
}

TEST_F(SbNatives, ImageDataThroughTheAccessors) {
  sbNativeOwnerAdd("test", kTest);
  // Global 0 holds 3, so the indirect lookup with offset 1 lands on global 4; the argument
  // 0x200001 is the key of text 1.
  SbLoaded &l = load(".import data test data\n.global 0 3\n.global 2 77\n.global 4 88\n.globals 5\n"
                     " push 0x200001\n push 3\n const1\n native data\n yield\n");
  std::vector<uint8_t> lib = zt::sb_library({"zero", "one"});
  // Links the image along with its library: the start below succeeds without a separate
  // sbLinkImage.
  ASSERT_EQ(sbLibraryLink(l.image(), l.size(), (SbLibrary *)(void *)lib.data(), (u32)lib.size()), 1);
  ASSERT_EQ(sbStartImage(l.image()), 1);
  sbRun(&sbThreadTableGet()[0]);
  // Addresses are compared, not values: the accessor points straight into the image's buffer.
  EXPECT_EQ(seen.g, l.global(2));
  EXPECT_EQ(seen.sub, l.global(4));
  EXPECT_STREQ(seen.text, "one");
  EXPECT_EQ(seen.not_text, nullptr);
}

TEST_F(SbNatives, AGlobalOutsideTheImageEndsTheThreadAfterTheNative) {
  sbNativeOwnerAdd("test", kTest);
  // Had the run gone on after the native, push 0 and stg would have stored its result in global 0.
  SbLoaded &l = linked(".import far test farGlobal\n.globals 1\n const0\n native far\n push 0\n stg\n yield\n");
  ASSERT_EQ(sbStartImage(l.image()), 1);
  zt::StderrCapture cap;
  EXPECT_EQ(sbRun(&sbThreadTableGet()[0]), SB_STOPPED);
  EXPECT_EQ(zt::times_said(cap.take(), "a native named a global outside the image"), 1u);
  EXPECT_EQ(*l.global(0), 0);  // its result was dropped
}

TEST_F(SbNatives, FieldSetTwiceFindsTheFirstRows) {
  scriptRegisterModules();
  ASSERT_EQ(sb_native_owner_count(), 16);
  const s32 sin_id = sbFindNative("math", "sin");
  // Math is the sixth owner registered, index 5, and sin is its row 1.
  EXPECT_EQ(sin_id, 5 << 16 | 1);
  EXPECT_EQ(sb_native_function(sin_id), mathSin);
  const char *order[16] = {"objx", "enepc", "runtime", "ladder", "camera", "math", "menu",       "uwamono",
                           "cfe",  "id",    "talk",    "g2path", "seg",    "samp", "deb", "Samplefade"};
  scriptRegisterModules();
  // Registering again appends and replaces nothing, so a second math stands at index 21 while
  // lookups still stop at index 5.
  ASSERT_EQ(sb_native_owner_count(), 32);
  for (int i = 0; i < 32; ++i) EXPECT_STREQ(sb_native_owner(i)->name, order[i % 16]) << i;
  EXPECT_EQ(sbFindNative("math", "sin"), sin_id);
  EXPECT_EQ(sbFindNative("math", "tan"), -1);
  EXPECT_EQ(sbFindNative("objx", "anything"), -1);  // an owner of no rows never matches
}

TEST_F(SbNatives, BattleSetThenFieldSetAgain) {
  scriptRegisterModules();
  SbLoaded &l = linked(".import sin math sin\n.globals 1\n push 9000\n push 1\n const1\n native sin\n push 0\n"
                       " stg\n yield\n end\n");
  // The image was linked against the field's set and carries this id in its code.
  const s32 field_sin = sbFindNative("math", "sin");
  runtimeInit();
  ASSERT_EQ(sb_native_owner_count(), 5);
  const char *battle[5] = {"samp", "deb", "bat", "math", "camera"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_STREQ(sb_native_owner(i)->name, battle[i]);
    EXPECT_STRNE(sb_native_owner(i)->name, "runtime");
  }
  // In the battle set math is owner 3, so the same name resolves to another id.
  EXPECT_NE(sbFindNative("math", "sin"), field_sin);
  EXPECT_EQ(sb_native_function(field_sin), nullptr);  // owner 5 is not there in a battle
  // The field's set rebuilt after the battle, as the field loop does.
  sbResetNativeCounts();
  // The same modules in the same order give the same ids, so the image linked earlier runs without
  // another link.
  scriptRegisterModules();
  ASSERT_EQ(sbStartImage(l.image()), 1);
  sbRunAll();
  EXPECT_EQ(*l.global(0), 10000);
  EXPECT_EQ(sb_native_function(field_sin), mathSin);
}

TEST_F(SbNatives, RegistryLimitsKeepEarlierRows) {
  // 2,048 rows: an owner of 2,047 then one of two; the second stops at the limit.
  static SbNativeMethod big[2048];
  // 2,047 rows and the terminator fill the array, leaving room for exactly one more row in the
  // registry.
  for (int i = 0; i < 2047; ++i) big[i] = {"n", one};
  big[2047] = {nullptr, nullptr};
  const SbNativeMethod pair[] = {{"one", one}, {"two", two}, {nullptr, nullptr}};
  ASSERT_EQ(sbNativeOwnerAdd("big", big), 1);
  zt::StderrCapture cap;
  // The first row of the pair would be the 2,048th and the second goes over the limit; the owner
  // is then refused as a whole and neither name can be found.
  EXPECT_EQ(sbNativeOwnerAdd("pair", pair), 0);
  EXPECT_EQ(zt::times_said(cap.take(), "2048 native rows already"), 1u);
  EXPECT_EQ(sb_native_owner_count(), 1);
  EXPECT_EQ(sbFindNative("pair", "one"), -1);
  // Every row is called "n"; the first match is owner 0, row 0, which makes the id 0.
  EXPECT_EQ(sbFindNative("big", "n"), 0);
  EXPECT_EQ(sb_native_function(2046), one);

  sbResetNativeCounts();
  // Owners without rows reach the owner limit while the method count stays at 0, so the two limits
  // are tested apart.
  for (int i = 0; i < SB_NATIVE_OWNERS; ++i) ASSERT_EQ(sbNativeOwnerAdd(i == 3 ? "math" : "o", kNone), 1) << i;
  zt::StderrCapture cap2;
  EXPECT_EQ(sbNativeOwnerAdd("late", pair), 0);
  EXPECT_EQ(zt::times_said(cap2.take(), "1536 owners already"), 1u);
  EXPECT_EQ(sb_native_owner_count(), SB_NATIVE_OWNERS);
  EXPECT_EQ(sb_native_method_count(), 0);
}

TEST_F(SbNatives, TraceFoldsARunOfOneNative) {
  zt::EnvScope on("ZORV_PC_SBTRACE", "");
  // SetUp had already reset the trace before the variable was set, so it is reset again here to
  // take up the new setting.
  sb_trace_reset_for_tests();
  sbNativeOwnerAdd("test", kTest);
  // The counter goes up after each call and the loop repeats while it is below 1001, which gives
  // 1001 calls of one before two is called.
  SbLoaded &l = linked(".import one test one\n.import two test two\n.globals 1\n"
                       " loop: push 7\n push 1\n const1\n native one\n drop\n push 0\n incg\n push 0\n ldg\n"
                       " push 1001\n lt\n jnz loop\n const0\n native two\n yield\n");
  ASSERT_EQ(sbStartImage(l.image()), 1);
  zt::StderrCapture cap;
  EXPECT_EQ(sbRun(&sbThreadTableGet()[0]), SB_YIELD);
  const std::string said = zt::unfold(cap.take());
  EXPECT_EQ(seen.one, 1001);
  char first[64];
  snprintf(first, sizeof first, "SB %p one argc 1 arg1 7 -> 1", (void *)&sbThreadTableGet()[0]);
  EXPECT_EQ(zt::occurrences(said, first), 1u) << said;
  // The first call is printed in full and later ones count as repeats, so repeat 500 is call 501
  // and returns 501.
  EXPECT_EQ(zt::occurrences(said, "SB   ... one x500 -> 501"), 1u) << said;
  EXPECT_EQ(zt::occurrences(said, "SB   ... one x1000 -> 1001"), 1u) << said;
  EXPECT_EQ(zt::occurrences(said, "SB   ..."), 2u);
  // The run's total comes once, when another native breaks it: 1001 calls less the first.
  EXPECT_EQ(zt::occurrences(said, "SB   (x1000)"), 1u);
  EXPECT_EQ(zt::occurrences(said, "two argc 0 arg1 0 -> 1"), 1u);
  EXPECT_LT(said.find("SB   (x1000)"), said.find("two argc"));
}

TEST_F(SbNatives, NoTraceWithoutTheVariable) {
  unsetenv("ZORV_PC_SBTRACE");
  sb_trace_reset_for_tests();
  sbNativeOwnerAdd("test", kTest);
  SbLoaded &l = linked(".import one test one\n const0\n native one\n yield\n");
  ASSERT_EQ(sbStartImage(l.image()), 1);
  zt::StderrCapture cap;
  sbRun(&sbThreadTableGet()[0]);
  EXPECT_EQ(cap.take().find("SB "), std::string::npos);
  // The native did run, so the silence is due to the unset variable and not to a missing call.
  EXPECT_EQ(seen.one, 1);
}

TEST_F(SbNatives, WordCopyUnaligned) {
  const uint8_t src[6] = {0, 1, 2, 3, 4, 5};
  uint8_t dst[6] = {};
  // Four bytes go from positions 1 to 4 of the source to the same positions in dst; a fifth would
  // put 5 into dst[5].
  wordCopyUnaligned(dst + 1, src + 1);
  EXPECT_EQ(dst[0], 0);
  EXPECT_EQ(dst[1], 1);
  EXPECT_EQ(dst[4], 4);
  EXPECT_EQ(dst[5], 0);
}

}  // namespace
