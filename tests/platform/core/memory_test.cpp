// Main memory of the second program: one memory file seen at its own address
// and at the uncached mirror, and every way back to the five private windows.
// Each case is a probe process of its own (the test process has its windows).
#include "platform/core/memory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

#include "support/process.h"
#include "support/sanitize.h"

namespace {

// What the probe prints of the windows: the mirror, then the five rows.
std::string windows_text(bool mirror, bool ram) {
  std::string s = std::string("mirror=") + (mirror ? "1" : "0") + "\n";
  for (int i = 0; i < 5; ++i) s += "window" + std::to_string(i) + "=" + (i > 0 || ram ? "1" : "0") + "\n";
  return s;
}

zt::RunResult mirror_probe(const char *how) {
  zt::RunOptions o;
  o.args = {"windows-mirror", how};
  return zt::run(zt::program("zorv_probe"), o);
}

TEST(MemoryProcess, ByteWrittenThroughEitherViewReadsBackThroughTheOther) {
  ZT_SKIP_UNDER_SANITIZERS("AddressSanitizer keeps its shadow of low memory at 0x20000000, where the mirror goes");
  auto r = mirror_probe("");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The mirror's address, said once, and nothing else.
  EXPECT_EQ(r.err, "[pc] EE RAM mirrored at 0x20100000-0x22000000\n");
  std::string want = windows_text(true, true);
  const unsigned len = pc_windows[0].len;
  for (unsigned n : {0u, len / 2, len - 1}) {
    char line[48];
    snprintf(line, sizeof line, "%#x: %02x %02x\n", n, 0x11 + n % 7, 0xA0 + n % 5);
    want += line;
  }
  EXPECT_EQ(r.out, want);
}

TEST(MemoryProcess, ATakenMirrorIsSaidAndMainMemoryStays) {
  ZT_SKIP_UNDER_SANITIZERS("AddressSanitizer keeps its shadow of low memory at 0x20000000, where the mirror goes");
  auto r = mirror_probe("mirror-taken");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "[pc] cannot map the uncached EE RAM mirror at 0x20100000\n");
  EXPECT_EQ(r.out, windows_text(false, true));
}

TEST(MemoryProcess, WithoutTheSharedFormTheFivePrivateWindowsAreMapped) {
  struct Case {
    const char *how;
    const char *err;  // a pattern
    bool ram;
  };
  static const Case cases[] = {
      {"nofile",
       R"(\[pc\] cannot share EE RAM with its uncached mirror \(memory file: Too many open files\): mapped )"
       R"(without the mirror\n)",
       true},
      // Something already where main memory goes: neither view is left,
      // and the private row cannot be placed either. A kernel with
      // no-replace mappings reports EEXIST; one that takes the request as a
      // hint (as qemu-user does) places it elsewhere.
      {"ram-taken",
       R"(\[pc\] cannot share EE RAM with its uncached mirror \(mapping at 0x00100000: (File exists|placed )"
       R"(elsewhere)\): mapped without the mirror\n)"
       R"(\[pc\] cannot map EE RAM window 0x00100000-0x02000000 at 0x100000 \((File exists|placed elsewhere)\)\n)",
       false},
  };
  for (const Case &c : cases) {
    auto r = mirror_probe(c.how);
    ASSERT_EQ(r.exit_code, 0) << c.how << "\n" << r.err;
    EXPECT_TRUE(std::regex_match(r.err, std::regex(c.err))) << c.how << "\n" << r.err;
    EXPECT_EQ(r.out, windows_text(false, c.ram)) << c.how;
  }
}

TEST(Memory, ProgramImageMustLieBetweenMainMemoryAndTheRegisterWindows) {
  struct Case {
    uintptr_t start, end;
    bool ok;
  };
  static const Case cases[] = {
      {0x08000000, 0x08500000, true},   // the fixed base
      {0x06D00000, 0x0FFFF000, true},   // the sanitizers' base, as large as it may grow
      {0x02000000, 0x10000000, true},   // the whole gap
      {0x01FFF000, 0x02100000, false},  // into main memory
      {0x00001000, 0x00002000, false},  // below it
      {0x0FF00000, 0x10000001, false},  // into the hardware registers
      {0x20100000, 0x20200000, false},  // the uncached mirror
      {0x08000000, 0x07000000, false},  // no range
  };
  for (const Case &c : cases)
    EXPECT_EQ(pc_image_placement_ok(c.start, c.end), c.ok) << std::hex << c.start << "-" << c.end;
}

}  // namespace
