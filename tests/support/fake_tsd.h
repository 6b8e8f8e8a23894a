// A fake sound driver on the test IOP: RPC 0x900 answers as the driver's RPC
// layer will (reply heads, -1 and the log line for unknown numbers, batches,
// wave pieces answered by 37, SPU reads sent back in pieces, the ready report
// after function 1), recording every call. Its calls to the game's server
// 0x901 go out from a client thread of its own, never from inside a call:
// the game's RPC thread that sent a call is the one serving 0x901.
//
// The rig's module start starts that thread (fake_tsd_module_start); while
// installed, the rig routes RPC 0x900 to the fake.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "platform/console/types.h"

namespace zt {

// The packet head on the wire.
struct FakeTsdHead {
  s16 function;
  s16 error;
  u32 unused;
  s32 result;
  u32 size;
  u32 word[4];
};
static_assert(sizeof(FakeTsdHead) == 32);

struct FakeTsdCall {
  s32 fno;       // the RPC function number
  bool batched;  // one packet of a function-4 batch
  FakeTsdHead head;
  std::vector<u8> payload;
};

struct FakeTsdOptions {
  bool ready_report = true;  // the 4096 report after function 1
  u16 report_rate = 500;     // ticks per second in the report
  u16 report_second = 96;
  bool answer_pieces = true;  // a 37 after each wave piece (32, 33)
  s32 piece_status = 0;       // word 4 of those 37s
  bool answer_reads = true;   // 27 sent back in pieces
  bool record = true;         // keep every call (benchmarks turn it off)
};

constexpr u32 FAKE_TSD_WORK = 0x00120000;  // the driver work address of the report
constexpr u32 FAKE_TSD_REPORT_LAST = 0x10250;

// Resets the rig (EE kernel, SIF tables), then routes RPC 0x900 to a fresh
// fake with these options and no recorded calls.
void fake_tsd_install(const FakeTsdOptions &options = {});
// The result value the fake writes for a function number (functions without
// one of their own get it too); 190 also gets result words.
void fake_tsd_set_result(s32 fno, s32 value);
void fake_tsd_set_words(s32 fno, u32 w0, u32 w1, u32 w2, u32 w3);
std::vector<FakeTsdCall> fake_tsd_calls();
// Once the fake has settled: the function numbers of the calls since the
// last clear, in order; the record is cleared.
std::vector<s32> fake_tsd_take_numbers();
void fake_tsd_clear_calls();
// The bytes an SPU read of the fake returns for an SPU address.
u8 fake_tsd_spu_byte(u32 spu_addr);

// A call from the driver to the game's server 0x901, sent by the fake's
// client thread; waits (on the EE side) until the game served it. False when
// it was not served within 5 s.
bool fake_tsd_call_ee(s32 fno, u32 w0 = 0, u32 w1 = 0, u32 w2 = 0, u32 w3 = 0, const void *payload = nullptr,
                      u32 size = 0);
// Waits until every call the fake queued for the game has been served.
bool fake_tsd_settle();
// Calls the fake sent to 0x901 so far (function numbers in order).
std::vector<s32> fake_tsd_sent();

// Interrupt context, at IOP start: creates the fake's client thread.
void fake_tsd_module_start();

}  // namespace zt
