/*
 * Plays the EE's part in both directions of the sound driver's RPC and keeps all of its state in
 * one global record. Requests go out through a bound client from a shared packet buffer, where the
 * reply head also lands. Callbacks arrive on a server thread that appends them to a list, and the
 * waits poll that list's length. Attaching comes first, as it binds the client and starts the
 * server that the other calls rely on.
 */
#include "support/rtsd_ee.h"

#include <cstring>

#include "platform/kernel/iop.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/sif.h"
#include "platform/machine.h"

namespace zt {

namespace {

constexpr s32 SERVER_PRIORITY = 6;  // as the game's client thread

struct EeSide {
  bool started;
  unsigned machine;  // the machine the server thread runs on
  SifRpcClient client;
  u32 queue_record[8];
  u32 server_record[16];
  alignas(64) u8 server_buffer[RTSD_BUFFER + 64];
  alignas(64) u8 packet[RTSD_BUFFER + 64];
  std::vector<RtsdSeen> seen;  // EE threads only: one host thread
  size_t wanted;
};
EeSide ee;

void *serve(s32 fno, void *buffer, s32 size) {
  // The head starts zeroed, so a callback shorter than 32 bytes leaves its tail as zeros.
  RtsdSeen s{fno, {}, {}, pc_iop_samples};
  memcpy(&s.head, buffer, size >= 32 ? 32 : (size > 0 ? (size_t)size : 0));
  const u32 got = size > 32 ? (u32)size - 32 : 0;
  // Takes the smaller of the stated and the received size, which drops padding: size 20 in a
  // 64-byte packet gives got 32 and n 20.
  const u32 n = s.head.size < got ? s.head.size : got;
  s.payload.assign((u8 *)buffer + 32, (u8 *)buffer + 32 + n);
  ee.seen.push_back(std::move(s));
  return buffer;
}

void server_thread(void *) {
  sceSifSetRpcQueue(ee.queue_record, GetThreadId());
  sceSifRegisterRpc(ee.server_record, RTSD_CLIENT_SERVER, serve, ee.server_buffer, nullptr, nullptr,
                    ee.queue_record);
  sceSifRpcLoop(ee.queue_record);
}

s32 enough(void *) { return ee.seen.size() >= ee.wanted ? 1 : 0; }

}  // namespace

bool rtsd_ee_attach() {
  // The flag alone is not enough: a new reset count means the server thread belonged to an earlier
  // machine and must be started again.
  if (ee.started && ee.machine == pc_machine_reset_count) {
    rtsd_ee_forget();
    return true;
  }
  // Cleared before the bind, so that a failed bind leaves the next call to try again.
  ee.started = false;
  ee.seen.clear();
  if (sceSifBindRpc(&ee.client, RTSD_SERVER, 0) < 0) return false;
  ee.started = true;
  ee.machine = pc_machine_reset_count;
  ThreadParam p{};
  p.entry = server_thread;
  p.initPriority = SERVER_PRIORITY;
  StartThread(CreateThread(&p), nullptr);
  // Gives the new thread a turn to register its server before the caller sends anything that calls
  // back.
  pc_kernel_yield();
  return true;
}

RtsdFuncPacket rtsd_head(u32 a0, u32 a1, u32 a2, u32 a3) {
  RtsdFuncPacket h{};
  h.word[0] = a0;
  h.word[1] = a1;
  h.word[2] = a2;
  h.word[3] = a3;
  return h;
}

RtsdFuncPacket rtsd_ee_send(s32 rpc_fno, const void *packet, s32 send_size) {
  // Sent from where it lies; a call that gets no reply leaves 0xEE bytes.
  if (packet != ee.packet) memset(ee.packet, 0xEE, 32);
  // A request built in ee.packet is overwritten by its own reply, which is why the fill above
  // passes it over.
  sceSifCallRpc(&ee.client, rpc_fno, 0, (void *)packet, send_size, ee.packet, 32, nullptr, nullptr);
  RtsdFuncPacket reply;
  memcpy(&reply, ee.packet, 32);
  return reply;
}

RtsdFuncPacket rtsd_ee_call(s32 fno, const RtsdFuncPacket &head, const void *payload, u32 size) {
  RtsdFuncPacket h = head;
  u32 word = (u32)fno;  // the client writes the number as a 32-bit word
  memcpy(&h, &word, 4);
  h.size = size;
  memcpy(ee.packet, &h, 32);
  if (size) memcpy(ee.packet + 32, payload, size);
  // A 20-byte payload is raised to 32 with 12 zero bytes, so 64 bytes are sent. Head, payload and
  // padding must fit ee.packet.
  const u32 padded = (size + 15) & ~15u;
  if (padded > size) memset(ee.packet + 32 + size, 0, padded - size);
  return rtsd_ee_send(fno, ee.packet, (s32)(32 + padded));
}

RtsdFuncPacket rtsd_ee_batch(const std::vector<RtsdFuncPacket> &heads) {
  std::vector<u8> payload(heads.size() * 32);
  for (size_t i = 0; i < heads.size(); ++i) memcpy(payload.data() + 32 * i, &heads[i], 32);
  return rtsd_ee_call(RTSD_BATCH, rtsd_head(0, (u32)heads.size()), payload.data(), (u32)payload.size());
}

bool rtsd_ee_init(u32 work_size) {
  const size_t before = ee.seen.size();
  rtsd_ee_call(1, rtsd_head(work_size));
  if (!rtsd_ee_wait(before + 1)) return false;
  // Looks only at callbacks that came after the call, so a ready report from an earlier init does
  // not count.
  for (size_t i = before; i < ee.seen.size(); ++i)
    if (ee.seen[i].fno == RTSD_CB_READY) return true;
  return false;
}

std::vector<RtsdSeen> rtsd_ee_seen() { return ee.seen; }
void rtsd_ee_forget() { ee.seen.clear(); }

bool rtsd_ee_wait(size_t count, u32 ms) {
  // The count is a total since the last forget, not a number of further callbacks.
  ee.wanted = count;
  return pc_kernel_wait_for(enough, nullptr, ms) == 1;
}

}  // namespace zt
