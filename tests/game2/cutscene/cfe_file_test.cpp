// The cut-scene log: indentation in front of each formatted text, braces
// one level out, nothing without a buffer, the buffer never overrun, and
// the host-file calls that answer -1 with their line.
#include "game2/cutscene/cfe_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/capture.h"
#include "support/console_memory.h"

namespace {

struct CfeFile : testing::Test {
  char buffer[256];
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    cfeFileTempInit(nullptr, 0);
  }
};

TEST_F(CfeFile, BlocksIndentTheirLinesAndEndAtTheOuterDepth) {
  cfeFileTempInit(buffer, sizeof buffer);
  cfeFileLogf("actor %d\n", 3);
  cfeFileLogBlockBegin();
  cfeFileLogf("pos %d\nnext\n", 1);  // only the first line of one call is indented
  cfeFileLogBlockBegin();
  cfeFileLogf("deep\n");
  cfeFileLogBlockEnd();
  cfeFileLogBlockEnd();
  EXPECT_STREQ(buffer, "actor 3\n{\n\tpos 1\nnext\n\t{\n\t\tdeep\n\t}\n}\n");
}

TEST_F(CfeFile, BlockEndAtDepthZeroStaysAtZero) {
  cfeFileTempInit(buffer, sizeof buffer);
  cfeFileLogBlockEnd();
  cfeFileLogf("x\n");
  EXPECT_STREQ(buffer, "}\nx\n");
  EXPECT_EQ(cfeFileLogIndentAdd(-5), 0);
  EXPECT_EQ(cfeFileLogIndentAdd(2), 2);
  cfeFileLogIndentSet(1);
  cfeFileLogWriteIndent(3);
  EXPECT_STREQ(buffer, "}\nx\n\t\t\t");
}

TEST_F(CfeFile, NothingIsWrittenBeforeABufferIsSet) {
  memset(buffer, 'q', sizeof buffer);
  EXPECT_EQ(cfeFileLogf("lost %d\n", 1), nullptr);
  cfeFileLogBlockBegin();
  EXPECT_EQ(buffer[0], 'q');
  EXPECT_EQ(cfeFileTempGet(), nullptr);
  cfeFileTempInit(buffer, sizeof buffer);
  EXPECT_EQ(cfeFileTempGet(), buffer);
  EXPECT_EQ(cfeFileLogf("kept\n"), buffer);
  EXPECT_STREQ(buffer, "kept\n");  // init cleared the old bytes and the depth
}

TEST_F(CfeFile, TextsLongerThanTheBufferOrTheScratchpadAreCut) {
  char small[16 + 8];
  memset(small, 'z', sizeof small);
  cfeFileTempInit(small, 16);
  cfeFileLogIndentSet(2);
  cfeFileLogf("%s", "0123456789abcdefghij");
  EXPECT_STREQ(small, "\t\t0123456789abc");
  EXPECT_EQ(small[16], 'z');  // the bytes past the length untouched
  // A text past the 16 KiB scratchpad is formatted with that bound.
  static char big[0x8000];
  cfeFileTempInit(big, sizeof big);
  const std::string huge(0x6000, 'y');
  cfeFileLogf("%s", huge.c_str());
  EXPECT_EQ(strlen(big), CFE_FILE_SCRATCH_BYTES - 1);
}

TEST_F(CfeFile, HostFileCallsLogTheirLineAndGiveMinusOne) {
  std::string out;
  void *where = &where;
  {
    zt::StdoutCapture cap;
    zt::StderrCapture quiet;
    EXPECT_EQ(cfeFileTempWrite("log.txt"), -1);
    EXPECT_EQ(cfeFileTempRead("log.txt", &where), -1);
    fflush(stdout);
    out = cap.take();
  }
  EXPECT_EQ(zt::times_said(out, "Don't use zglDebFileWrite()"), 1u);
  EXPECT_EQ(zt::times_said(out, "Don't use zglDebFileRead()"), 1u);
  EXPECT_EQ(zt::times_said(out, "pFileTemp"), 2u);  // no buffer was set
  EXPECT_EQ(where, nullptr);                          // out is the buffer: none
  cfeFileTempInit(buffer, sizeof buffer);
  {
    zt::StdoutCapture cap;
    zt::StderrCapture quiet;
    EXPECT_EQ(cfeFileTempRead("log.txt", &where), -1);
    fflush(stdout);
    out = cap.take();
  }
  EXPECT_EQ(where, buffer);
  EXPECT_EQ(zt::times_said(out, "pFileTemp"), 0u);
}

}  // namespace
