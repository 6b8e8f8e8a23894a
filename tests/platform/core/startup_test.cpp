// The start-up of zorvanel1 as a user sees it: the disc-piece check, first
// log line, quit signals (ended by the window code), the timed dump. Runs that are not about the disc
// pieces skip them (ZORV_PC_NO_RETAIL_FILL). The game's control thread logs
// "control: boot sound bank at ..." on its first turn.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <regex>
#include <string>

#include "platform/core/core.h"
#include "support/game_disc.h"
#include "support/iso.h"
#include "support/capture.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {


// With ZORV_PC_TIMING_LOG=1: the milliseconds stamped on the first log line
// that holds `what`, or -1; and the log with its stamps taken out.
long long stamp_of(const std::string &err, const std::string &what) {
  const size_t at = err.find(what);
  if (at == std::string::npos) return -1;
  const size_t line = err.rfind('\n', at) == std::string::npos ? 0 : err.rfind('\n', at) + 1;
  if (err.compare(line, 6, "[pc] @") != 0) return -1;
  return strtoll(err.c_str() + line + 6, nullptr, 10);
}
std::string unstamped(const std::string &err) {
  return std::regex_replace(err, std::regex("\\[pc\\] @[0-9]+/[0-9]+ "), "[pc] ");
}

struct QuitCase {
  int sig;
  int code;
};

TEST(Startup, FirstLineOnceThenQuitSignalsGive128PlusSignal) {
  static const QuitCase cases[] = {{SIGTERM, 143}, {SIGINT, 130}, {SIGHUP, 129}};
  for (const auto &c : cases) {
    zt::RunOptions o;
    o.env = {{"ZORV_PC_NO_RETAIL_FILL", "1"}};
    o.signals = {{"control: boot sound bank at ", 0, c.sig}};
    auto r = zt::run(zt::program("zorvanel1"), o);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, c.code) << r.err;
    EXPECT_EQ(zt::occurrences(r.err, std::string("[pc] ") + pc_first_log_line() + "\n"), 1u) << r.err;
    // The window code ends the program at its next presentation.
    EXPECT_EQ(zt::occurrences(r.err, "[pc] signal " + std::to_string(c.sig) + ": closing the window\n"), 1u) << r.err;
  }
}

TEST(Startup, EveryWindowIncludingTheScriptPackWindowMapsWithoutAFailureLine) {
  zt::RunOptions o;
  o.env = {{"ZORV_PC_NO_RETAIL_FILL", "1"}};
  o.signals = {{"control: boot sound bank at ", 0, SIGTERM}};
  auto r = zt::run(zt::program("zorvanel1"), o);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, 143) << r.err;
  EXPECT_EQ(r.err.find("cannot map"), std::string::npos) << r.err;
}

TEST(Startup, TimedDumpEndsWithCodeFour) {
  zt::RunOptions o;
  // Well after the start-up, so the game's threads are all made.
  o.env = {{"ZORV_PC_DUMP_AFTER", "8"}, {"ZORV_PC_NO_RETAIL_FILL", "1"}, {"ZORV_PC_TIMING_LOG", "1"}};
  o.timeout_ms = 30000;
  auto r = zt::run(zt::program("zorvanel1"), o);
  EXPECT_EQ(r.exit_code, PC_EXIT_DUMP) << r.err;
  const std::string log = unstamped(r.err);
  EXPECT_NE(log.find("[pc] scheduler: state dump\n"), std::string::npos) << r.err;
  // By the program's own stamps, the dump came no sooner than asked.
  const long long first = stamp_of(r.err, pc_first_log_line()), dump = stamp_of(r.err, "scheduler: state dump\n");
  ASSERT_GE(first, 0) << r.err;
  ASSERT_GE(dump, 0) << r.err;
  EXPECT_GE(dump - first, 7900) << r.err;
  // The kernel is up: EE thread 1 (priority 127) rotates the four game
  // threads (render 9, CD control 10, studio 12, control 11), made after the
  // sound client's two threads (priority 6).
  EXPECT_NE(log.find("[pc]   thread  1 prio 127 "), std::string::npos) << r.err;
  for (const char *game_thread : {"[pc]   thread  2 prio  6 ", "[pc]   thread  3 prio  6 ", "[pc]   thread  4 prio  9 ",
                                  "[pc]   thread  5 prio 10 ", "[pc]   thread  6 prio 12 ", "[pc]   thread  7 prio 11 "})
    EXPECT_NE(log.find(game_thread), std::string::npos) << game_thread << "\n" << r.err;
  EXPECT_NE(log.find("[pc] backtrace: 0x"), std::string::npos) << r.err;
}

