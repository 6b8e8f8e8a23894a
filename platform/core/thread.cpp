#include "platform/core/thread.h"

#include "platform/core/types.h"

namespace {

// Clears FTZ, DAZ and the three trap masks, then sets the masks.
constexpr u32 kHostKeep = 0xFFFF793Fu;
constexpr u32 kHostMasks = 0x0680u;

}  // namespace

extern "C" int pc_pthread_create(pthread_t *thread, const pthread_attr_t *attr, void *(*start)(void *), void *arg) {
  u32 saved;
  asm volatile("stmxcsr %0" : "=m"(saved));
  u32 host = (saved & kHostKeep) | kHostMasks;
  // The new thread starts with a copy of this thread's MXCSR.
  asm volatile("ldmxcsr %0" : : "m"(host) : "memory");
  int rc = pthread_create(thread, attr, start, arg);
  asm volatile("ldmxcsr %0" : : "m"(saved) : "memory");
  return rc;
}
