// Effect file names on the disc and the chunk chain of a loaded file.
#include "game2/effect/effect_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/formats/table_rows.h"
#include "support/capture.h"
#include "support/effect_file.h"

namespace {

// The effect data folder (row 5 of table folder) for one test.
struct EffectFolder {
  explicit EffectFolder(const char *rows) { table_rows_for_tests(rows); }
  ~EffectFolder() { table_rows_for_tests(nullptr); }
};

TEST(EffectFile, NamesReachTheReaderInTheEffectFolderWithBackslashes) {
  const std::string long_name(SRS_PATH_BYTES, 'a');
  const struct {
    const char *rows, *name, *path;
  } cases[] = {
      {"folder 5 fxdata\\\n", "esd/pe012_003.esd", "fxdata\\esd\\pe012_003.esd"},
      {"folder 5 fx/data\n", "esp/default.esp", "fx\\data\\esp\\default.esp"},
      {"folder 5 fxdata\\\n", "", ""},
      {"folder 5 fxdata\\\n", nullptr, ""},
      {"folder 5 fxdata\\\n", long_name.c_str(), ""},
      {"", "esd/pe012_003.esd", ""},
  };
  for (const auto &c : cases) {
    EffectFolder folder(c.rows);
    char out[SRS_PATH_BYTES];
    memset(out, 'x', sizeof out);
    const std::string name = c.name ? c.name : "(none)";
    EXPECT_EQ(srsMakeFileName(out, c.name), c.path[0] ? 1 : 0) << name;
    EXPECT_STREQ(out, c.path) << name;
  }
}

TEST(EffectFile, TheChainOfALoadedFileIsWalkedWithinItsBytes) {
  const std::string file = zt::effect_file({zt::effect_script("pe012_003", 1, "code")});
  zt::StderrCapture err;
  EXPECT_EQ(svAnalyzeChunk(file.data(), (u32)file.size(), "esd/pe012_003.esd"), EFFECT_CHUNK_END);
  EXPECT_EQ(svAnalyzeChunk(file.data(), (u32)file.size() - 64, "esd/pe012_003.esd"), EFFECT_CHUNK_END);
  EXPECT_NE(err.take().find("effect: esd/pe012_003.esd: the chain runs past the file's"), std::string::npos);
}

}  // namespace
