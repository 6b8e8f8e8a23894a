/*
 * Captures what the logging calls write and compares it with the expected text. The in-process
 * tests open a capture, make the calls and take the text. The LogProcess tests run the probe
 * program instead, because its settings come from the environment and its last count is written as
 * it ends. The folding tests rest on one rule: a line equal to the one before it is counted rather
 * than written, and the count comes out ahead of whatever is written next.
 */
#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <regex>
#include <thread>

#include "platform/core/core.h"
#include "support/capture.h"
#include "support/process.h"

namespace {

// A va_list can only be made inside a variadic function, so this wrapper turns plain arguments
// into one. It passes a null stream, which shows that the stream argument is not used.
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

// A line feed is added only where the text lacks one at its end. Two line feeds at the end both
// stay, so nothing is trimmed either.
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

// Of 1000 equal calls the first is written and 999 are counted. The first "next" brings that count
// out, and "last" brings out the count of the second "next", which is worded "1 time" in the
// singular.
TEST(LogFold, ALineSaidAgainAndAgainIsWrittenOnceWithItsCount) {
  zt::StderrCapture cap;
  for (int i = 0; i < 1000; ++i) pc_log("** dataUnitOrgGet: err %d", 0);
  pc_log("next");
  pc_log("next");
  pc_log("last");
  EXPECT_EQ(cap.take(),
            "[pc] ** dataUnitOrgGet: err 0\n[pc] (repeated 999 times)\n[pc] next\n[pc] (repeated 1 time)\n"
            "[pc] last\n");
}

// One watching the log of a quiet program sees it go on: a repeat a second
// after the line was last said brings its count out at once.
TEST(LogFold, ARepeatASecondLaterSaysTheCountWithoutWaitingForAnotherLine) {
  zt::StderrCapture cap;
  pc_log("field: standing still");
  // The wait has to pass one second, or the next call would only be counted and both repeats would
  // come out as one "(repeated 2 times)".
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  pc_log("field: standing still");
  pc_log("field: standing still");
  EXPECT_EQ(cap.take(), "[pc] field: standing still\n[pc] (repeated 1 time)\n[pc] (repeated 1 time)\n");
}

TEST(TimesSaid, CountsEachLineWithTheRepeatsTheLogSaysAfterIt) {
  // "[pc] one\n" is 9 characters long, so offset 9 below is the start of the first count, while 3
  // and 7 fall inside the first line.
  const std::string log = "[pc] one\n[pc] (repeated 3 times)\n[pc] (repeated 1 time)\n[pc] two\n[pc] one\n";
  // The first line and its counts give 1 + 3 + 1, and the last line adds 1.
  EXPECT_EQ(zt::times_said(log, "one"), 6u);
  EXPECT_EQ(zt::times_said(log, "two"), 1u);
  // A count without the "[pc] " prefix, as the game's own print leaves it, is taken as well: 6 +
  // 2.
  EXPECT_EQ(zt::times_said(log + "(repeated 2 times)\n", "one"), 8u);
  EXPECT_EQ(zt::times_said(log, "three"), 0u);
  // From the middle of the first line: its repeats count, the line not.
  EXPECT_EQ(zt::times_said_since(log, 7, "one"), 5u);
  EXPECT_EQ(zt::times_said_since(log, 0, "one"), 6u);
  EXPECT_EQ(zt::times_said_since(log, log.size(), "one"), 0u);
  // After the first line: its repeats are copies of it.
  EXPECT_EQ(zt::unfold_since(log, 9), "[pc] one\n[pc] one\n[pc] one\n[pc] one\n[pc] two\n[pc] one\n");
  // A line cut by the offset is dropped up to its line feed, so 3 gives the same text as 9.
  EXPECT_EQ(zt::unfold_since(log, 3), zt::unfold_since(log, 9));
  // From after a count: the later counts are still the first line's.
  const size_t counted = log.find("[pc] (repeated 1 time)");
  EXPECT_EQ(zt::unfold_since(log, counted), "[pc] one\n[pc] two\n[pc] one\n");
  EXPECT_EQ(zt::unfold(log), "[pc] one\n[pc] one\n[pc] one\n[pc] one\n[pc] one\n[pc] two\n[pc] one\n");
}

// A line is compared with the one just before it, so two lines that take turns are never folded,
// however often they come.
TEST(LogFold, InterleavedLinesAreAllKept) {
  zt::StderrCapture cap;
  std::string want;
  for (int i = 0; i < 50; ++i) {
    pc_log("a %d", 1);
    pc_log("b %d", 2);
    want += "[pc] a 1\n[pc] b 2\n";
  }
  // Lines that differ only past the first bytes, or in length, are other lines.
  pc_log("a 1 ");
  pc_log("a 12");
  want += "[pc] a 1 \n[pc] a 12\n";
  EXPECT_EQ(cap.take(), want);
}

TEST(LogFold, TheCountIsWrittenBeforeAStubNoteAndWhenFlushed) {
  u32 flag = 0;
  zt::StderrCapture cap;
  pc_log("same");
  pc_log("same");
  // The pending count must come out before the note, or the log would show the repeat after
  // something that followed it.
  pc_stub_hit("cdvd", "sceCdMmode", &flag);
  pc_log("same");  // after another line: written again
  pc_log("same");
  pc_log("same");
  // A flush also ends the run: the same line said next is written in full, not counted.
  pc_log_flush();
  pc_log("same");
  EXPECT_EQ(cap.take(),
            "[pc] same\n[pc] (repeated 1 time)\n[pc stub] cdvd: sceCdMmode\n[pc] same\n[pc] (repeated 2 times)\n"
            "[pc] same\n");
}

TEST(LogFold, TheGamesPrintIsFoldedLineByLine) {
  zt::StdoutCapture cap;
  // The game's print gets no "[pc] " prefix, and neither does its count.
  for (int i = 0; i < 30; ++i) __wrap_printf("** calcSpline: err %d points for kind %d\n", 1, 2);
  __wrap_puts("** MenuBat Open");
  __wrap_puts("** MenuBat Open");
  // A line printed in pieces is written as it comes, never folded.
  for (int i = 0; i < 3; ++i) {
    __wrap_printf("piece ");
    __wrap_printf("%d\n", 4);
  }
  // One call holding several lines is split at its line feeds, so the second "two" is folded
  // although no second call was made.
  __wrap_printf("two\ntwo\nthree\n");
  EXPECT_EQ(cap.take(),
            "** calcSpline: err 1 points for kind 2\n(repeated 29 times)\n** MenuBat Open\n(repeated 1 time)\n"
            "piece 4\npiece 4\npiece 4\ntwo\n(repeated 1 time)\nthree\n");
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
  // The flag belongs to the call site and starts at zero; the first note marks it, which silences
  // the second.
  u32 flag = 0;
  pc_trace = 0;
  {
    zt::StderrCapture cap;
    pc_stub_hit("cdvd", "sceCdMmode", &flag);
    pc_stub_hit("cdvd", "sceCdMmode", &flag);
    EXPECT_EQ(cap.take(), "[pc stub] cdvd: sceCdMmode\n");
  }
  // The flag is still marked from above, so these two notes show that tracing overrides it.
  pc_trace = 1;
  {
    zt::StderrCapture cap;
    pc_stub_hit("cdvd", "sceCdMmode", &flag);
    pc_stub_hit("cdvd", "sceCdMmode", &flag);
    EXPECT_EQ(cap.take(), "[pc stub] cdvd: sceCdMmode\n[pc stub] cdvd: sceCdMmode\n");
  }
  // The trace setting is shared by the whole process and has to be off again for the tests that
  // follow.
  pc_trace = 0;
}

TEST(Log, GameFprintfIgnoresItsStreamAndWritesStderr) {
  zt::StderrCapture cap;
  int n = call_vfprintf("chips %d\n", 12);
  // "chips 12\n" is 9 characters: the result counts what was written, with no prefix added.
  EXPECT_EQ(n, 9);
  EXPECT_EQ(cap.take(), "chips 12\n");
}

TEST(Log, StrlwrTouchesOnlyAsciiCapitals) {
  // The text is an array because it is changed in place. '@' and '[' stand next to A-Z in ASCII,
  // '`' and '{' next to a-z, which catches a range that is off by one. The bytes above 0x7F must
  // stay whatever the locale.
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
  // "10" turns the prefix on as "1" does, so the value is not compared as a whole word; "yes" and
  // "0" leave it off.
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

struct EndCase {
  const char *end;
};

// The count of a line repeated to the end is written as the program ends,
// through the platform's exit or the C library's.
TEST(LogProcess, TheLastLinesCountIsWrittenAtExit) {
  static const EndCase cases[] = {{"pc_exit"}, {"exit"}};
  for (const EndCase &c : cases) {
    zt::RunOptions o;
    // Nothing is logged after the 1000th call, so the 999 repeats can only come out on the way to
    // the exit.
    o.args = {"log-repeat", "1000", c.end};
    auto r = zt::run(zt::program("zorv_probe"), o);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "[pc] texture block at 0x00002000 is out of range: skipped\n[pc] (repeated 999 times)\n")
        << c.end;
  }
}

TEST(LogProcess, StubNoteOnceOrEveryCallWithTrace) {
  // Stepping one past each match keeps the search from finding the same note again.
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
