// The network library's placeholders: every call gives -1.
#include "platform/console/net.h"

#include <gtest/gtest.h>

namespace {

// Calls each network function once through a table of captureless lambdas, so functions with
// different parameters fit one loop and a failure prints the name of its call. Calls that take a
// pointer share one buffer, which must still hold zeros at the end.
TEST(Net, EveryCallGivesMinusOne) {
  char buf[16] = {};
  static const struct {
    const char *name;
    s32 (*call)(void *);
  } cases[] = {
      {"sceEENetInit", [](void *b) { return sceEENetInit(b, 0x4000, b, 0x8000, 0x20, 0x21); }},
      {"sceInetInit", [](void *) { return sceInetInit(); }},
      {"sceInetCreate", [](void *b) { return sceInetCreate(b); }},
      {"sceInetOpen", [](void *) { return sceInetOpen(1, -1); }},
      {"sceInetClose", [](void *) { return sceInetClose(1, -1); }},
      {"sceInetSend", [](void *b) { return sceInetSend(1, b, 16, 0, -1); }},
      {"sceInetRecv", [](void *b) { return sceInetRecv(1, b, 16, 0, -1); }},
      {"sceInetName2Address", [](void *b) { return sceInetName2Address(0, b, "host", 0, 0); }},
      {"sceInetAddress2String", [](void *b) { return sceInetAddress2String(b, 16, b); }},
      {"sceInetWaitGetAddress", [](void *) { return sceInetWaitGetAddress(); }},
      {"sceInetRegisterEventHandler", [](void *b) { return sceInetRegisterEventHandler(b, 0); }},
  };
  for (const auto &c : cases) EXPECT_EQ(c.call(buf), -1) << c.name;
  // Checked once after the loop, so this covers the calls together and does not tell which of them
  // wrote.
  for (char b : buf) EXPECT_EQ(b, 0) << "nothing written";
}

}  // namespace
