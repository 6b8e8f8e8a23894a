// A VIF1 DMA chain read as VIF sees it, for tests of packet builders: the
// VIF codes, the uploads into VU1 data memory with their data and the REFs,
// in stream order. Referenced data are not read (they hold whole commands);
// a code a REF carries itself is listed without data (its data are the
// referenced ones).
#pragma once
#include <utility>
#include <vector>

#include "platform/console/types.h"

namespace zt {

struct VifEvent {
  enum Kind { CODE, UPLOAD, REF } kind;
  u32 code;  // CODE, UPLOAD: the VIF code
  u32 addr;  // UPLOAD: VU1 quadword address; REF: console address
  u32 qwc;   // UPLOAD, REF: quadwords
  std::vector<u32> data;  // UPLOAD: the words unpacked (V4-32)
};

// Reads CNT and REF tags from `start` up to an END tag or `end`.
std::vector<VifEvent> vif_chain_events(const u32 *start, const u32 *end);

// The words sent by the DIRECT and DIRECTHL codes of the chain's own data
// (GIF packets), in order; referenced data are read only with `follow_refs`
// (where a REF's code is DIRECT or DIRECTHL: image pixels, set-up packets).
std::vector<u32> vif_chain_direct(const u32 *start, const u32 *end, bool follow_refs = false);

// The A+D pairs {register, value} of a GS register list upload (GIF tag
// first), or empty when the data are not one.
std::vector<std::pair<u32, u64>> vif_gs_list(const VifEvent &upload);

// One image transfer of a chain built with sceVif1PkRefLoadImage: the
// transfer registers sent before it and the referenced pixels.
struct ImageUpload {
  u64 bitbltbuf, trxpos, trxreg;
  u32 addr;  // console address of the pixels
  u32 qwc;   // all pieces together
  u32 dbp() const { return (u32)(bitbltbuf >> 32) & 0x3FFF; }
  u32 dbw() const { return (u32)(bitbltbuf >> 48) & 0x3F; }
  u32 dpsm() const { return (u32)(bitbltbuf >> 56) & 0x3F; }
  u32 rrw() const { return (u32)trxreg & 0xFFF; }
  u32 rrh() const { return (u32)(trxreg >> 32) & 0xFFF; }
};
// The image transfers of the chain from `start` up to an END tag or `end`,
// in order: an A+D TRXDIR begins one, the REFs after it carry its pixels.
std::vector<ImageUpload> vif_image_uploads(const u32 *start, const u32 *end);

}  // namespace zt
