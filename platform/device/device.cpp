#include "platform/device/device.h"

#include <atomic>

namespace {
std::atomic<u32> vsync_count{0};
}

extern "C" u32 pc_vsync_counter(void) { return vsync_count.load(std::memory_order_relaxed); }

void pc_vsync_raise(void) { vsync_count.fetch_add(1, std::memory_order_relaxed); }
