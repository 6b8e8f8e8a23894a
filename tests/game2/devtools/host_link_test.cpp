// The development host link with no network: start-up says what failed and
// still counts as done, the host name's bound, and every operation fails
// at its connection step with its line and an error, opening no socket and
// never looping on a transfer that moves nothing.
#include "game2/devtools/host_link.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "common/engine/memory.h"
#include "support/capture.h"
#include "support/console_memory.h"

namespace {

int reports;
// The 7 is there to be recognised: LanReportStatus must hand back what the kept handler returned.
s32 handler() {
  ++reports;
  return 7;
}

// Sockets this process holds.
int sockets() {
  int n = 0;
  DIR *d = opendir("/proc/self/fd");
  if (!d) return -1;
  while (dirent *e = readdir(d)) {
    struct stat st;
    // With flags 0 fstatat follows the /proc link, so st describes the open object and not the
    // link. The descriptor opened for the listing is a directory and is not counted.
    if (fstatat(dirfd(d), e->d_name, &st, 0) == 0 && S_ISSOCK(st.st_mode)) ++n;
  }
  closedir(d);
  return n;
}

class HostLink : public ::testing::Test {
 protected:
  // Start-up happens once per process until it is reset, so the state is cleared before each test
  // as well as after it.
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    host_link_reset_for_tests();
    reports = 0;
  }
  void TearDown() override { host_link_reset_for_tests(); }
};

TEST_F(HostLink, StartUpSaysWhatFailedAndTakesItsWorkAreaOnce) {
  WorkEnd = 0xB00010;
  zt::StdoutCapture out;
  zt::StderrCapture quiet;
  UsbInit(handler, 1);
  const std::string said = out.take();
  for (const char *line : {"reg_handler() failed.\n", "wait_get_addr() failed.\n", "invalid addr\n", "My address: \n"})
    EXPECT_NE(said.find(line), std::string::npos) << line << said;
  EXPECT_EQ(UsbGetInitState(), 2) << "the network adapter, plus one";
  // 0xB00010 rounded up to a multiple of 64 is 0xB00040, and the work area is taken from there.
  EXPECT_EQ(WorkEnd, 0xB00040u + HOST_LINK_WORK_BYTES) << "from WorkEnd rounded up to 64";
  char text[16] = "x";
  s32 kind = -1;
  EXPECT_EQ(UsbGetLocalAddress(text, &kind), 0u);
  EXPECT_EQ(kind, 1);
  EXPECT_STREQ(text, "");
  // Kind 0 would make the state 1 if start-up ran again; it stays 2, and WorkEnd does not move a
  // second time.
  UsbInit(nullptr, 0);
  EXPECT_EQ(UsbGetInitState(), 2) << "done once";
  EXPECT_EQ(WorkEnd, 0xB00040u + HOST_LINK_WORK_BYTES);
  host_link_reset_for_tests();
  UsbInit(handler, -1);
  EXPECT_EQ(UsbGetInitState(), 0) << "a negative kind only keeps the handler";
  EXPECT_EQ(UsbGetLocalAddress(nullptr, nullptr), 0u);
  EXPECT_EQ(LanReportStatus("x"), 7);
  quiet.take();
}

TEST_F(HostLink, TheHostNameHoldsFifteenCharacters) {
  // The junk text and the 9 show that asking for an unset host overwrites both outputs with an
  // empty name and port 0.
  char name[HOST_NAME_BYTES] = "junk";
  s32 port = 9;
  EXPECT_EQ(UsbGetHost(name, &port), 0);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(port, 0);
  // Sixteen characters are refused as a whole, not cut to fifteen.
  EXPECT_EQ(UsbSetHost("0123456789abcdef", 80), -1);
  EXPECT_EQ(UsbGetHost(name, &port), 0) << "refused: still unset";
  EXPECT_EQ(UsbSetHost("0123456789abcde", 8000), 0);
  EXPECT_EQ(UsbGetHost(name, &port), 1);
  EXPECT_STREQ(name, "0123456789abcde");
  EXPECT_EQ(port, 8000);
  EXPECT_EQ(UsbSetHost(nullptr, 1), -1);
}

TEST_F(HostLink, EveryOperationFailsAtItsConnectionWithAnError) {
  // Kind -1 keeps the handler without running the start-up steps, so the output captured below
  // comes from the operations alone.
  UsbInit(handler, -1);
  UsbSetHost("127.0.0.1", 8000);
  // The fill value shows up any write into the buffer; it is compared again after all the
  // operations.
  std::vector<u8> buf(64, 0xEE);
  // The failure value differs by operation: RECV answers 0, the number of bytes it got, and the
  // others -1.
  const struct {
    const char *what;
    std::function<s32()> op;
    s32 failed;
  } ops[] = {
      {"SIZE", [] { return UsbGetFileSize("a.bin"); }, -1},
      {"GET", [&] { return UsbReadFile("a.bin", buf.data()); }, -1},
      {"PUT", [&] { return UsbWrite("a.bin", buf.data(), 64); }, -1},
      {"SEND", [&] { return UsbSend("a.bin", buf.data(), 64); }, -1},
      {"RECV", [&] { return UsbRecv("a.bin", buf.data(), 64); }, 0},
  };
  const int before = sockets();
  for (const auto &o : ops) {
    SCOPED_TRACE(o.what);
    reports = 0;
    zt::StdoutCapture out;
    EXPECT_EQ(o.op(), o.failed);
    // The whole output is compared, so a line from any later step would fail here too.
    EXPECT_EQ(out.take(), "sceInetName2Address() failed.\n");
    EXPECT_EQ(reports, 1) << "LanOpen:search, then nothing";
  }
  EXPECT_EQ(sockets(), before) << "no socket opened";
  EXPECT_EQ(buf, std::vector<u8>(64, 0xEE));
  // A receive that brings nothing ends at once.
  EXPECT_EQ(LanReceive(3, buf.data(), 1 << 20, handler), 0);
  EXPECT_EQ(LanReceive(3, nullptr, 100, nullptr), 0);
}

}  // namespace
