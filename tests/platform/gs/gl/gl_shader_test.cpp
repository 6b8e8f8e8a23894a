// The GLSL tables come from the C++ tables of gs_mem; a shader that does
// not compile ends the program at once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gs/gl/gl_internal.h"
#include "platform/gs/gs_mem.h"
#include "support/process.h"

namespace {

// "uniform uint NAME[N] = uint[](1u,2u,...);" lines (or "const uint"), by name.
std::map<std::string, std::vector<u32>> parse_tables(const std::string &text) {
  // Collects the tables by name. Lines of another form are passed over, while a table line with a
  // wrong count or ending fails the test.
  std::map<std::string, std::vector<u32>> t;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    char qualifier[16], name[32];
    int n = 0, at = 0;
    // The %n is not counted in the result, so sscanf gives 3 even when the text after the size
    // differs. Only at, still 0 in that case, shows that the opening bracket was never reached.
    // The widths 15 and 31 leave room for the closing zero in both arrays.
    if (sscanf(line.c_str(), "%15s uint %31[a-z0-9][%d] = uint[](%n", qualifier, name, &n, &at) != 3 || at == 0) continue;
    EXPECT_TRUE(!strcmp(qualifier, "uniform") || !strcmp(qualifier, "const")) << line;
    std::vector<u32> v;
    const char *p = line.c_str() + at;
    while (*p && *p != ')') {
      char *end;
      v.push_back((u32)strtoul(p, &end, 10));
      // A missing suffix ends the loop. This also stops it where strtoul found no digits and did
      // not move on.
      if (*end != 'u') break;
      p = end + 1;
      if (*p == ',') ++p;
    }
    EXPECT_EQ((int)v.size(), n) << name;
    EXPECT_EQ(std::string(p), ");") << name;
    t[name] = v;
  }
  return t;
}

template <typename T>
std::vector<u32> as_words(const T &table) {
  // Widens the elements to u32, so tables of any integer type compare with the parsed ones.
  return std::vector<u32>(std::begin(table), std::end(table));
}

TEST(GlGlsl, TheTablesTextIsTheSwizzleTablesOfGsMemory) {
  const std::string text = gl_glsl_tables();
  EXPECT_LT(text.size(), 16384u);
  auto t = parse_tables(text);
  // Checked before the lookups, because t[...] on a missing name would quietly add an empty table.
  ASSERT_EQ(t.size(), 10u) << text;
  EXPECT_EQ(t["blk32"], as_words(gs_blk32));
  EXPECT_EQ(t["blkz32"], as_words(gs_blkz32));
  EXPECT_EQ(t["blk16"], as_words(gs_blk16));
  EXPECT_EQ(t["blk16s"], as_words(gs_blk16s));
  EXPECT_EQ(t["blkz16"], as_words(gs_blkz16));
  EXPECT_EQ(t["blkz16s"], as_words(gs_blkz16s));
  EXPECT_EQ(t["col32"], as_words(gs_col32));
  EXPECT_EQ(t["col16"], as_words(gs_col16));
  EXPECT_EQ(t["col8"], as_words(gs_col8));
  EXPECT_EQ(t["col4"], as_words(gs_col4));
  // In the order the shaders declare them, one a line.
  EXPECT_EQ(text.find("uniform uint blk32[32] = uint[](0u,1u,4u,5u,16u,"), 0u) << text.substr(0, 80);
  EXPECT_LT(text.find("blkz16s["), text.find("col32["));
  EXPECT_LT(text.find("col8["), text.find("col4["));
  EXPECT_EQ(gl_glsl_tables(), gl_glsl_tables()) << "built once";
}

// Runs the probe as a process of its own, since the failure ends the whole program and would take
// the test runner with it.
TEST(GlShader, ACompileErrorEndsTheProgramWithCodeOne) {
  zt::RunOptions o;
  o.args = {"gl-shader-fails"};
  o.env = {{"SDL_VIDEODRIVER", "offscreen"}};
  auto r = zt::run(zt::program("zorv_probe"), o);
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_NE(r.err.find("[pc] gsgl: shader broken: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("undefined_call"), std::string::npos) << "the info log names the fault\n" << r.err;
  EXPECT_EQ(r.err.find("compiled"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("exit handlers ran"), std::string::npos) << "ended without exit()\n" << r.err;
}

}  // namespace
