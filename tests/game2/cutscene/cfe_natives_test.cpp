// The natives of "cfe" called from scripts: init and destroy with the
// field's flags and the arena, the frame step's pause guard, toggles and
// skip, captions by the subtitle setting with their rows, the unescaping
// and the layout, keys by record and channel with their refusals, the
// map key's forms, and texts cut to their fields.
#include "game2/cutscene/cfe_natives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game2/cutscene/screen_effect.h"
#include "game2/engine/font.h"
#include "game2/engine/pad.h"
#include "game2/field/game_work.h"
#include "game2/field/resource.h"
#include "game2/field/rg_heap.h"
#include "game2/menu/save_data.h"
#include "game2/render/fade.h"
#include "game2/render/pxy_model.h"
#include "game2/script/sb_fixture.h"
#include "support/capture.h"
#include "support/console_memory.h"

namespace {

// SetUp hands this to the resource arena with 0x400000 bytes.
constexpr u32 ARENA = 0x1000000;

// An argument: a number, or a text of the image's library.
struct Arg {
  // A non-null text makes the argument a text; otherwise v is used. The constructors are implicit
  // so that a braced list can mix both, and a literal 0 picks the number because int is its exact
  // type.
  s32 v = 0;
  const char *text = nullptr;
  Arg(s32 value) : v(value) {}
  Arg(const char *t) : text(t) {}
};

struct Printed {
  s32 y;
  std::string text;
};
// Global because the print hook installed in SetUp is a lambda without captures. Tests that print
// several times clear it themselves.
std::vector<Printed> printed;

class CfeNatives : public zt::SbMachine {
 protected:
  void SetUp() override {
    // The script machine has to be ready first, because even init goes through call() below.
    zt::SbMachine::SetUp();
    ASSERT_TRUE(zt::console_windows());
    rg_heap_reset_for_tests();
    pxy_model_reset_for_tests();
    GameResourceInit(ARENA, 0x400000);
    memset(&PadData, 0, sizeof PadData);
    gameWork.flags = 0;
    SaveData.language = 0;
    printed.clear();
    // Takes the place of the real caption printing and copies the text, so the strings remain
    // readable after the frame step returns.
    cfe_natives_set_print_for_tests([](s32 y, const char *t) { printed.push_back({y, t}); });
    zt::StderrCapture quiet;
    zt::StdoutCapture quiet2;
    ASSERT_EQ(call("init", {}), 1);
    // Set after init and not before, so the range used by the tests is the one in force when they
    // start.
    cfeRangeSetMin(0);
    cfeRangeSetMax(1000);
    fadeClear();
  }
  void TearDown() override { cfe_natives_set_print_for_tests(nullptr); }

