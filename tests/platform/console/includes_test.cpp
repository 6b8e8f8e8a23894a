// The console's face: game code, and the code both games share, includes
// only platform/console/ (the file that assembles the program may include
// the floors), and the face itself declares what lives in the floors
// without reaching into them. The shared code includes neither game's
// headers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The game files that assemble the programs out of the floors.
bool may_include_floors(const fs::path &rel) { return rel == "game1/startup.cpp" || rel == "game2/startup.cpp"; }

bool face_header(const std::string &included) {
  return included.rfind("platform/console/", 0) == 0;
}

std::vector<std::string> source_files(const fs::path &dir) {
  std::vector<std::string> files;
  if (!fs::is_directory(dir)) return files;
  for (const auto &e : fs::recursive_directory_iterator(dir)) {
    const std::string ext = e.path().extension().string();
    if (e.is_regular_file() && (ext == ".cpp" || ext == ".h")) files.push_back(e.path().string());
  }
  return files;
}

// Each "platform/..." include of the game sources under `root` that is not
// the console's face, as "file:line: header". `seen` counts the files read.
std::vector<std::string> platform_includes_past_the_face(const fs::path &root, int *seen) {
  static const std::regex include(R"(^\s*#\s*include\s*["<](platform/[^">]+)[">])");
  std::vector<std::string> bad;
  *seen = 0;
  for (const char *game : {"game1", "game2", "common"}) {
    for (const std::string &file : source_files(root / game)) {
      const fs::path rel = fs::relative(file, root);
      if (may_include_floors(rel)) continue;
      ++*seen;
      std::ifstream in(file);
      std::string line;
      for (int n = 1; std::getline(in, line); ++n) {
        std::smatch m;
        if (std::regex_search(line, m, include) && !face_header(m[1].str()))
          bad.push_back(rel.string() + ":" + std::to_string(n) + ": " + m[1].str());
      }
    }
  }
  return bad;
}

TEST(ConsoleFace, GameCodeIncludesOnlyTheConsoleFace) {
  int seen = 0;
  const std::vector<std::string> bad = platform_includes_past_the_face(ZORV_TEST_SOURCE_DIR, &seen);
  EXPECT_GT(seen, 100) << "the game sources were not found under " << ZORV_TEST_SOURCE_DIR;
  EXPECT_TRUE(bad.empty()) << "game code includes platform headers past platform/console/ (add the call to the "
                              "console's face, its body stays in its floor):\n"
                           << testing::PrintToString(bad);
}

// The walker itself: a floor header is named with its line, the face and
// the program's assembly are let through, a second game is walked too.
TEST(ConsoleFace, TheWalkerNamesEveryIncludePastTheFace) {
  zt::TempDir dir;
  ASSERT_TRUE(zt::write_file(dir / "game1/engine/a.cpp",
                             "#include \"game1/engine/a.h\"\n"
                             "#include \"platform/console/kernel.h\"\n"
                             "#include \"platform/console/types.h\"\n"
                             "#  include <platform/io/window.h>\n"));
  ASSERT_TRUE(zt::write_file(dir / "game1/startup.cpp", "#include \"platform/io/window.h\"\n"));
  ASSERT_TRUE(zt::write_file(dir / "game2/startup.cpp", "#include \"platform/startup.h\"\n"));
  ASSERT_TRUE(zt::write_file(dir / "game2/b.h", "#pragma once\n#include \"platform/core/log.h\"\n"));
  int seen = 0;
  const std::vector<std::string> bad = platform_includes_past_the_face(dir.path(), &seen);
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(bad, (std::vector<std::string>{"game1/engine/a.cpp:4: platform/io/window.h",
                                           "game2/b.h:2: platform/core/log.h"}));
}

// The shared code stands below both games: a game header included there
// would tie zorvanel2 to the first game's code (or the other way round).
TEST(ConsoleFace, TheSharedCodeIncludesNeitherGame) {
  static const std::regex include(R"(^\s*#\s*include\s*["<]((game1|game2)/[^">]+)[">])");
  const std::vector<std::string> files = source_files(fs::path(ZORV_TEST_SOURCE_DIR) / "common");
  EXPECT_FALSE(files.empty());
  std::vector<std::string> bad;
  for (const std::string &file : files) {
    std::ifstream in(file);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      std::smatch m;
      if (std::regex_search(line, m, include))
        bad.push_back(fs::relative(file, ZORV_TEST_SOURCE_DIR).string() + ":" + std::to_string(n) + ": " +
                      m[1].str());
    }
  }
  EXPECT_TRUE(bad.empty()) << testing::PrintToString(bad);
}

// The face declares; its bodies stay in the floors, and it includes nothing
// of theirs, so a game file sees no floor through it.
TEST(ConsoleFace, TheFaceIsDeclarationsOnlyAndIncludesNoFloor) {
  static const std::regex include(R"(^\s*#\s*include\s*["<](platform/[^">]+)[">])");
  const fs::path face = fs::path(ZORV_TEST_SOURCE_DIR) / "platform/console";
  int headers = 0;
  std::vector<std::string> bad;
  for (const auto &e : fs::directory_iterator(face)) {
    const std::string name = e.path().filename().string();
    if (e.path().extension() != ".h") {
      bad.push_back(name + ": not a header");
      continue;
    }
    ++headers;
    std::ifstream in(e.path());
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      std::smatch m;
      if (std::regex_search(line, m, include) && !face_header(m[1].str()))
        bad.push_back(name + ":" + std::to_string(n) + ": " + m[1].str());
    }
  }
  EXPECT_GE(headers, 10);
  EXPECT_TRUE(bad.empty()) << testing::PrintToString(bad);
}

}  // namespace
