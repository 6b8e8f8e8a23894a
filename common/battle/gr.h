// The battle's 2D packet both programs build: a GS packet cursor in the
// scratchpad, GS register writes through A+D, and the send into the frame
// packet, which each program binds (its frame packets differ). The packet
// holds at most GR_GP_QWC quadwords: a write that would pass it is dropped
// and told once a frame.
#pragma once
#include "platform/console/ps2_tags.h"
#include "platform/console/types.h"

constexpr u32 GR_SCRATCHPAD = 0x70000000u;
constexpr u32 GR_GP_QWC = 0x4000 / 16;

// The packet cursor.
struct sGrGp {
  u128 *p;
  u32 n;  // quadwords written
};
static_assert(sizeof(sGrGp) == 8);

// A program's frame packet: `send` appends `qwc` quadwords of GIF data to
// the current frame's packet; `frame` counts drawn frames.
struct GrPacketBinding {
  void (*send)(const u128 *q, u32 qwc);
  u32 (*frame)(void);
};
void grPacketBind(const GrPacketBinding &binding);

extern "C" {
void grGpInit(sGrGp *gp);
void grGsRegSet(sGrGp *gp, u32 reg, u64 value);
void grPacketSend(sGrGp *gp);
}

// Room for `qwc` more quadwords, or false (the write is dropped).
bool grGpRoom(const sGrGp *gp, u32 qwc);

// Tests: how many writes the bound dropped since the start.
u32 gr_dropped_for_tests(void);
