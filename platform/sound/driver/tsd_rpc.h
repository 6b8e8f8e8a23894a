// The sound driver's RPC layer: the server of RPC 0x900 that decodes the
// game's function packets and calls the driver, the client thread that
// carries the driver's callbacks to the game's server 0x901 one at a time,
// wave and SPU transfers through one transfer buffer, two reports, and the
// ring buffers of the EE-fed streams.
#pragma once
#include <cstddef>

#include "platform/console/sif.h"
#include "platform/console/types.h"
#include "platform/kernel/iop.h"

// The function packet (RtsdFuncPacket) is the one the game writes,
// platform/console/sif.h; the reply is its head as the driver leaves it.

constexpr u32 RTSD_SERVER = PC_RPC_SOUND;
constexpr u32 RTSD_CLIENT_SERVER = PC_RPC_SOUND_EE;
constexpr u32 RTSD_HEAD = 32;
constexpr u32 RTSD_PAYLOAD = 65536;
constexpr u32 RTSD_BUFFER = RTSD_HEAD + RTSD_PAYLOAD;
constexpr s32 RTSD_BATCH = 4;  // the RPC function number of a batch of heads

// Callbacks to the game (function numbers on RPC 0x901).
enum : s32 {
  RTSD_CB_STREAM_END = 10,
  RTSD_CB_SPU_READ = 27,
  RTSD_CB_WAVE = 37,
  RTSD_CB_SAMPLE_DMA = 218,
  RTSD_CB_SAMPLE_KEYOFF = 219,
  RTSD_CB_VOICE_REPORT = 258,
  RTSD_CB_SEQ_REPORT = 259,
  RTSD_CB_READY = 4096,
};
constexpr u32 RTSD_READY_RATES = 500u | 96u << 16;  // a2 of the ready report
constexpr u32 RTSD_READY_LAST = 0x10250;            // a3 of the ready report
constexpr s32 RTSD_VOICE_REPORT_LATCH = 20;         // requests a latched load is reported for

// A ring of the EE-fed streams: this header, then the slots, each a 16-byte
// slot header (word 1 its data length) and slot_size data bytes.
struct StreamRing {
  u8 count;
  u8 filled;
  u8 write;
  u8 read;
  u32 slot_size;
  u32 reserved[2];
};
static_assert(sizeof(StreamRing) == 16);

extern "C" {
// s32 iop_start(s32, char **) is declared in tsd.h.
void iop_RtsdSifServerThread(void *arg);
void iop_RtsdSifClientThread(void *arg);
void *iop_RtsdSifRpcServer(s32 fno, void *buffer, s32 size);
// One packet; `held` payload bytes follow its head (0 in a batch).
void iop_RtsdExecFunc(RtsdFuncPacket *packet, u32 held);
// Queues a callback for the game: from IOP threads / from interrupt context.
void iop_RtsdCallFunc(s32 fno, const RtsdFuncPacket *head, const void *payload, u32 size);
void iop_iRtsdCallFunc(s32 fno, const RtsdFuncPacket *head, const void *payload, u32 size);
// The completion of the next queued callback, run once the game took it.
void iop_RtsdSetFuncCallback(IopEndFunc func, void *arg);

StreamRing *iop_InitRingBuffer(u32 slot_size, u32 slots);
void iop_DisposeRingBuffer(StreamRing *ring);
s32 iop_InRingBuffer(StreamRing *ring, const void *data, u32 n);
void *iop_GetRingInBufferPtr(StreamRing *ring);
void iop_IncRingInBufferPtr(StreamRing *ring, u32 n);
void *iop_OutRingBuffer(StreamRing *ring, u32 *length);
void iop_ClearRingBuffer(StreamRing *ring);
void iop_CopyMemoryRingBuffer(void *dst, const void *src, s32 n);
}

// Tests: the layer forgets its state (the driver's own is reset apart).
void tsd_rpc_reset(void);
