#include "support/ocr.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "support/temp_dir.h"

namespace {

// The screens' reader with a stand-in tesseract first on PATH, which gives
// as its text the variables it was started with.
class OcrTool : public ::testing::Test {
 protected:
  void SetUp() override {
    keep("PATH");
    keep("OMP_THREAD_LIMIT");
    keep("ZORV_OCR_PROBE");
    ASSERT_TRUE(zt::write_file(dir / "tesseract",
                               "#!/bin/sh\n"
                               "printf 'threads %s\\nprobe %s\\n' \"$OMP_THREAD_LIMIT\" \"$ZORV_OCR_PROBE\" > \"$2.txt\"\n"));
    ASSERT_EQ(chmod((dir / "tesseract").c_str(), 0755), 0);
    setenv("PATH", (dir.path() + ":" + saved[0].second).c_str(), 1);
  }
  void TearDown() override {
    for (const auto &[name, value] : saved) {
      if (value.empty())
        unsetenv(name.c_str());
      else
        setenv(name.c_str(), value.c_str(), 1);
    }
  }
  void keep(const char *name) {
    const char *v = getenv(name);
    saved.emplace_back(name, v ? v : "");
  }
  static zt::Ppm grey() {
    zt::Ppm p;
    p.w = 8, p.h = 4;
    p.rgb.assign((size_t)p.w * p.h * 3, '\x40');
    return p;
  }
  zt::TempDir dir;
  std::vector<std::pair<std::string, std::string>> saved;
};

// One recogniser thread whatever the test's own environment asks: its
// threads spin at a barrier for each other, and on a loaded machine a read
// of a second took minutes. The rest of the environment still reaches it.
TEST_F(OcrTool, TesseractRunsOnOneThreadWithTheTestsEnvironment) {
  for (const char *asked : {"", "8"}) {
    if (asked[0])
      setenv("OMP_THREAD_LIMIT", asked, 1);
    else
      unsetenv("OMP_THREAD_LIMIT");
    setenv("ZORV_OCR_PROBE", "seen", 1);
    EXPECT_EQ(zt::ocr_text(grey()), "threads 1\nprobe seen\n") << "asked: " << asked;
    EXPECT_EQ(zt::ocr_text_in(grey(), "jpn"), "threads 1\nprobe seen\n") << "asked: " << asked;
  }
}

}  // namespace
