/*
 * Answers the sound driver's RPC calls and makes the driver's own calls back to the game. The rig
 * hands a request to serve(), which finds the true payload size, unpacks batches and lets exec()
 * write the reply over the packet's head. Calls to the game go through queue() onto a list that
 * client_thread() empties, sending them one after another. Tests on the EE side set results and
 * read the records under the lock, and reach the IOP's own state through jobs run by the rig. The
 * queued and delivered counts join the two sides: the fake is settled once delivered has caught
 * up.
 */
#include "support/fake_tsd.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>

#include "platform/kernel/iop.h"
#include "platform/kernel/kernel.h"
#include "support/iop_rig.h"

namespace zt {

namespace {

constexpr u32 CLIENT_SERVER = 0x901;
constexpr s32 CLIENT_PRIO = 9;  // more urgent than the server, as the driver's own
constexpr u32 PIECE = 65536;
constexpr u32 SETTLE_MS = 5000;

// The function numbers the driver's RPC layer executes (function 4, the
// batch, is the server's own).
const u16 kKnown[] = {1,   5,   6,   16,  18,  19,  20,  27,  32,  33,  34,  36,  44,  45,  48,  49,  50,  51,
                      52,  53,  54,  55,  56,  64,  65,  66,  67,  68,  69,  72,  73,  74,  75,  76,  80,  81,
                      88,  96,  97,  98,  112, 113, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 144,
                      145, 146, 160, 161, 162, 163, 164, 165, 166, 168, 176, 177, 178, 179, 180, 181, 182, 183,
                      184, 186, 187, 188, 189, 190, 208, 209, 210, 211, 212, 213, 214, 215, 256, 258, 259, 512,
                      513, 514, 515, 516, 517, 768, 769, 1024};
// Those that write a result value; the ids of added data count from 1.
const u16 kResults[] = {36, 51, 64, 98, 128, 129, 130, 165, 183, 184, 190, 256};
const u16 kNewIds[] = {48, 49, 56, 96};

// A call waiting to be sent. It owns a copy of its payload, so the sender's buffer may be reused
// at once.
struct Outgoing {
  FakeTsdHead head;
  std::vector<u8> payload;
};

struct Fake {
  FakeTsdOptions opt;
  // Read by tests on the EE side while the IOP thread writes.
  std::mutex lock;
  std::vector<FakeTsdCall> calls;
  std::vector<s32> sent;
  std::map<s32, s32> results;
  std::map<s32, std::array<u32, 4>> words;
  // IOP thread only.
  std::deque<Outgoing> pending;
  std::map<s32, s32> next_id;
  u16 bank;
  s32 client_thread;
  IopSifClient client;
  std::atomic<u32> queued{0}, delivered{0};
  // Room for a head and one full SPU piece; the game's reply head comes back into the first 32
  // bytes.
  alignas(64) u8 send_buffer[32 + PIECE];
};
Fake f;

// A binary search, so kKnown must stay in ascending order when numbers are added.
bool known(s32 fno) { return std::binary_search(std::begin(kKnown), std::end(kKnown), (u16)fno); }
bool in(const u16 *b, const u16 *e, s32 fno) { return std::find(b, e, (u16)fno) != e; }

void queue(s32 fno, u32 w0, u32 w1, u32 w2, u32 w3, const void *payload = nullptr, u32 size = 0) {
  Outgoing o{};
  o.head.function = (s16)fno;
  o.head.size = size;
  o.head.word[0] = w0;
  o.head.word[1] = w1;
  o.head.word[2] = w2;
  o.head.word[3] = w3;
  if (size) o.payload.assign((const u8 *)payload, (const u8 *)payload + size);
  f.pending.push_back(std::move(o));
  // Counted before the wake: the client thread is the more urgent one and may run at once, and a
  // settle must already see this call as outstanding.
  f.queued.fetch_add(1);
  iop_WakeupThread(f.client_thread);
}

void record(s32 fno, bool batched, const FakeTsdHead *head, const u8 *payload, u32 size) {
  if (!f.opt.record) return;
  FakeTsdCall c{fno, batched, *head, {}};
  if (payload && size) c.payload.assign(payload, payload + size);
  std::lock_guard<std::mutex> g(f.lock);
  f.calls.push_back(std::move(c));
}

// False when no test set a result for the number; *value is then left as it was.
bool configured(s32 fno, s32 *value) {
  std::lock_guard<std::mutex> g(f.lock);
  auto it = f.results.find(fno);
  if (it == f.results.end()) return false;
  *value = it->second;
  return true;
}

// Sends the range in calls of at most PIECE bytes, each with its address, its size and the bytes
// still to come: 100000 bytes go as 65536 (34464 left), then 34464 (0 left). A length of 0 still
// gets one empty call, so the game sees an answer. The one static buffer can serve each round
// because queue() copies it.
void spu_read(u32 addr, u32 left) {
  static u8 piece[PIECE];
  do {
    u32 n = left < PIECE ? left : PIECE;
    for (u32 i = 0; i < n; ++i) piece[i] = fake_tsd_spu_byte(addr + i);
    left -= n;
    queue(27, addr, n, left, 0, piece, n);
    addr += n;
  } while (left);
}

void exec(FakeTsdHead *h, const u8 *payload, u32 psize, bool batched) {
  s32 fno = h->function;
  // Recorded before the reply is written into the same head, so tests see the request as it came.
  record(fno, batched, h, payload, psize);
  if (!known(fno)) {
    iop_printf("Rtsd illegal function No.0x%04x\n", (u32)fno & 0xFFFF);
    h->error = -1;
    return;
  }
  h->error = 0;
  s32 value = 0;
  bool has_value = configured(fno, &value);
  switch (fno) {
    case 1:
      // reset_job() blanks the client, so function 1 has to bind it anew after each install,
      // before queued calls go out.
      iop_sceSifBindRpc(&f.client, CLIENT_SERVER, 0);
      // Rate in the low half, second value in the high half: 500 and 96 make 0x006001F4.
      if (f.opt.ready_report)
        queue(4096, FAKE_TSD_WORK, h->word[0], (u32)f.opt.report_rate | (u32)f.opt.report_second << 16,
              FAKE_TSD_REPORT_LAST);
      return;
    case 32:
    case 33:
      // Function 32 leaves the 16 bits at payload byte 18 in f.bank, so the 33s that follow return
      // the same value. A payload under 20 bytes does not hold them and keeps the earlier one.
      if (fno == 32 && psize >= 20) memcpy(&f.bank, payload + 18, 2);
      h->result = has_value ? value : f.bank;
      if (f.opt.answer_pieces) queue(37, (u32)f.opt.piece_status, 0, 0, 0);
      return;
    case 27:
      if (f.opt.answer_reads) spu_read(h->word[0], h->word[1]);
      return;
    default:
      break;
  }
  if (in(std::begin(kNewIds), std::end(kNewIds), fno)) {
    // Each function number has its own count: the first 48 and the first 49 both get 1. A set
    // result is returned instead and does not advance the count.
    h->result = has_value ? value : ++f.next_id[fno];
  } else if (in(std::begin(kResults), std::end(kResults), fno) || has_value) {
    // Still 0 when the number is listed in kResults but no test set a result.
    h->result = value;
    std::lock_guard<std::mutex> g(f.lock);
    auto w = f.words.find(fno);
    if (w != f.words.end()) memcpy(h->word, w->second.data(), 16);
  }
}

void *serve(s32 fno, void *buffer, s32 size) {
  u8 *b = (u8 *)buffer;
  // A request shorter than a head gets zeros for the rest, so exec() does not act on what an
  // earlier request left in the buffer.
  if (size < 32) memset(b + (size > 0 ? size : 0), 0, (size_t)(32 - (size > 0 ? size : 0)));
  FakeTsdHead *h = (FakeTsdHead *)b;
  // The payload is the head's count, of the bytes that came (sent in whole
  // 16-byte units).
  u32 psize = size > 32 ? (u32)size - 32 : 0;
  // A 20-byte payload arrives as 32 bytes; the head's size brings it back to 20.
  if (h->size < psize) psize = h->size;
  if (fno == 4) {
    record(4, false, h, b + 32, psize);
    u32 count = h->word[1];
    // Bounded by the packets that really came: with 96 payload bytes a count of 5 becomes 3.
    if (count > psize / 32) count = psize / 32;
    for (u32 i = 0; i < count; ++i) exec((FakeTsdHead *)(b + 32 + 32 * i), nullptr, 0, true);
    // The batch itself succeeds even when a packet in it fails; that packet's own head carries the
    // -1.
    h->error = 0;
    return buffer;
  }
  exec(h, b + 32, psize, false);
  return buffer;
}

void client_thread(void *) {
  for (;;) {
    iop_SleepThread();
    // Empties the whole list on a wake, so calls queued while one is being sent go out too, and a
    // wake that finds nothing just sleeps again.
    while (!f.pending.empty()) {
      Outgoing o = std::move(f.pending.front());
      f.pending.pop_front();
      u32 size = (u32)o.payload.size();
      memcpy(f.send_buffer, &o.head, 32);
      if (size) memcpy(f.send_buffer + 32, o.payload.data(), size);
      {
        std::lock_guard<std::mutex> g(f.lock);
        f.sent.push_back(o.head.function);
      }
      // Mode 0 without an end function waits for the game's reply, so the count below stands for
      // calls served, not merely sent.
      iop_sceSifCallRpc(&f.client, o.head.function, 0, f.send_buffer, (s32)(32 + size), f.send_buffer, 32, nullptr,
                        nullptr);
      f.delivered.fetch_add(1);
    }
  }
}

struct SendJob {
  s32 fno;
  u32 w[4];
  const void *payload;
  u32 size;
};

void send_job(void *arg) {
  const SendJob &j = *(const SendJob *)arg;
  queue(j.fno, j.w[0], j.w[1], j.w[2], j.w[3], j.payload, j.size);
}

// Runs on the IOP because the list, the id counts and the client belong to that side. The thread
// id is kept: the thread lives on from one install to the next.
void reset_job(void *arg) {
  f.opt = *(const FakeTsdOptions *)arg;
  f.pending.clear();
  f.next_id.clear();
  f.bank = 0;
  f.client = IopSifClient{};
  f.queued = 0;
  f.delivered = 0;
}

s32 all_delivered(void *) { return f.delivered.load() >= f.queued.load() ? 1 : 0; }

}  // namespace

void fake_tsd_module_start() {
  IopThreadParam p{};
  p.entry = client_thread;
  p.priority = CLIENT_PRIO;
  f.client_thread = iop_CreateThread(&p);
  iop_StartThread(f.client_thread, nullptr);
}

void fake_tsd_install(const FakeTsdOptions &options) {
  fake_tsd_settle();  // what a previous test left in flight
  iop_rig_reset();
  {
    std::lock_guard<std::mutex> g(f.lock);
    f.calls.clear();
    f.sent.clear();
    f.results.clear();
    f.words.clear();
  }
  FakeTsdOptions o = options;
  iop_rig_run(reset_job, &o);
  // Routed last, so requests reach the fake once its state is fresh.
  iop_rig_route(serve);
}

void fake_tsd_set_result(s32 fno, s32 value) {
  std::lock_guard<std::mutex> g(f.lock);
  f.results[fno] = value;
}

void fake_tsd_set_words(s32 fno, u32 w0, u32 w1, u32 w2, u32 w3) {
  std::lock_guard<std::mutex> g(f.lock);
  f.words[fno] = {w0, w1, w2, w3};
}

std::vector<FakeTsdCall> fake_tsd_calls() {
  std::lock_guard<std::mutex> g(f.lock);
  return f.calls;
}

// Settles first, so that work still in flight is not cut off by the clearing. That also empties
// the list fake_tsd_sent() returns.
std::vector<s32> fake_tsd_take_numbers() {
  fake_tsd_settle();
  std::vector<s32> n;
  for (const FakeTsdCall &c : fake_tsd_calls()) n.push_back(c.fno);
  fake_tsd_clear_calls();
  return n;
}

void fake_tsd_clear_calls() {
  std::lock_guard<std::mutex> g(f.lock);
  f.calls.clear();
  f.sent.clear();
}

std::vector<s32> fake_tsd_sent() {
  std::lock_guard<std::mutex> g(f.lock);
  return f.sent;
}

// The shifted term changes the pattern from one 512-byte block to the next, so data from a wrong
// block shows up: address 0 gives 7, address 512 gives 8.
u8 fake_tsd_spu_byte(u32 spu_addr) { return (u8)(spu_addr * 13u + (spu_addr >> 9) + 7u); }

bool fake_tsd_call_ee(s32 fno, u32 w0, u32 w1, u32 w2, u32 w3, const void *payload, u32 size) {
  SendJob j{fno, {w0, w1, w2, w3}, payload, size};
  iop_rig_run(send_job, &j);
  // Waits for whatever is queued, including calls that were outstanding before this one.
  return fake_tsd_settle();
}

bool fake_tsd_settle() {
  if (f.delivered.load() >= f.queued.load()) return true;
  return pc_kernel_wait_for(all_delivered, nullptr, SETTLE_MS) == 1;
}

}  // namespace zt
