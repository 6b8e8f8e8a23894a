// The script runner as a user starts it: pack files, a static method, frames.
#include <gtest/gtest.h>

#include "support/process.h"
#include "support/script_rig.h"
#include "support/temp_dir.h"

namespace {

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
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("is not a usable class pack"), std::string::npos) << r.err;
}

}  // namespace
