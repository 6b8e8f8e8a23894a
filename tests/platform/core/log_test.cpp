#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>

#include "platform/core/core.h"
#include "support/capture.h"
#include "support/process.h"

namespace {

int call_vfprintf(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  int n = pcgame_vfprintf(nullptr, fmt, ap);
  va_end(ap);
  return n;
}

TEST(Log, LineHasPrefixAndOneNewline) {
  zt::StderrCapture cap;
  pc_log("disc %s at %d", "open", 3);
  EXPECT_EQ(cap.take(), "[pc] disc open at 3\n");
}

TEST(Log, ACallersOwnLineFeedIsNotDoubled) {
  std::string big(5000, 'y');
  zt::StderrCapture cap;
  pc_log("anim: pack refused\n");
  pc_log("%s\n", big.c_str());
  pc_log("two\n\n");
  EXPECT_EQ(cap.take(), "[pc] anim: pack refused\n[pc] " + big + "\n[pc] two\n\n");
}

TEST(Log, LongLinesAreWrittenWhole) {
  std::string big(5000, 'x');
  zt::StderrCapture cap;
  pc_log("%s|end", big.c_str());
  EXPECT_EQ(cap.take(), "[pc] " + big + "|end\n");
}

TEST(Log, TrapNotes) {
  zt::StderrCapture cap;
  pc_ps2_break("battle.cpp:120");
  pc_ps2_untranslated("menu.cpp", 42);
  EXPECT_EQ(cap.take(),
            "[pc] game asm `break` (debug trap) at battle.cpp:120\n"
            "[pc] untranslated inline asm reached: menu.cpp:42\n");
}

TEST(Log, StubNotePrintedOnceUnlessTracing) {
  u32 flag = 0;
  pc_trace = 0;
  {
    zt::StderrCapture cap;
    pc_stub_hit("cdvd", "sceCdMmode", &flag);
    pc_stub_hit("cdvd", "sceCdMmode", &flag);
    EXPECT_EQ(cap.take(), "[pc stub] cdvd: sceCdMmode\n");
  }
  pc_trace = 1;
  {
    zt::StderrCapture cap;
    pc_stub_hit("cdvd", "sceCdMmode", &flag);
    pc_stub_hit("cdvd", "sceCdMmode", &flag);
    EXPECT_EQ(cap.take(), "[pc stub] cdvd: sceCdMmode\n[pc stub] cdvd: sceCdMmode\n");
  }
  pc_trace = 0;
}

TEST(Log, GameFprintfIgnoresItsStreamAndWritesStderr) {
  zt::StderrCapture cap;
  int n = call_vfprintf("chips %d\n", 12);
  EXPECT_EQ(n, 9);
  EXPECT_EQ(cap.take(), "chips 12\n");
}

TEST(Log, StrlwrTouchesOnlyAsciiCapitals) {
  char text[] = "ABC xyz 09 !@[`{ \xC4\xD6\xFF Zz";
  char *r = strlwr(text);
  EXPECT_EQ(r, text);
  EXPECT_STREQ(text, "abc xyz 09 !@[`{ \xC4\xD6\xFF zz");
}

struct TimingCase {
  const char *value;  // nullptr: unset
  bool prefixed;
};

TEST(LogProcess, TimingPrefixOnlyForOne) {
  static const TimingCase cases[] = {{nullptr, false}, {"0", false}, {"yes", false}, {"1", true}, {"10", true}};
  const std::regex with_timing(R"(^\[pc\] @[0-9]+/[0-9]+ probe line 7\n$)");
  for (const auto &c : cases) {
    zt::RunOptions o;
    o.args = {"log"};
    if (c.value) o.env = {{"ZORV_PC_TIMING_LOG", c.value}};
    auto r = zt::run(zt::program("zorv_probe"), o);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    if (c.prefixed) EXPECT_TRUE(std::regex_match(r.err, with_timing)) << r.err;
    else EXPECT_EQ(r.err, "[pc] probe line 7\n") << (c.value ? c.value : "(unset)");
  }
}

TEST(LogProcess, StubNoteOnceOrEveryCallWithTrace) {
  auto count = [](const std::string &s) {
    size_t n = 0, at = 0;
    while ((at = s.find("[pc stub] probe: sceProbeCall\n", at)) != std::string::npos) ++n, ++at;
    return n;
  };
  zt::RunOptions o;
  o.args = {"stub", "3"};
  auto quiet = zt::run(zt::program("zorv_probe"), o);
  EXPECT_EQ(count(quiet.err), 1u) << quiet.err;
  o.env = {{"ZORV_PC_TRACE", "1"}};
  auto traced = zt::run(zt::program("zorv_probe"), o);
  EXPECT_EQ(count(traced.err), 3u) << traced.err;
}

}  // namespace
