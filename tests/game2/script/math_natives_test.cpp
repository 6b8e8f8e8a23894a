/*
 * Checks the "math" natives by running them from small scripts and reading the answer back from
 * global 0. The fixture registers the natives on set-up, but sbInit starts the machine afresh, so
 * tests that loop over several calls repeat sbInit and the registration before each one. Fixed
 * results, the bounds of random and the error for a wrong argument count are covered.
 */
#include "game2/script/math_natives.h"

#include <gtest/gtest.h>

#include "game2/script/sb_fixture.h"
#include "support/capture.h"

namespace {

using zt::SbLoaded;

class SbMath : public zt::SbMachine {
 protected:
  // The native called from a script with these arguments (tag 1 each);
  // its result from global 0.
  s32 call(const char *name, std::vector<s32> args, SbThread **thread = nullptr) {
    std::string src = std::string(".import f math ") + name + "\n.globals 1\n";
    for (s32 a : args) src += " push " + std::to_string(a) + "\n push 1\n";
    src += " push " + std::to_string(args.size()) + "\n native f\n push 0\n stg\n yield\n";
    SbLoaded &l = linked(src);
    EXPECT_EQ(sbStartImage(l.image()), 1);
    SbThread *t = &sbThreadTableGet()[0];
    sbRun(t);
    if (thread) *thread = t;
    return *l.global(0);
  }
  void SetUp() override {
    zt::SbMachine::SetUp();
    mathRegisterNatives();
  }
};

TEST_F(SbMath, Results) {
  // Angles are hundredths of a degree and results are scaled by 10000, so sin of 9000 is 10000.
  // The arctangent takes y and then x in radians, cut to a whole number: pi / 2 gives 15707. With
  // its bounds reversed, random answers the first.
  struct Case {
    const char *name;
    std::vector<s32> args;
    s32 want;
  } cases[] = {
      {"sin", {9000}, 10000},  {"cos", {18000}, -10000}, {"atan", {100, 0}, 15707}, {"sin", {0}, 0},
      {"cos", {0}, 10000},      {"atan", {-100, 0}, -15707}, {"atan", {0, -100}, 31415},
      {"random", {3, 3}, 3},   {"random", {5, 2}, 5},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name + std::string(" ") + std::to_string(c.args[0]));
    sbInit();
    mathRegisterNatives();
    EXPECT_EQ(call(c.name, c.args), c.want);
  }
}

TEST_F(SbMath, RandomStaysInItsRange) {
  bool low = false, high = false;
  for (int i = 0; i < 200; ++i) {
    sbInit();
    mathRegisterNatives();
    const s32 v = call("random", {-2, 2});
    ASSERT_GE(v, -2);
    ASSERT_LE(v, 2);
    low |= v == -2;
    high |= v == 2;
  }
  // Both ends must turn up, which shows the range includes them; 200 draws over five values make a
  // miss very unlikely.
  EXPECT_TRUE(low && high);
}

// A wrong argument count raises key 2, answers 0, and the thread ends.
TEST_F(SbMath, WrongCountRaisesKeyTwo) {
  for (const char *name : {"sin", "cos", "atan", "random"}) {
    SCOPED_TRACE(name);
    sbInit();
    mathRegisterNatives();
    zt::StderrCapture cap;
    SbThread *t;
    EXPECT_EQ(call(name, {1, 2, 3}, &t), 0);
    EXPECT_EQ(zt::times_said(cap.take(), "key 2 (a native's arguments) raised with no slot"), 1u);
    // An ended thread has no image.
    EXPECT_FALSE(t->image);
  }
}

}  // namespace
