// The second game's VU1 packet builder in tests: a fresh frame packet and
// module state, a selected camera placed by hand, and the packet read back
// as VIF sees it, with the GS register queues its REFs point at.
#pragma once
#include <cstring>
#include <utility>
#include <vector>

#include "common/screen/gs_reg.h"
#include "game2/engine/render.h"
#include "game2/render/pxy_direct.h"
#include "game2/render/pxy_packet.h"
#include "game2/render/pxy_part.h"
#include "platform/gs/gs_mem.h"
#include "support/console_memory.h"
#include "support/frame_compare.h"
#include "support/vif_chain.h"
#include "support/vu1_rig.h"

namespace zt {

constexpr u32 PXY_RIG_IMAGE_QWC = 4;  // each test image's size record

// One GS register queue as a kick or DIRECT exit closed it.
struct PxyQueue {
  u32 code;   // row 0 word 3
  u32 nloop;  // from the GIF tag
  std::vector<std::pair<u32, u64>> writes;  // {register, value}
};

inline sCamera &pxy_rig_camera() {
  static sCamera cam;
  return cam;
}

// Fresh packets and state; camera selected with a 60-degree view, the
// 512 x 448 layout's bases set by hand.
inline bool pxy_rig_reset() {
  if (!console_windows()) return false;
  zglPacketInit(0xC00000, 0x400000, 50.0f);
  pxy_packet_reset_for_tests();
  pxy_part_reset_for_tests();
  for (const PxyProgramMode &m : pxyProgramModes) {
    std::memset(m.size, 0, 16);
    m.size[0] = PXY_RIG_IMAGE_QWC;
  }
  sRender.cameraScreenWidth = 512;
  sRender.cameraScreenHeight = 448;
  sRender.sRenderDepthBase = 0x118;
  sRender.sRenderDisplayBase = 0x46;
  sRender.sRenderTextureBase = 0x1A0;
  sRender.sRenderPsm = 0;
  sCamera &cam = pxy_rig_camera();
  std::memset(&cam, 0, sizeof cam);
  cam.fov = 1.0471976f;
  cam.window = {16, 8, 496, 440};
  cam.viewportScale = {256, 224, 1, 1};
  cam.viewportOffset = {2048, 2048, 0, 0};
  zglStudioSelectedCamera = &cam;
  zglStudioSelectedIndex = 0;
  return true;
}

// The current packet from its start, its open tag closed.
inline std::vector<VifEvent> pxy_rig_events() {
  ZglPacket *p = zglPacketGetCurrent();
  sceVif1PkTerminate(&p->pk);
  return vif_chain_events(p->pk.start, p->pk.pos);
}

// The events added since `mark` (a write position taken before).
inline std::vector<VifEvent> pxy_rig_events_since(const u32 *mark) {
  ZglPacket *p = zglPacketGetCurrent();
  sceVif1PkTerminate(&p->pk);
  return vif_chain_events(mark, p->pk.pos);
}

inline const u32 *pxy_rig_mark() {
  ZglPacket *p = zglPacketGetCurrent();
  sceVif1PkTerminate(&p->pk);
  return p->pk.pos;
}

// Whether the REF points into the current packet's heap: a queue.
inline bool pxy_rig_in_heap(const VifEvent &e) {
  const ZglPacket *p = zglPacketGetCurrent();
  const u32 lo = (u32)(uintptr_t)p->attrStart, hi = (u32)(uintptr_t)(p->bufferStart + p->bufferSize);
  return e.kind == VifEvent::REF && e.addr >= lo && e.addr < hi;
}

inline PxyQueue pxy_rig_queue(const VifEvent &ref) {
  const u32 *q = words_at(ref.addr);
  PxyQueue out{q[3], q[4] & 0x7FFF, {}};
  for (u32 i = 2; i < ref.qwc; ++i) {
    const u32 *r = q + 4 * i;
    out.writes.push_back({r[2], u64(r[1]) << 32 | r[0]});
  }
  return out;
}

// Every queue the events refer to, in order.
inline std::vector<PxyQueue> pxy_rig_queues(const std::vector<VifEvent> &ev) {
  std::vector<PxyQueue> out;
  for (const VifEvent &e : ev)
    if (pxy_rig_in_heap(e)) out.push_back(pxy_rig_queue(e));
  return out;
}

// The uploads to one VU1 address, in order.
inline std::vector<const VifEvent *> pxy_rig_uploads(const std::vector<VifEvent> &ev, u32 address) {
  std::vector<const VifEvent *> out;
  for (const VifEvent &e : ev)
    if (e.kind == VifEvent::UPLOAD && e.addr == address) out.push_back(&e);
  return out;
}

// Row `row` of the last upload to `address` as four words (empty: none).
inline std::vector<u32> pxy_rig_row(const std::vector<VifEvent> &ev, u32 address, u32 row = 0) {
  const auto ups = pxy_rig_uploads(ev, address);
  if (ups.empty() || ups.back()->data.size() < 4 * (row + 1)) return {};
  const auto &d = ups.back()->data;
  return {d.begin() + 4 * row, d.begin() + 4 * row + 4};
}

inline f32 pxy_rig_f(u32 bits) {
  f32 f;
  std::memcpy(&f, &bits, 4);
  return f;
}

// The MSCAL addresses called, in order.
inline std::vector<u32> pxy_rig_mscals(const std::vector<VifEvent> &ev) {
  std::vector<u32> out;
  for (const VifEvent &e : ev)
    if (e.kind == VifEvent::CODE && (e.code >> 24) == 0x14) out.push_back(e.code & 0xFFFF);
  return out;
}

// With w 1: clip x = x / 4, clip y = (world axis `down`) / 4, depth 0.5 of
// 2000; a world point lands at pixel (256 + 64 x, 224 + 56 down).
inline void pxy_rig_flat_camera(sCamera &cam, int down) {
  std::memset(&cam.clipMatrix, 0, sizeof cam.clipMatrix);
  cam.clipMatrix.m[0][0] = 0.25f;
  cam.clipMatrix.m[down][1] = 0.25f;
  cam.clipMatrix.m[3][2] = 0.5f;
  cam.clipMatrix.m[3][3] = 1;
  cam.viewportScale = {256, 224, 2000, 1};
  cam.viewportOffset = {2048, 2048, 0, 0};
}
// Seen from straight above: a world point lands at pixel (256 + 64 x, 224 + 56 z).
inline void pxy_rig_top_down(sCamera &cam) { pxy_rig_flat_camera(cam, 2); }

// The GS context the passes expect: the frame at `frame_page` and the depth
// buffer, the drawing offset, the whole w x h screen cleared to `background`
// (A B G R) at depth 0, then depth tested greater-or-equal.
inline void pxy_rig_gs_environment(u32 frame_page, u32 w, u32 h, u32 background) {
  nmlPacketGsInit();
  packet_gs_entry64(zgs::FRAME_1, pxy_frame(frame_page, 0));
  packet_gs_entry64(zgs::ZBUF_1, pxy_zbuf(true));
  packet_gs_entry64(zgs::XYOFFSET_1, zgs::xyoffset((2048 - w / 2) * 16, (2048 - h / 2) * 16));
  packet_gs_entry64(zgs::SCISSOR_1, zgs::scissor(0, w - 1, 0, h - 1));
  packet_gs_entry64(zgs::PRMODECONT, 1);
  packet_gs_entry64(zgs::COLCLAMP, 1);
  packet_gs_entry64(zgs::TEST_1, 0x30000);
  packet_gs_entry64(zgs::PRIM, zgs::PRIM_SPRITE);
  packet_gs_entry64(zgs::RGBAQ, zgs::rgbaq(background, 1.0f));
  packet_gs_entry64(0x05, zgs::xyz2((2048 - w / 2) * 16, (2048 - h / 2) * 16, 0));
  packet_gs_entry64(0x05, zgs::xyz2((2048 + w / 2) * 16, (2048 + h / 2) * 16, 0));
  packet_gs_entry64(zgs::TEST_1, 0x50000);
  zglDirectQueueSubmitRef();
}

// The frame packet closed and walked through DMA, VIF1, VU1 and the GS;
// then the w x h screen at `page` (A B G R).
inline void pxy_rig_run_frame_packet() {
  ZglPacket *p = zglPacketGetCurrent();
  sceVif1PkEnd(&p->pk, 0);
  sceVif1PkTerminate(&p->pk);
  vu1_rig_run_chain(p->pk.start);
}
inline std::vector<u32> pxy_rig_screen(u32 page, u32 w, u32 h) {
  const std::vector<u8> mem(gs_mem, gs_mem + GS_MEM_BYTES);
  return frame_pixels(mem, page * 32, w / 64, PSMCT32, 0, 0, w, h);
}

}  // namespace zt
