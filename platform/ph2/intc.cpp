/*
 * Keeps one handler slot per interrupt line and a mask of enabled lines, written by the
 * registration calls and read by the vsync step. At a blank a vsync handler runs when its slot is
 * filled and its mask bit is set, whichever came first. DMA handlers go into slots of their own
 * and are only recorded.
 */
#include "platform/ph2/intc.h"

#include <atomic>

#include "platform/console/kernel.h"
#include "platform/device/device.h"

namespace {

constexpr s32 LINES = 16;
constexpr s32 VSYNC_LINES[] = {2, 3};  // in the order they run

// Written by the game thread, read by the device thread.
struct Intc {
  std::atomic<pc_intc_fn> handler[LINES];
  std::atomic<u32> enabled;
  std::atomic<pc_intc_fn> dmac_handler[LINES];
};
Intc ic;

// Bounds both the slot index and the shift that makes a mask bit.
bool valid(s32 line) { return line >= 0 && line < LINES; }

}  // namespace

void pc_ph2_intc_vsync(void) {
  // The mask is read once, so a line that the first handler disables still runs in this blank.
  const u32 mask = ic.enabled.load(std::memory_order_acquire);
  for (s32 line : VSYNC_LINES) {
    if (!(mask & (1u << line))) continue;
    // Game code: a line with no handler stays silent.
    if (pc_intc_fn fn = ic.handler[line].load(std::memory_order_acquire)) fn(line);
  }
}

void pc_ph2_intc_init(void) { pc_device_set_vsync_interrupts(pc_ph2_intc_vsync); }

void pc_ph2_intc_reset(void) {
  for (s32 i = 0; i < LINES; ++i) {
    ic.handler[i].store(nullptr);
    ic.dmac_handler[i].store(nullptr);
  }
  ic.enabled.store(0);
}

void *pc_ph2_dmac_handler_for_tests(s32 channel) {
  return valid(channel) ? (void *)ic.dmac_handler[channel].load() : nullptr;
}

extern "C" {

s32 AddIntcHandler(s32 line, pc_intc_fn handler, s32 next) {
  (void)next;
  if (!valid(line)) return -1;
  ic.handler[line].store(handler, std::memory_order_release);
  return line + 1;
}

s32 AddDmacHandler(s32 channel, pc_intc_fn handler, s32 next) {
  (void)next;
  if (!valid(channel)) return -1;
  ic.dmac_handler[channel].store(handler, std::memory_order_release);
  return channel + 1;
}

s32 EnableIntc(s32 line) {
  if (valid(line)) ic.enabled.fetch_or(1u << line, std::memory_order_acq_rel);
  return 1;
}

s32 DisableIntc(s32 line) {
  if (valid(line)) ic.enabled.fetch_and(~(1u << line), std::memory_order_acq_rel);
  return 1;
}

s32 EnableDmac(s32 channel) {
  (void)channel;
  return 1;
}

s32 DisableDmac(s32 channel) {
  (void)channel;
  return 1;
}

}  // extern "C"
