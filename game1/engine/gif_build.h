// GIF data assembled in a caller's area of quadwords and then appended to a
// frame packet in one call, or built in place at the packet's end: tags, A+D
// writes and the PACKED forms of the 2D drawing of menus and script windows.
// The bound is kept: what does not fit is counted but not written, and such
// data are never sent.
#pragma once
#include <cstring>

#include "game1/engine/packet.h"
#include "platform/console/gif_tag.h"
#include "platform/console/types.h"

class ZglGifBuild {
 public:
  ZglGifBuild(u128 *area, u32 capacity) : q_(area), cap_(area ? capacity : 0) {}
  // Built in place at the end of `packet` when it has room for `capacity`
  // quadwords (nothing else may be added to it meanwhile), else in `area`.
  ZglGifBuild(ZglPacket *packet, u128 *area, u32 capacity) : ZglGifBuild(area, capacity) {
    room_ = zgl_packet_direct_room(packet, capacity);
    if (room_.at) q_ = room_.at, packet_ = packet;
  }
  ~ZglGifBuild() {
    if (packet_) zgl_packet_direct_keep(packet_, room_, 0);
  }
  ZglGifBuild(const ZglGifBuild &) = delete;
  ZglGifBuild &operator=(const ZglGifBuild &) = delete;

  u128 *data() const { return q_; }
  // Quadwords written, or wanted when over the bound.
  u32 size() const { return n_; }
  bool over() const { return n_ > cap_; }

  void put(u64 lo, u64 hi) {
    if (n_ < cap_) q_[n_] = u128{lo, hi};
    ++n_;
  }
  // A PACKED tag of `n` A+D writes.
  void ad_tag(u32 n, bool eop = true) { put(gif_tag_lo(n, eop, GIF_FLG_PACKED, 1), GIF_REG_AD); }
  void ad(u32 reg, u64 value) { put(value, reg); }
  // A PACKED tag starting primitive `prim` with `nreg` descriptors a loop.
  void tag(u32 nloop, u32 prim, u32 nreg, u64 regs, bool eop = true) {
    put(gif_tag_lo(nloop, eop, GIF_FLG_PACKED, nreg, true, prim), regs);
  }
  void rgba(u8 r, u8 g, u8 b, u8 a) { put((u64)r | (u64)g << 32, (u64)b | (u64)a << 32); }
  void rgba(const u8 *c) { rgba(c[0], c[1], c[2], c[3]); }
  // Texel coordinates in sixteenths.
  void uv(u32 u, u32 v) { put((u64)(u & 0x3FFF) | (u64)(v & 0x3FFF) << 32, 0); }
  void st(f32 s, f32 t, f32 q) {
    u32 si, ti, qi;
    memcpy(&si, &s, 4);
    memcpy(&ti, &t, 4);
    memcpy(&qi, &q, 4);
    put((u64)si | (u64)ti << 32, qi);
  }
  // GS units (12.4) and a 32-bit depth.
  void xyz(u32 x, u32 y, u32 z) { put((u64)(x & 0xFFFF) | (u64)(y & 0xFFFF) << 32, z); }
  // The UV, XYZ2, UV, XYZ2 loop of a textured sprite.
  void uv_sprite(u32 u0, u32 v0, u32 x0, u32 y0, u32 u1, u32 v1, u32 x1, u32 y1, u32 z) {
    uv(u0, v0);
    xyz(x0, y0, z);
    uv(u1, v1);
    xyz(x1, y1, z);
  }

  // Appends the data to the packet's open direct block, or a new one (built
  // in place: keeps them in the packet it was built in); false (nothing
  // sent) when there are none or they passed the area's bound. Once.
  bool send(ZglPacket *packet) {
    const bool ok = q_ && n_ && !over();
    if (packet_) {
      zgl_packet_direct_keep(packet_, room_, ok ? n_ : 0);
      packet_ = nullptr;
      q_ = nullptr;
    } else if (ok) {
      zglPrimAddGifTagDirect(packet, q_, n_);
    }
    return ok;
  }

 private:
  u128 *q_;
  u32 cap_;
  u32 n_ = 0;
  ZglPacket *packet_ = nullptr;
  ZglDirectRoom room_{nullptr, false};
};
