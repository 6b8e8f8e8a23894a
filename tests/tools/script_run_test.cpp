// The script runner as a user starts it: pack files, a static method, frames.
#include <gtest/gtest.h>

#include "support/process.h"
#include "support/script_rig.h"
#include "support/temp_dir.h"

namespace {

// Runs the script_run program on class packs written to a temporary directory and checks its exit
// code, output and messages. Static fields are expected on standard output, while diagnostics and
// the frame count go to standard error. Exit code 2 stands for bad options and 1 for input that
// cannot be used, such as a broken pack or a missing class or method.
TEST(ScriptRun, PrintsTheStaticFieldsAsTheHostJvmDoes) {
  zt::TempDir dir;
  ASSERT_TRUE(zt::write_file(dir / "lang.evt", zt::fixture_lang_pack()));
  ASSERT_TRUE(zt::write_file(dir / "scripts.evt", zt::fixture_classes_pack()));
  zt::RunOptions opts;
  opts.args = {dir / "lang.evt", dir / "scripts.evt", "Recursion.run"};
  const zt::RunResult r = zt::run(zt::program("script_run"), opts);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  bool ok = false;
  const std::string host = zt::read_file(zt::java_fixture_dir("host_expected.txt"), &ok);
  ASSERT_TRUE(ok);
  // The host's file may hold more than this run prints, so the output only has to be one unbroken
  // piece of it. An empty output would pass that as well; the next check rules it out.
  EXPECT_NE(host.find(r.out), std::string::npos) << r.out;
  EXPECT_EQ(r.out.rfind("Recursion.results: 610 ", 0), 0u) << r.out;
  EXPECT_NE(r.err.find("1 frame(s); the thread finished"), std::string::npos) << r.err;
}

TEST(ScriptRun, NamesNativesThatDoNotBindAndRunsFrames) {
  zt::TempDir dir;
  ASSERT_TRUE(zt::write_file(dir / "lang.evt", zt::fixture_lang_pack()));
  ASSERT_TRUE(zt::write_file(dir / "scripts.evt", zt::fixture_classes_pack()));
  zt::RunOptions opts;
  opts.args = {"--frames", "5", dir / "lang.evt", dir / "scripts.evt", "Probe.sleeper"};
  const zt::RunResult r = zt::run(zt::program("script_run"), opts);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // Unbound natives are reported by both their C name and their Java name, but they do not fail
  // the run: the exit code is still 0 and the fields are printed.
  EXPECT_NE(r.err.find("native Java_Probe_note__I of Probe.note is not bound"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("native Java_Probe_sleep__I of Probe.sleep is not bound"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("Probe.guard = null"), std::string::npos) << r.out;
}

TEST(ScriptRun, RefusesWhatIsNoPack) {
  zt::TempDir dir;
  ASSERT_TRUE(zt::write_file(dir / "junk.evt", "FL00 but nothing after"));
  zt::RunOptions opts;
  opts.args = {dir / "junk.evt", "Recursion.run"};
  const zt::RunResult r = zt::run(zt::program("script_run"), opts);
  // Not 2: the command line is well formed, only the file is bad.
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("is not a usable class pack"), std::string::npos) << r.err;
}

// Sizes the 32-bit runner cannot hold, and words that are no number, are
// refused with the usage, never an abort.
TEST(ScriptRun, RefusesHeapsAndFrameCountsOutOfBoundsWithTheUsage) {
  zt::TempDir dir;
  ASSERT_TRUE(zt::write_file(dir / "lang.evt", zt::fixture_lang_pack()));
  ASSERT_TRUE(zt::write_file(dir / "scripts.evt", zt::fixture_classes_pack()));
  // 4095 and 1073741825 are each one past a bound. 4294967296 is 2^32, which would turn into 0 if
  // cut to 32 bits, and the last frame count is too large even for 64. "0x", "12k" and " 4096"
  // catch a parser that accepts a prefix without digits, trailing letters or leading blanks.
  static const char *const refused[][2] = {
      {"--heap", "3000000000"}, {"--heap", "-1"},     {"--heap", "4294967296"}, {"--heap", "4095"},
      {"--heap", "1073741825"}, {"--heap", "0x"},     {"--heap", "12k"},        {"--heap", ""},
      {"--heap", " 4096"},      {"--frames", "-1"},   {"--frames", "x"},        {"--frames", "99999999999999999999"},
  };
  for (const auto &a : refused) {
    zt::RunOptions opts;
    opts.args = {a[0], a[1], dir / "lang.evt", dir / "scripts.evt", "Recursion.run"};
    const zt::RunResult r = zt::run(zt::program("script_run"), opts);
    // Tested apart from the exit code, so that a runner killed by a signal, as by an abort, shows
    // up as such.
    EXPECT_EQ(r.term_signal, 0) << a[0] << " " << a[1] << "\n" << r.err;
    EXPECT_EQ(r.exit_code, 2) << a[0] << " " << a[1] << "\n" << r.err;
    EXPECT_NE(r.err.find(std::string("script_run: ") + a[0] + " " + a[1] + " is not a "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("usage: script_run [--heap BYTES]"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--heap BYTES  the script heap, 4096 to 1073741824 bytes"), std::string::npos) << r.err;
  }
  // The bounds themselves are taken.
  for (const char *heap : {"4096", "0x40000", "1048576"}) {
    zt::RunOptions opts;
    opts.args = {"--heap", heap, dir / "lang.evt", dir / "scripts.evt", "Recursion.run"};
    const zt::RunResult r = zt::run(zt::program("script_run"), opts);
    // Only the acceptance of the option is tested: the script may still fail for other reasons,
    // for instance in a heap of 4096 bytes, so any exit code but the usage error's will do.
    EXPECT_NE(r.exit_code, 2) << heap << "\n" << r.err;
    EXPECT_EQ(r.term_signal, 0) << heap << "\n" << r.err;
  }
}

// A class in a package is named with dots as in Java, or with slashes as
// the class database has it: both find the class.
TEST(ScriptRun, FindsAPackagedClassNamedWithDotsOrSlashes) {
  zt::TempDir dir;
  ASSERT_TRUE(zt::write_file(dir / "lang.evt", zt::fixture_lang_pack()));
  ASSERT_TRUE(zt::write_file(dir / "scripts.evt", zt::fixture_classes_pack()));
  for (const char *target : {"zorv.util.Format.run", "zorv/util/Format.run"}) {
    zt::RunOptions opts;
    opts.args = {dir / "lang.evt", dir / "scripts.evt", target};
    const zt::RunResult r = zt::run(zt::program("script_run"), opts);
    // The run is meant to fail. The complaint about the method shows that the class itself was
    // found, and it repeats the target as typed, with dots or slashes.
    EXPECT_EQ(r.exit_code, 1) << target;
    EXPECT_EQ(r.err.find("not found"), std::string::npos) << target << "\n" << r.err;
    EXPECT_NE(r.err.find(std::string("script_run: no static method ") + target + "()V"), std::string::npos)
        << target << "\n" << r.err;
  }
  // The counterpart: a class that does not exist gets the other message, which names it with
  // slashes although it was given with dots.
  zt::RunOptions opts;
  opts.args = {dir / "lang.evt", dir / "scripts.evt", "zorv.util.Missing.run"};
  const zt::RunResult r = zt::run(zt::program("script_run"), opts);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("script_run: class zorv/util/Missing not found"), std::string::npos) << r.err;
}

}  // namespace
