/*
 * Checks how environment variables are turned into flags, numbers and texts, and that the
 * environment table agrees with the README and the sources. Most tests set a variable in their own
 * process, call a reader and compare the result. The process environment is shared by all of them,
 * so each test sets or unsets a variable itself before it reads it. Warnings are given once per
 * variable, so a capture must be running before the first read that can cause one.
 */
#include "platform/core/env.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/capture.h"

namespace {

struct FlagCase {
  const char *value;  // nullptr: unset
  bool on;
};

// An unset or empty value and one that begins with 0 are off, whatever follows the 0; the words
// are not understood, so "no" is on.
TEST(Env, FlagCountsOnlyTheFirstCharacter) {
  static const FlagCase cases[] = {
      {nullptr, false}, {"", false}, {"0", false}, {"00", false}, {"0yes", false},
      {"1", true},      {"yes", true}, {"10", true}, {"no", true},
  };
  for (const auto &c : cases) {
    if (c.value) setenv("ZORV_TEST_FLAG", c.value, 1);
    else unsetenv("ZORV_TEST_FLAG");
    EXPECT_EQ(pc_env_flag("ZORV_TEST_FLAG"), c.on) << (c.value ? c.value : "(unset)");
  }
}

struct NumberCase {
  const char *value;
  long as_long;
  u32 as_u32;
};

TEST(Env, NumbersFallBackOnAnythingThatIsNotANumber) {
  // The whole value must be a number, so "12x" gives the fallback and not 12. The long reader
  // knows only decimal: "0x10" falls back and "010" is 10. The u32 reader takes the C prefixes, so
  // the same values give 16 and 8, and a negative number becomes 0. The lowest long is written as
  // -2147483647 - 1 because 2147483648 does not fit a 32-bit long.
  static const NumberCase cases[] = {
      {nullptr, -7, 99},    {"", -7, 99},         {"30", 30, 30},      {"-5", -5, 0},
      {"abc", -7, 99},      {"12x", -7, 99},      {"0x10", -7, 16},    {"010", 10, 8},
      {"-", -7, 99},        {"0x", -7, 99},       {"+4", 4, 4},        {" 12", 12, 12},
      {"4294967295", 2147483647, 0xFFFFFFFFu},  // past a 32-bit long: its nearest end
      {"99999999999", 2147483647, 0xFFFFFFFFu},
      {"-99999999999", -2147483647 - 1, 0},
      {"999999999999999999999999999", 2147483647, 0xFFFFFFFFu},  // past 64 bits too
  };
  for (const auto &c : cases) {
    if (c.value) setenv("ZORV_TEST_NUM", c.value, 1);
    else unsetenv("ZORV_TEST_NUM");
    const char *shown = c.value ? c.value : "(unset)";
    // The fallbacks -7 and 99 are not the value of any case, so a fallback cannot be mistaken for
    // a parsed number, nor one reader's for the other's.
    EXPECT_EQ(pc_env_long("ZORV_TEST_NUM", -7), c.as_long) << shown;
    EXPECT_EQ(pc_env_u32("ZORV_TEST_NUM", 99), c.as_u32) << shown;
  }
}

TEST(Env, AValueOutOfRangeIsSaidOncePerVariable) {
  setenv("ZORV_PC_GS_THREADS", "99999999999", 1);
  setenv("ZORV_PC_GIF_RECORD_FRAMES", "-1", 1);
  zt::StderrCapture cap;
  long n = 0;
  for (int i = 0; i < 3; ++i) {
    // A value out of range still counts as set: the call returns true and gives the nearest end of
    // the range, here 14.
    EXPECT_TRUE(pc_env_number("ZORV_PC_GS_THREADS", 0, 14, &n));
    EXPECT_EQ(n, 14);
    EXPECT_EQ(pc_env_long("ZORV_PC_GIF_RECORD_FRAMES", 0, 100000), 0);
  }
  setenv("ZORV_PC_GIF_RECORD_FRAMES", "7", 1);
  EXPECT_EQ(pc_env_long("ZORV_PC_GIF_RECORD_FRAMES", 0, 100000), 7);
  unsetenv("ZORV_PC_GIF_RECORD_FRAMES");
  EXPECT_EQ(pc_env_long("ZORV_PC_GIF_RECORD_FRAMES", 0, 100000), 300);  // the row's default
  EXPECT_EQ(pc_env_long("ZORV_PC_GIF_RECORD_FRAMES", 0, 100), 100);     // a default outside is clamped, unsaid
  unsetenv("ZORV_PC_GS_THREADS");
  const std::string err = cap.take();
  const std::string threads = "[pc] env: ZORV_PC_GS_THREADS=99999999999 is out of range (0 to 14): taken as 14\n";
  const std::string frames = "[pc] env: ZORV_PC_GIF_RECORD_FRAMES=-1 is out of range (0 to 100000): taken as 0\n";
  EXPECT_NE(err.find(threads), std::string::npos) << err;
  // The first and the last place where the line is found are the same, so three reads gave one
  // warning.
  EXPECT_EQ(err.find(threads), err.rfind(threads)) << err;
  EXPECT_NE(err.find(frames), std::string::npos) << err;
  EXPECT_EQ(err.find(frames), err.rfind(frames)) << err;
  // The thread count is read first, so its warning stands before this one. Nothing after it may
  // speak of a range, which covers the default of 300 that was clamped to 100.
  EXPECT_EQ(err.find("is out of range", err.find(frames) + frames.size()), std::string::npos) << err;
}

// Only an unset variable gives the fallback; an empty one is a value of its own.
TEST(Env, TextKeepsEmptyValues) {
  unsetenv("ZORV_TEST_TEXT");
  EXPECT_STREQ(pc_env_text("ZORV_TEST_TEXT", "dflt"), "dflt");
  setenv("ZORV_TEST_TEXT", "", 1);
  EXPECT_STREQ(pc_env_text("ZORV_TEST_TEXT", "dflt"), "");
}

}  // namespace