TEST(Startup, TimedDumpIgnoresValuesThatAreNotAPositiveNumber) {
  for (const char *v : {"0", "-3", "soon"}) {
    zt::RunOptions o;
    o.env = {{"ZORV_PC_DUMP_AFTER", v}, {"ZORV_PC_NO_RETAIL_FILL", "1"}};
    o.signals = {{"control: boot sound bank at ", 1500, SIGTERM}};
    auto r = zt::run(zt::program("zorvanel1"), o);
    EXPECT_EQ(r.exit_code, 143) << v << "\n" << r.err;
    EXPECT_EQ(r.err.find("backtrace"), std::string::npos) << v;
  }
}

TEST(Startup, WithoutADiscImageThreeLinesAndCodeThreeBeforeTheFirstLine) {
  zt::RunOptions o;
  o.cwd = zt::temp_dir("nodisc");  // no game/disc.iso there either
  auto r = zt::run(zt::program("zorvanel1"), o);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, PC_EXIT_FATAL) << r.err;
  EXPECT_NE(r.err.find("zorvanel: cannot open the disc image\n"
                       "  (disc image: none: set ZORV_ISO)\n"
                       "  This build reads parts of the game program from your own NTSC-U disc image.\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find(pc_first_log_line()), std::string::npos) << r.err;
}

// A disc image that cannot be one ends the start at once with its reason;
// a FIFO is never opened for reading (that waits for a writer).
TEST(Startup, ImagesThatAreNoDiscEndAtOnceWithTheirReason) {
  std::string dir = zt::temp_dir("nodiscs");
  ASSERT_TRUE(zt::write_file(dir + "/empty.iso", ""));
  ASSERT_EQ(mkfifo((dir + "/fifo.iso").c_str(), 0600), 0);
  struct Case {
    std::string image, message;
  };
  const Case cases[] = {
      {dir + "/fifo.iso", "the disc image is a FIFO, not a file or a block device"},
      {dir, "the disc image is a folder, not a file"},
      {dir + "/empty.iso", "the disc image is empty"},
      {dir + "/missing.iso", "cannot open the disc image (No such file or directory)"},
  };
  for (const Case &c : cases) {
    zt::RunOptions o;
    o.cwd = dir;  // no game/disc.iso to fall back on
    o.env = {{"ZORV_ISO", c.image}};
    auto r = zt::run(zt::program("zorvanel1"), o);
    EXPECT_FALSE(r.timed_out) << c.image;
    EXPECT_EQ(r.exit_code, PC_EXIT_FATAL) << c.image << "\n" << r.err;
    EXPECT_NE(r.err.find("zorvanel: " + c.message + "\n  (disc image: " + c.image + ")\n"), std::string::npos)
        << r.err;
  }
}

// A first image that is no disc gives way to the second, which is named
// and used; the first is named with its reason.
TEST(Startup, AnImageThatIsNoDiscGivesWayToTheNextOne) {
  zt::GameDisc disc;
  disc.boot_data = zt::game1_boot_stand_in();
  const std::string image = zt::game_disc_image(disc);
  ASSERT_FALSE(image.empty());
  const std::string dir = zt::temp_dir("notadisc");
  zt::RunOptions o;
  o.cwd = dir;
  o.env = {{"ZORV_ISO", dir}, {"ZORV_ISO2", image}};
  o.signals = {{"control: boot sound bank at ", 0, SIGTERM}};
  auto r = zt::run(zt::program("zorvanel1"), o);
  EXPECT_EQ(r.exit_code, 143) << r.err;
  EXPECT_NE(r.err.find("[pc] disc pieces: skipped " + dir + " (ZORV_ISO): the disc image is a folder, not a file\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("[pc] disc pieces: 18 of 18 read from " + image + " unverified"), std::string::npos) << r.err;
}

// Every number of the environment out of its range is said at start-up,
// before the control thread's first line, the text speed among them.
TEST(Startup, NumbersOutOfRangeAreSaidBeforeTheGameStarts) {
  struct Case {
    const char *name, *value, *said;
  };
  static const Case cases[] = {
      {"ZORV_PC_TEXT_SPEED", "40", "[pc] env: ZORV_PC_TEXT_SPEED=40 is out of range (1 to 16): taken as 16\n"},
      {"ZORV_PC_TEXT_SPEED", "0", "[pc] env: ZORV_PC_TEXT_SPEED=0 is out of range (1 to 16): taken as 1\n"},
  };
  for (const Case &c : cases) {
    zt::RunOptions o;
    o.env = {{"ZORV_PC_NO_RETAIL_FILL", "1"}, {c.name, c.value}};
    o.signals = {{"control: boot sound bank at ", 0, SIGTERM}};
    auto r = zt::run(zt::program("zorvanel1"), o);
    EXPECT_EQ(r.exit_code, 143) << r.err;
    const size_t said = r.err.find(c.said);
    ASSERT_NE(said, std::string::npos) << c.name << "=" << c.value << "\n" << r.err;
    EXPECT_LT(said, r.err.find("control: boot sound bank at ")) << r.err;
    EXPECT_EQ(zt::occurrences(r.err, c.said), 1u) << r.err;
  }
}

TEST(Startup, DiscPiecesComeFromTheBootFileBeforeTheFirstLine) {
  zt::GameDisc disc;
  disc.boot_data = zt::game1_boot_stand_in();
  std::string image = zt::game_disc_image(disc);
  ASSERT_FALSE(image.empty());
  zt::RunOptions o;
  o.env = {{"ZORV_ISO", image}};
  o.signals = {{"control: boot sound bank at ", 0, SIGTERM}};
  auto r = zt::run(zt::program("zorvanel1"), o);
  EXPECT_EQ(r.exit_code, 143) << r.err;
  std::string note = "[pc] disc pieces: 18 of 18 read from " + image +
                     " unverified (their digests are not known in this build)\n";
  EXPECT_EQ(zt::occurrences(r.err, note), 1u) << r.err;
  size_t first = r.err.find(pc_first_log_line());
  ASSERT_NE(first, std::string::npos) << r.err;
  EXPECT_LT(r.err.find(note), first);
}

TEST(Startup, DiscWithoutTheBootFileEndsWithCodeThree) {
  std::string image = zt::iso_image({{"SYSTEM.CNF", "BOOT2 = cdrom0:\\OTHER.ELF;1\r\n", ""}});
  ASSERT_FALSE(image.empty());
  zt::RunOptions o;
  o.env = {{"ZORV_ISO", image}};
  auto r = zt::run(zt::program("zorvanel1"), o);
  EXPECT_EQ(r.exit_code, PC_EXIT_FATAL) << r.err;
  EXPECT_NE(r.err.find("zorvanel: SLUS_971.03 is missing from the disc image (wrong game or disc?)\n"
                       "  (disc image: " + image + ")\n"),
            std::string::npos)
      << r.err;
}

// The second game's disc is named as such, not taken for a release of the
// first game's boot file.
TEST(Startup, TheSecondGamesDiscIsNamedAndEndsWithCodeThree) {
  std::string image = zt::game_disc_image(zt::game2_disc(1));
  ASSERT_FALSE(image.empty());
  zt::RunOptions o;
  o.env = {{"ZORV_ISO", image}};
  auto r = zt::run(zt::program("zorvanel1"), o);
  EXPECT_EQ(r.exit_code, PC_EXIT_FATAL) << r.err;
  EXPECT_NE(r.err.find("zorvanel: SLUS_971.03 is missing from the disc image: this is the disc of Phasel II\n"
                       "  (disc image: " + image + ")\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("too short"), std::string::npos) << r.err;
}

// Started from a terminal without a display, the game says so and what to
// do, and ends with code 1 rather than running in a window nobody sees.
TEST(Startup, WithoutADisplayTheGameSaysSoAndEndsWithCodeOne) {
  zt::RunOptions o;
  o.env = {{"ZORV_PC_NO_RETAIL_FILL", "1"}, {"ZORV_PC_HEADLESS", "0"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""},
           {"SDL_VIDEODRIVER", ""}};
  auto r = zt::run(zt::program("zorvanel1"), o);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, PC_EXIT_NO_DISPLAY) << r.err;
  EXPECT_NE(r.err.find("zorvanel: no display found (DISPLAY and WAYLAND_DISPLAY are not set)\n"
                       "  Start the game from a desktop session, or set ZORV_PC_HEADLESS=1 to run it without a window.\n"),
            std::string::npos)
      << r.err;
}

}  // namespace
