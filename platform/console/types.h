// Fixed-width names used by console records and platform code.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>

typedef uint8_t u8;
typedef uint16_t u16;
typedef uint32_t u32;
typedef uint64_t u64;
typedef int8_t s8;
typedef int16_t s16;
typedef int32_t s32;
typedef int64_t s64;
typedef float f32;
typedef double f64;

// A quadword as four 32-bit words (VU1 data memory and the GS packets
// kicked from it).
struct pc_qword {
  u32 w[4];
};
static_assert(sizeof(pc_qword) == 16);

// A console address held as data (the windows are mapped at these addresses).
typedef u32 ps2addr;

// Bit patterns of floats and back (console arithmetic works on both).
inline u32 pc_f32_bits(f32 f) { return std::bit_cast<u32>(f); }
inline f32 pc_bits_f32(u32 b) { return std::bit_cast<f32>(b); }
inline u64 pc_f64_bits(f64 d) { return std::bit_cast<u64>(d); }
inline f64 pc_bits_f64(u64 b) { return std::bit_cast<f64>(b); }

static_assert(sizeof(void *) == 4, "the game programs are 32-bit: console pointers are 4 bytes");

// Signal handlers realign their stack: an emulator (or an alternate stack)
// may enter them with less than the 16-byte alignment SSE code assumes.
#if defined(__i386__)
#define PC_SIGNAL_ENTRY __attribute__((force_align_arg_pointer))
#else
#define PC_SIGNAL_ENTRY
#endif