// ---- The environment table, its readers and the README.

namespace {

// The row is compared as a whole string, so spacing and backquotes in the README must match this
// exactly.
std::string readme_row(const PcEnvVar &v) {
  return std::string("| `") + v.name + "` | " + pc_env_kind_name(v.kind) + " | " + v.meaning + " |";
}

// The rows of the README's variable table, as written.
std::vector<std::string> readme_rows() {
  std::ifstream in(std::string(ZORV_TEST_SOURCE_DIR) + "/README.md");
  std::vector<std::string> rows;
  std::string line;
  bool in_section = false;
  while (std::getline(in, line)) {
    // Each second-level heading decides anew whether the section is the right one. A deeper
    // heading has a third # where the space is expected, so it does not end the section.
    if (line.rfind("## ", 0) == 0) in_section = line == "## Environment of the game programs";
    // Only rows whose first cell opens with a backquote are taken, which leaves out the table's
    // heading and its line of dashes.
    if (in_section && line.rfind("| `", 0) == 0) rows.push_back(line);
  }
  return rows;
}

TEST(EnvTable, TheReadmeTableIsTheEnvironmentTable) {
  int n = 0;
  const PcEnvVar *t = pc_env_table(&n);
  std::vector<std::string> want;
  for (int i = 0; i < n; ++i) want.push_back(readme_row(t[i]));
  const std::vector<std::string> got = readme_rows();
  // The full table is built up for the failure message, ready to be pasted into the README. The
  // order of the rows counts too, since the two lists are compared element by element.
  std::string table = "| variable | kind | effect |\n|---|---|---|\n";
  for (const std::string &r : want) table += r + "\n";
  EXPECT_EQ(got, want) << "README.md's table should read:\n" << table;
}

TEST(EnvTable, EveryVariableTheProgramsNameIsARow) {
  namespace fs = std::filesystem;
  // The match must end in a letter or digit, so a bare prefix such as ZORV_PC_ is looked up as
  // ZORV_PC. The search runs over the raw text, so names in comments and strings need a row as
  // well.
  static const std::regex var("ZORV_[A-Z0-9_]*[A-Z0-9]");
  std::set<std::string> missing, getenv_users;
  for (const char *top : {"platform", "game1"}) {
    for (const auto &e : fs::recursive_directory_iterator(fs::path(ZORV_TEST_SOURCE_DIR) / top)) {
      const std::string ext = e.path().extension().string();
      if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      std::ifstream in(e.path());
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      for (std::sregex_iterator m(text.begin(), text.end(), var), end; m != end; ++m)
        if (!pc_env_row(m->str().c_str())) missing.insert(m->str() + " (" + e.path().filename().string() + ")");
      // Any mention of the word counts, even in a comment; env.cpp is let through by its file
      // name.
      if (e.path().filename() != "env.cpp" && text.find("getenv") != std::string::npos)
        getenv_users.insert(e.path().filename().string());
    }
  }
  EXPECT_TRUE(missing.empty()) << "not in the environment table: " << testing::PrintToString(missing);
  EXPECT_TRUE(getenv_users.empty()) << "read the environment without platform/core/env: "
                                    << testing::PrintToString(getenv_users);
}

struct KindCase {
  const char *name;
  const char *value;  // nullptr: unset
  bool on;
};

// The row decides what "on" means. For the same value "0" the trace flag is off and the DMA log is
// on, because the log asks only whether the variable is set. For the headless flag "yes" is not
// enough, while "1" and "10" are.
TEST(EnvTable, FlagsReadByTheirRowsRule) {
  static const KindCase cases[] = {
      {"ZORV_PC_TRACE", nullptr, false},     {"ZORV_PC_TRACE", "", false},        {"ZORV_PC_TRACE", "0", false},
      {"ZORV_PC_TRACE", "yes", true},        {"ZORV_PC_DMA_LOG", nullptr, false}, {"ZORV_PC_DMA_LOG", "", true},
      {"ZORV_PC_DMA_LOG", "0", true},        {"ZORV_PC_HEADLESS", "1", true},     {"ZORV_PC_HEADLESS", "10", true},
      {"ZORV_PC_HEADLESS", "yes", false},    {"ZORV_PC_HEADLESS", "", false},     {"ZORV_PC_HEADLESS", nullptr, false},
  };
  for (const KindCase &c : cases) {
    if (c.value) setenv(c.name, c.value, 1);
    else unsetenv(c.name);
    EXPECT_EQ(pc_env_flag(c.name), c.on) << c.name << "=" << (c.value ? c.value : "(unset)");
    unsetenv(c.name);
  }
}

TEST(EnvTable, NumbersAndTextsTakeTheirRowsDefault) {
  unsetenv("ZORV_PC_SCALE");
  EXPECT_EQ(pc_env_long("ZORV_PC_SCALE"), 2);
  setenv("ZORV_PC_SCALE", "3x", 1);
  EXPECT_EQ(pc_env_long("ZORV_PC_SCALE"), 2);
  setenv("ZORV_PC_SCALE", "3", 1);
  EXPECT_EQ(pc_env_long("ZORV_PC_SCALE"), 3);
  unsetenv("ZORV_PC_SCALE");
  unsetenv("ZORV_PC_SHOT_TO");
  EXPECT_EQ(pc_env_u32("ZORV_PC_SHOT_TO"), 0xFFFFFFFFu);
  unsetenv("ZORV_PC_TRACE_FRAME");
  EXPECT_EQ(pc_env_long("ZORV_PC_TRACE_FRAME"), -1);
  long n = 5;
  unsetenv("ZORV_PC_GS_THREADS");
  EXPECT_FALSE(pc_env_number("ZORV_PC_GS_THREADS", &n));  // the reader works its default out
  setenv("ZORV_PC_GS_THREADS", "-2", 1);
  // Without a range the number comes through as it is, so -2 is not raised to 0.
  EXPECT_TRUE(pc_env_number("ZORV_PC_GS_THREADS", &n));
  EXPECT_EQ(n, -2);
  unsetenv("ZORV_PC_GS_THREADS");
  unsetenv("ZORV_GAME_DIR");
  EXPECT_STREQ(pc_env_text("ZORV_GAME_DIR"), "game/extracted-iso");
  // The raw reader gives no default, so it can tell an unset variable from one set to the
  // default's text.
  EXPECT_EQ(pc_env_raw("ZORV_GAME_DIR"), nullptr);
  setenv("ZORV_GAME_DIR", "", 1);
  EXPECT_STREQ(pc_env_text("ZORV_GAME_DIR"), "");
  // The default comes from the row and does not change with the empty value set above.
  EXPECT_STREQ(pc_env_default("ZORV_GAME_DIR"), "game/extracted-iso");
  unsetenv("ZORV_GAME_DIR");
}

// The variable does hold 7, yet the readers give 0 and nullptr as if it were unset. Two different
// readers ask for it, and still the line may appear only once.
TEST(EnvTable, ANameOutsideTheTableIsReadAsUnsetAndSaidOnce) {
  setenv("ZORV_PC_NOT_A_ROW", "7", 1);
  zt::StderrCapture cap;
  EXPECT_EQ(pc_env_long("ZORV_PC_NOT_A_ROW"), 0);
  EXPECT_EQ(pc_env_text("ZORV_PC_NOT_A_ROW"), nullptr);
  const std::string err = cap.take();
  const std::string line = "[pc] env: ZORV_PC_NOT_A_ROW is not in the environment table; read as unset\n";
  EXPECT_NE(err.find(line), std::string::npos) << err;
  EXPECT_EQ(err.find(line), err.rfind(line)) << err;
  unsetenv("ZORV_PC_NOT_A_ROW");
}

}  // namespace
