// The sample and debug owners in both registration sets: the pad's three
// words by mode, the debug native's answer, and the owners each set has.
#include "game2/script/battle_natives.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game2/engine/pad.h"
#include "game2/script/sb_fixture.h"

namespace {

class SampNatives : public zt::SbMachine {
 protected:
  // The native called with plain arguments; its answer.
  s32 call(const char *owner, const char *name, const std::vector<s32> &args) {
    sbInit();
    runtimeInitState();
    std::string src = std::string(".import f ") + owner + " " + name + "\n.globals 1\n";
    for (s32 a : args) src += " push " + std::to_string(a) + "\n push 1\n";
    src += " push " + std::to_string(args.size()) + "\n native f\n push 0\n stg\n yield\n";
    zt::SbLoaded &l = linked(src);
    EXPECT_EQ(sbStartImage(l.image()), 1);
    sbRun(&sbThreadTableGet()[0]);
    return *l.global(0);
  }
  std::set<std::string> owners() {
    std::set<std::string> o;
    for (s32 i = 0; i < sb_native_owner_count(); ++i) o.insert(sb_native_owner(i)->name);
    return o;
  }
};

TEST_F(SampNatives, PadReadGivesTheWordOfItsMode) {
  PadData[0].buttons = 0x0020;
  PadData[0].pressed = 0x1000;
  PadData[0].repeat = 0x4000;
  struct Case {
    std::vector<s32> args;
    s32 word;
  } cases[] = {{{0}, 0x0020}, {{1}, 0x1000}, {{2}, 0x4000}, {{3}, 0x0020}, {{-1}, 0x0020}, {{}, 0x0020}};
  for (const Case &c : cases) EXPECT_EQ(call("samp", "padRead", c.args), c.word) << (c.args.empty() ? -99 : c.args[0]);
  PadData[0] = PadPort{};
}

TEST_F(SampNatives, DebugPutAnswersOne) {
  EXPECT_EQ(call("deb", "put", {}), 1);
  EXPECT_EQ(call("deb", "put", {4, 5}), 1);
}

TEST_F(SampNatives, BothSetsHaveTheirOwners) {
  sbInit();
  scriptRegisterModules();
  const std::set<std::string> field = owners();
  for (const char *o : {"samp", "deb", "runtime", "math", "camera"}) EXPECT_EQ(field.count(o), 1u) << o;
  EXPECT_GE(sbFindNative("samp", "padRead"), 0);
  EXPECT_GE(sbFindNative("samp", "fontPut"), 0);
  EXPECT_GE(sbFindNative("deb", "put"), 0);
  runtimeInit();
  EXPECT_EQ(owners(), (std::set<std::string>{"samp", "deb", "bat", "math", "camera"}));
  EXPECT_GE(sbFindNative("samp", "padRead"), 0);
  EXPECT_GE(sbFindNative("math", "sin"), 0);
  EXPECT_EQ(sbFindNative("runtime", "jumpCF"), -1) << "the battle set has no runtime owner";
}

}  // namespace
