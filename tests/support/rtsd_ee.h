// The EE's side of the real sound driver in tests: the IOP rig with the
// driver's module, a test EE server 0x901 on an EE thread of its own that
// records every callback the driver sends, and packets sent to RPC 0x900
// as the game's client sends them.
#pragma once
#include <cstddef>
#include <vector>

#include "platform/console/types.h"
#include "platform/sound/driver/tsd_rpc.h"

namespace zt {

struct RtsdSeen {
  s32 fno;
  RtsdFuncPacket head;
  std::vector<u8> payload;
  u64 samples;  // the audio clock when it was served
};

// Once per test, before any other rig use: boots the rig with the driver
// and attaches. Later calls only forget what was seen.
void rtsd_ee_start();
// With the IOP running the driver's module: binds RPC 0x900 and starts the
// EE server (once a machine; later calls forget what was seen). False when
// the bind fails.
bool rtsd_ee_attach();
RtsdFuncPacket rtsd_head(u32 a0 = 0, u32 a1 = 0, u32 a2 = 0, u32 a3 = 0);
// One packet: function fno with the head's words and the payload; the reply
// head. The send size is the head plus the payload raised to 16 bytes.
RtsdFuncPacket rtsd_ee_call(s32 fno, const RtsdFuncPacket &head, const void *payload = nullptr, u32 size = 0);
// Bytes as they are, from where they lie, sent with this RPC function
// number and send size; without a reply the head reads 0xEE bytes.
RtsdFuncPacket rtsd_ee_send(s32 rpc_fno, const void *packet, s32 send_size);
// A batch (RPC function 4) of these heads.
RtsdFuncPacket rtsd_ee_batch(const std::vector<RtsdFuncPacket> &heads);
// Function 1 with the engine's work size; true when the ready report came.
bool rtsd_ee_init(u32 work_size = 0x20000);
std::vector<RtsdSeen> rtsd_ee_seen();
void rtsd_ee_forget();
// Waits (EE threads run) until `count` callbacks were seen; false after ms.
bool rtsd_ee_wait(size_t count, u32 ms = 20000);

}  // namespace zt
