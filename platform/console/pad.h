// The console's pad library as game code calls it, answered from one
// button word and four stick bytes that the device thread refreshes at
// every presentation.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

// Button bits of the console word (a set bit: pressed).
enum : u32 {
  PAD_SELECT = 0x0001,
  PAD_L3 = 0x0002,
  PAD_R3 = 0x0004,
  PAD_START = 0x0008,
  PAD_UP = 0x0010,
  PAD_RIGHT = 0x0020,
  PAD_DOWN = 0x0040,
  PAD_LEFT = 0x0080,
  PAD_L2 = 0x0100,
  PAD_R2 = 0x0200,
  PAD_L1 = 0x0400,
  PAD_R1 = 0x0800,
  PAD_TRIANGLE = 0x1000,
  PAD_CIRCLE = 0x2000,
  PAD_CROSS = 0x4000,
  PAD_SQUARE = 0x8000,
  // The automatic sources' left-stick directions, above the button word.
  PAD_LSUP = 0x10000,
  PAD_LSDOWN = 0x20000,
  PAD_LSLEFT = 0x40000,
  PAD_LSRIGHT = 0x80000,
};

// What scePadRead fills: the console's 32-byte record.
struct PadReadBuffer {
  u8 status;        // 0
  u8 mode;          // 0x79: analog with pressure
  u8 buttons[2];    // the button word inverted, little-endian
  u8 sticks[4];     // right x, right y, left x, left y
  u8 pressure[12];  // Right, Left, Up, Down, Triangle, Circle, Cross, Square, L1, R1, L2, R2
  u8 unused[12];
};
static_assert(sizeof(PadReadBuffer) == 32);
static_assert(offsetof(PadReadBuffer, buttons) == 2);
static_assert(offsetof(PadReadBuffer, sticks) == 4);
static_assert(offsetof(PadReadBuffer, pressure) == 8);
static_assert(offsetof(PadReadBuffer, unused) == 20);

extern "C" {
int scePadInit(int mode);
int scePadPortOpen(int port, int slot, void *dma_area);
int scePadGetState(int port, int slot);
int scePadGetReqState(int port, int slot);
int scePadInfoMode(int port, int slot, int term, int offs);
int scePadInfoAct(int port, int slot, int actno, int term);
int scePadInfoPressMode(int port, int slot);
int scePadEnterPressMode(int port, int slot);
int scePadSetMainMode(int port, int slot, int offs, int lock);
int scePadSetActAlign(int port, int slot, const u8 *data);
int scePadSetActDirect(int port, int slot, const u8 *data);
// 32 for port 0 with the record filled; 0 with it zeroed for other ports.
int scePadRead(int port, int slot, u8 *record);
}