  // The native called from a script with these arguments; its answer.
  s32 call(const char *name, std::vector<Arg> args) {
    sbInit();
    cfeRegisterPlugIn();
    std::vector<std::string> texts;
    std::string src = std::string(".import f cfe ") + name + "\n.globals 1\n";
    for (const Arg &a : args) {
      if (a.text) {
        // The key is made before the text is appended, so the current size is the index the text
        // is about to get.
        src += " push " + std::to_string(zt::sb_text_key((int)texts.size())) + "\n push 3\n";
        texts.push_back(a.text);
      } else {
        src += " push " + std::to_string(a.v) + "\n push 1\n";
      }
    }
    src += " push " + std::to_string(args.size()) + "\n native f\n push 0\n stg\n yield\n";
    zt::SbLoaded &l = linked(src);
    // The library is linked by address, so its bytes must stay where they are. A deque does not
    // move its existing elements when another is added at the end.
    libs_.push_back(zt::sb_library(texts));
    std::vector<uint8_t> &lib = libs_.back();
    EXPECT_EQ(sbLibraryLink(l.image(), l.size(), (SbLibrary *)(void *)lib.data(), (u32)lib.size()), 1);
    EXPECT_EQ(sbStartImage(l.image()), 1);
    sbRun(&sbThreadTableGet()[0]);
    return *l.global(0);
  }
  s32 step(s32 frame, u16 pressed = 0) {
    // A press is also a held button for that frame. A test that needs the two to differ has to
    // fill PadData itself and call stFrm directly.
    PadData[0].pressed = pressed;
    PadData[0].buttons = pressed;
    fadeClear();  // the start's fade-in would hold the pause guard
    zt::StdoutCapture quiet;
    zt::StderrCapture quiet2;
    return call("stFrm", {frame});
  }
  CfeActorRec *actor() {
    CfeActorRec *r = cfe_actor_add();
    r->pAct = ZorvActorAlloc();
    return r;
  }
  std::deque<std::vector<uint8_t>> libs_;
};

s32 blocksInUse() {
  s32 n = 0;
  // Counting starts at 1, so block 0 is left out of the total. An entry needs both an address and
  // an owner other than the free one to count.
  for (s32 i = 1; i < GAME_RES_BLOCKS; ++i) n += gameResBlockTable[i].address != 0 && gameResBlockTable[i].owner != GAME_RES_OWNER_FREE;
  return n;
}

TEST_F(CfeNatives, InitTakesTheFieldAndDestroyGivesItAndTheArenaBack) {
  EXPECT_EQ(gameWork.flags & (GAME_FLAG_CUTSCENE | GAME_FLAG_NO_FADE_IN), GAME_FLAG_CUTSCENE | GAME_FLAG_NO_FADE_IN);
  EXPECT_GT(blocksInUse(), 0);  // the key pool
  // Adds the caption block to the key pool, so that destroy has two kinds of allocation to return.
  EXPECT_EQ(call("allocMes", {2}), 1);
  EXPECT_NE(cfe_messages_block(), nullptr);
  {
    zt::StdoutCapture quiet;
    zt::StderrCapture quiet2;
    EXPECT_EQ(call("destroy", {}), 1);
  }
  EXPECT_EQ(gameWork.flags & (GAME_FLAG_CUTSCENE | GAME_FLAG_NO_FADE_IN), 0u);
  // Zero blocks, and not merely fewer, shows that destroy returned everything init and allocMes
  // had taken.
  EXPECT_EQ(blocksInUse(), 0);
  EXPECT_EQ(cfe_messages_block(), nullptr);
}

TEST_F(CfeNatives, StartNeverTogglesInTheFirstThirtyFramesThenTogglesEachPress) {
  // START is pressed in every frame from 0 to 30 inclusive, and each step must simply answer the
  // next frame. Frame 31 is the first one past the guard.
  for (s32 f = 0; f <= 30; ++f) {
    EXPECT_EQ(step(f, 0x0800), f + 1) << f;
    EXPECT_EQ(cfePaused, 0) << f;
  }
  EXPECT_EQ(step(31, 0x0800), 31) << "paused: the frame holds";
  EXPECT_EQ(cfePaused, 1);
  EXPECT_EQ(step(31, 0x0800), 32) << "the next press ends the pause at once";
  EXPECT_EQ(cfePaused, 0);
  // A later start frame moves the guard with it.
  cfeRangeSetMin(100);
  // The guard counts from the start of the range: 130 is exactly 100 + 30, so the press is still
  // ignored.
  EXPECT_EQ(step(130, 0x0800), 131);
  EXPECT_EQ(cfePaused, 0);
}

TEST_F(CfeNatives, SkipIsRefusedForTwoFramesAfterAToggle) {
  // Pauses on frame 40; the skip below works only while paused, and the toggle starts a short
  // delay.
  step(40, 0x0800);
  ASSERT_EQ(cfePaused, 1);
  EXPECT_EQ(step(40, 0x0010), 40) << "the frame after the toggle: refused";
  EXPECT_EQ(step(40, 0x0010), 40 + CFE_SKIP_FRAMES) << "two frames on: skipped";
  EXPECT_EQ(PadData[0].pressed & 0x0010, 0) << "the press is consumed";
  // Not paused, TRIANGLE does nothing.
  cfePaused = 0;
  // Clears the delay as well as the pause, so that the refusal below can come only from not being
  // paused.
  cfeStartDelay = 0;
  EXPECT_EQ(step(41, 0x0010), 42);
}

TEST_F(CfeNatives, SoftResetAsksForTheTitle) {
  step(50, 0x010F);
  EXPECT_EQ(gameWork.flags & GAME_FLAG_TO_TITLE, 0u) << "held without START";
  // The combination is held while START alone is newly pressed. step() cannot express that, as it
  // makes both fields equal.
  PadData[0].buttons = 0x010F;
  PadData[0].pressed = 0x0800;
  zt::StdoutCapture quiet;
  call("stFrm", {10});
  EXPECT_NE(gameWork.flags & GAME_FLAG_TO_TITLE, 0u);
}

// A caption shows from its first frame up to but not including its last. The '@' in front shows it
// even with subtitles off, and the others need the setting, which is read from SaveData.language.
TEST_F(CfeNatives, CaptionsShowBySubtitleSettingAndRowByTheirNewlines) {
  ASSERT_EQ(call("allocMes", {5}), 1);
  zt::StderrCapture quiet;
  ASSERT_EQ(call("setMes", {"@always", 10, 20}), 1);
  ASSERT_EQ(call("setMes", {"only with subtitles", 10, 20}), 1);
  ASSERT_EQ(call("setMes", {"one\\ntwo\\nthree", 15, 20}), 1);
  ASSERT_EQ(call("setMes", {"late", 20, 30}), 1);
  ASSERT_EQ(call("setMes", {"one\\nrow", 25, 30}), 1);
  struct Case {
    u8 subtitles;
    s32 frame;
    std::vector<s32> rows;  // the y of every caption printed, in order
  };
  // At frame 15 three captions overlap, and the one with two newlines moves up from 370 to 348.
  // The caption with a single newline, at frame 25, stays at 370. Frames 9 and 30 lie just outside
  // the ranges.
  static const Case cases[] = {
      {0, 10, {370}},       {2, 10, {370, 370}},       {2, 15, {370, 370, 348}},
      {2, 20, {370}},       {0, 9, {}},                {2, 30, {}},
      {2, 25, {370, 370}},
  };
  for (const Case &c : cases) {
    SaveData.language = c.subtitles;
    printed.clear();
    step(c.frame);
    std::vector<s32> rows;
    for (const Printed &p : printed) rows.push_back(p.y);
    EXPECT_EQ(rows, c.rows) << "subtitles " << (int)c.subtitles << " frame " << c.frame;
  }
  SaveData.language = 0;
  printed.clear();
  step(10);
  ASSERT_EQ(printed.size(), 1u);
  // The '@' has been replaced by a space, and the layout's position code 0x01 follows it.
  EXPECT_EQ(printed[0].text.substr(0, 2), std::string(" \x01"));
  EXPECT_NE(printed[0].text.find("always"), std::string::npos);
}

TEST_F(CfeNatives, UnescapingKeepsEveryCharacterAndNeverSkipsTheEnd) {
  struct Case {
    const char *in, *out;
  };
  // A backslash is dropped and the character after it kept, except that n becomes a newline. In
  // the fourth row the first backslash escapes the second, so the n stays a plain letter.
  static const Case cases[] = {
      {"a\\nb", "a\nb"}, {"a\\qb", "aqb"}, {"ab\\", "ab"}, {"\\\\n", "\\n"}, {"", ""}, {"\\n\\n", "\n\n"},
  };
  for (const Case &c : cases) {
    char out[16];
    memset(out, 'z', sizeof out);
    cfeMesUnescape(out, c.in, sizeof out);
    EXPECT_STREQ(out, c.out) << c.in;
  }
  // A backslash at the end ends the text: nothing past it is read or written.
  const char endsInBackslash[] = {'a', 'b', '\\', 0, 'X', 'Y', 0};
  // Stepping two characters at the backslash would jump over the terminator and copy X and Y. The
  // correct result fills three bytes, 'a', 'b' and the terminator, and leaves the fourth as 'z'.
  char out[8];
  memset(out, 'z', sizeof out);
  cfeMesUnescape(out, endsInBackslash, sizeof out);
  EXPECT_STREQ(out, "ab");
  EXPECT_EQ(out[3], 'z');
  char small[4];
  cfeMesUnescape(small, "abcdef", sizeof small);
  EXPECT_STREQ(small, "abc");
}

TEST_F(CfeNatives, LayoutCentresEveryLineOnTheMiddle) {
  // Needs room to spare, because the layout works in place and puts two extra bytes in front of
  // each line.
  char text[CFE_MESSAGE_TEXT_BYTES] = {};
  strcpy(text, "@Hi\nthere");
  cfeMesLayoutText(text);
  ASSERT_EQ(text[0], ' ');
  ASSERT_EQ(text[1], 0x01);
  const char *second = strchr(text, '\n');
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(second[1], 0x01) << "only the first line is led by the space";
  EXPECT_EQ(std::string((const char *)text + 3, second + 1), "Hi\n");
  EXPECT_STREQ(second + 3, "there");
  // Each x is (width / 2) XOR 0xFF: a wider line starts further left.
  const u8 narrow = (u8)text[2], wide = (u8)second[2];
  EXPECT_LT(wide, narrow);
  char one[] = "there";
  const s32 width = zglFontGetStringWidth(one);
  EXPECT_EQ(wide, (u8)(((width / 2) ^ 0xFF) & 0xFF));
}

TEST_F(CfeNatives, SetMesWithFourArgumentsDoesNothingAndLongTextsAreCut) {
  // Two records are allocated although one is filled, so the second can show whether the long
  // caption spilled over.
  ASSERT_EQ(call("allocMes", {2}), 1);
  zt::StderrCapture cap;
  EXPECT_EQ(call("setMes", {"four", 1, 2, "voice"}), 1);
  EXPECT_EQ(cfe_message_count(), 0);
  const std::string huge(1500, 'w'), voice(100, 'v');
  EXPECT_EQ(call("setMes", {huge.c_str(), 0, 9, voice.c_str(), 1}), 1);
  ASSERT_EQ(cfe_message_count(), 1);
  const CfeMessageRec *m = cfe_message_at(0);
  // strnlen returns the full field size when there is no terminator, so a smaller result shows the
  // cut text is still closed.
  EXPECT_LT(strnlen(m->text, sizeof m->text), sizeof m->text);
  EXPECT_EQ(strlen(m->voiceName), 63u);
  EXPECT_EQ(m->voiceSlot, 1);
  const CfeMessageRec *next = cfe_messages_block() + 1;
  const CfeMessageRec zero = {};
  EXPECT_EQ(memcmp(next, &zero, sizeof zero), 0) << "nothing written past the record";
  const std::string name(200, 'm');
  EXPECT_EQ(call("ldMnt", {name.c_str()}), -1);  // no such file: no monitor
  EXPECT_EQ(cfe_monitor_count(), 0);
  const std::string said = cap.take();
  EXPECT_NE(said.find("caption longer than 1023 bytes is cut"), std::string::npos) << said;
  EXPECT_NE(said.find("monitor file name longer than 63 bytes is cut"), std::string::npos) << said;
}

TEST_F(CfeNatives, KeysLandOnTheirChannelAsFixedPointWithAngleChannelsUnwrapped) {
  CfeActorRec *r = actor();
  // Values carry 8 fractional bits: 384 / 256 = 1.5. The arguments are actor, channel, frame,
  // interpolation and value.
  EXPECT_EQ(call("stKyAt", {0, 0, 10, 0, 384}), 1);
  EXPECT_FLOAT_EQ(cfeTrackSample(r->body[0], 10), 1.5f);
  EXPECT_EQ(call("stKyAt", {0, 4, 0, 1, 768}), 1);   // 3.0 rad
  EXPECT_EQ(call("stKyAt", {0, 4, 10, 1, -768}), 1);  // -3.0 rad: unwrapped
  // Going from 3.0 to -3.0 would turn nearly a full circle. Adding 2 pi stores 3.283 instead,
  // which is only 0.283 away.
  EXPECT_NEAR(cfeTrackSampleStep(r->body[4], 10), -3.0f + 6.2831855f, 0.01f);
  EXPECT_TRUE(r->body[4]->next->flags & CFE_KEY_LINEAR);
  EXPECT_EQ(call("stKyCm", {4, 0, 3, 256}), 1);
  // The camera native takes no record number, so its first argument is already the channel.
  // Interpolation 3 sets the flat-in flag here, as 1 set the linear flag above.
  EXPECT_TRUE(cfe_camera()->tracks[4]->flags & CFE_KEY_FLAT_IN);
  EXPECT_EQ(call("stKySnd", {0, 1, 5, 0, 2560}), 1);
  EXPECT_FLOAT_EQ(cfeTrackSampleStep(cfe_sound_at(0)->tracks[1], 5), 10.0f);
}

TEST_F(CfeNatives, BadRecordsAndChannelsDoNothingAndAnswerMinusOne) {
  CfeActorRec *r = actor();
  // Two parts in a row let the test see whether sub-channel 1 of part 0 would land on part 1.
  CfePartKey keys[2] = {};
  r->partKeys = keys;
  r->partKeyCount = 2;
  struct Case {
    const char *name;
    std::vector<Arg> args;
  };
  // Each row breaks one rule, such as an index one past its table or a record that was not added.
  // Only one actor exists here, and no effect, map or monitor.
  const Case cases[] = {
      {"stKyAt", {1, 0, 0, 0, 256}},        {"stKyAt", {0, 25, 0, 0, 256}},      {"stKyAt", {-1, 0, 0, 0, 256}},
      {"stKyAtHd", {0, 4, 0, 0, 256}},      {"stKyAtPrts", {0, 2, 0, 0, 0, 256}}, {"stKyAtPrts", {0, 0, 1, 0, 0, 256}},
      {"stKyCm", {10, 0, 0, 256}},          {"stKyEf", {0, 0, 0, 0, 256}},       {"stKyLgt", {4, 6, 0, 0, 256}},
      {"stKyLgt", {0, 9, 0, 0, 256}},       {"stKyMp", {0, 0, 0, 0, 256}},       {"stKyMp", {0, 0, 0, 0, 0, 256}},
      {"stKyFog", {8, 0, 0, 256}},          {"stKyMnt", {0, 0, 0, 0, 256}},      {"stKyScrEff", {3, 0, 0, 0, 256}},
      {"stKySnd", {16, 0, 0, 0, 256}},      {"stKySnd", {0, 2, 0, 0, 256}},      {"ldMt", {3, 0, "m.zap"}},
      {"ldMt", {0, 4, "m.zap"}},            {"ldMpDev", {0, "c.bin"}},
  };
  zt::StderrCapture quiet;
  const s32 before = cfeNodePoolCountInUse();
  for (const Case &c : cases) EXPECT_EQ(call(c.name, c.args), -1) << c.name;
  EXPECT_EQ(cfeNodePoolCountInUse(), before) << "no key was set";
  EXPECT_EQ(keys[0].track, nullptr);
  EXPECT_EQ(keys[1].track, nullptr) << "a sub-channel never reaches the next part";
  // The same native with a valid part succeeds, which shows that the rows above were refused for
  // their arguments and not for the setup.
  EXPECT_EQ(call("stKyAtPrts", {0, 1, 0, 0, 0, 256}), 1);
  EXPECT_NE(keys[1].track, nullptr);
}

// Exactly six arguments mean map, part, channel, frame, interpolation and value. Any other count
// is read as map, channel, frame, interpolation and value, with extras ignored, so channel 3 is
// keyed at frame 7 in the first call.
TEST_F(CfeNatives, MapKeysTakeTheLevelFormForAnyCountButSix) {
  CfeMapRec *map = cfe_map_add();
  CfePartRec parts[2] = {};
  map->parts = parts;
  map->partCount = 2;
  EXPECT_EQ(call("stKyMp", {0, 3, 7, 0, 256, 9, 9}), 1);
  EXPECT_NE(map->tracks[CFE_MAP_HIDDEN], nullptr) << "seven arguments: the first five";
  EXPECT_EQ(map->tracks[CFE_MAP_HIDDEN]->frame, 7);
  EXPECT_EQ(call("stKyMp", {0, 1, 4, 7, 0, 256}), 1);
  EXPECT_NE(parts[1].tracks[4], nullptr);
  // Both refusals concern the channel: 9 is outside a part's tracks in the long form, and 5 is
  // outside the map's own tracks in the short one.
  EXPECT_EQ(call("stKyMp", {0, 1, 9, 7, 0, 256}), -1);
  EXPECT_EQ(call("stKyMp", {0, 5, 7, 0, 256}), -1);
}

TEST_F(CfeNatives, CollisionNamesStayInTheirFolder) {
  CfeMapRec *map = cfe_map_add();
  // Only its address is used, as a mark: a refused name must leave the map's collision pointer on
  // it, while an accepted name replaces it. The mark is set again for each row.
  int sentinel;
  struct Case {
    const char *name;
    s32 answer;
    bool kept;
  };
  static const Case cases[] = {
      {"../../save.bin", -1, true}, {"a/../../b", -1, true}, {"/etc/x", -1, true}, {"\\x", -1, true},
      {"c:x", -1, true},            {"lamp.bin", 1, false},  {nullptr, 1, false},
  };
  // The row with a null name stands for this one, as the static table cannot refer to a local
  // string.
  const std::string longName(200, 'n');
  zt::StderrCapture cap;
  for (const Case &c : cases) {
    map->collision = &sentinel;
    EXPECT_EQ(call("ldMpDev", {0, c.name ? c.name : longName.c_str()}), c.answer) << (c.name ? c.name : "long");
    EXPECT_EQ(map->collision == &sentinel, c.kept) << (c.name ? c.name : "long");
  }
  const std::string said = cap.take();
  EXPECT_NE(said.find("leaves its folder: refused"), std::string::npos) << said;
  EXPECT_NE(said.find("collision path longer than 63 bytes is cut"), std::string::npos) << said;
}

TEST_F(CfeNatives, WrongCountsAreReportedWithTheCountExpected) {
  CfeActorRec *r = actor();
  zt::StdoutCapture cap;
  zt::StderrCapture quiet;
  call("stKyAt", {0, 0, 3, 0, 256, 1});
  // The message goes through stdio's buffer, so it must be flushed before the capture is read.
  fflush(stdout);
  EXPECT_NE(cap.take().find("VM_PLUGIN_CNT_GET() == 5"), std::string::npos);
  // The sixth argument is reported but dropped, and the first five still set their key.
  EXPECT_NE(r->body[0], nullptr) << "the native goes on";
}

TEST_F(CfeNatives, ScreenSlotsBecomeRequestsWithTheirDepth) {
  CfeScreenSlot *s = cfe_screen_slot_at(1);
  s->kind = 34;
  s->value = 0.5f;
  s->parameter = 9;
  cfe_screen_slot_at(0)->kind = 5;
  cfe_screen_slot_at(0)->value = 0.25f;
  step(3);
  const ScreenEffectRequest *r = screen_effect_last_request(1);
  EXPECT_EQ(r->kind, 26);
  // Kind 34 becomes request kind 26 and has its depth scaled by a further 0.03: half of 16777215
  // times 0.03 is 251658 after truncation. Slot 0 takes the plain path, where 0.25 gives 4194303
  // and the kind is unchanged.
  EXPECT_EQ(r->depth, (u32)(16777215.0f * 0.5f * 0.03f));
  EXPECT_EQ(r->parameter, 9);
  EXPECT_EQ(screen_effect_last_request(0)->kind, 5);
  EXPECT_EQ(screen_effect_last_request(0)->depth, (u32)(0.25f * 16777215.0f));
}

}  // namespace
