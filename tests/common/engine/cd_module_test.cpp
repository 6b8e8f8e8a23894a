// IOP module loads by name: the path from the disc's IOP folder in capitals,
// the argument block's length, and the names refused.
#include "common/engine/cd_module.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/core.h"
#include "support/capture.h"

namespace {

TEST(CdModules, PathsComeFromTheDiscsIopFolderInUpperCase) {
  struct Case {
    const char *name, *log;
  };
  static const Case cases[] = {
      {"padman", "[pc] sceSifLoadModule(cdrom0:\\IOP\\PADMAN.IRX;1)\n"},
      {"sio2man", "[pc] sceSifLoadModule(cdrom0:\\IOP\\SIO2MAN.IRX;1)\n"},
      // Every byte above 0x60 loses 0x20; the rest stay.
      {"Ab_{z", "[pc] sceSifLoadModule(cdrom0:\\IOP\\AB_[Z.IRX;1)\n"},
  };
  // Traced, the platform shows a block's length; a load without one shows none.
  const u32 traced = pc_trace;
  pc_trace = 1;
  for (const Case &c : cases) {
    zt::StderrCapture cap;
    EXPECT_EQ(zglCdSifLoadModule(c.name, nullptr), 1) << c.name;
    EXPECT_EQ(cap.take(), c.log);
  }
  zt::StderrCapture cap;
  EXPECT_EQ(zglCdSifLoadModule("mcman", "a\0bc\0"), 1) << "with arguments";
  EXPECT_EQ(cap.take(),
            "[pc] sceSifLoadModule(cdrom0:\\IOP\\MCMAN.IRX;1)\n"
            "[pc] sceSifLoadModule: 5 argument bytes: a bc \n");
  pc_trace = traced;
}

TEST(CdModules, EmptyAndOverlongNamesAreRefused) {
  const std::string long_name(65, 'm');
  for (const char *name : {"", long_name.c_str(), (const char *)nullptr}) {
    zt::StderrCapture cap;
    EXPECT_EQ(zglCdSifLoadModule(name, nullptr), -1);
    std::string err = cap.take();
    EXPECT_NE(err.find("is empty or too long: not loaded"), std::string::npos) << err;
    EXPECT_EQ(err.find("sceSifLoadModule("), std::string::npos) << err;
  }
}

}  // namespace
