// GIF data assembled in a caller's area of quadwords, or in place in a room
// a program's frame packet lends (a write pointer and a limit): tags, A+D
// writes and the PACKED forms of 2D drawing. The bound is kept: what does
// not fit is counted but not written, and such data are never kept.
#pragma once
#include <cstring>

#include "platform/console/gif_tag.h"
#include "platform/console/ps2_tags.h"
#include "platform/console/types.h"

// Where a packet lets GIF data be written in place, and how many quadwords
// fit there; `at` null: no room.
struct ZglGifRoom {
  u128 *at;
  u32 limit;
};

class ZglGifBuild {
 public:
  ZglGifBuild(u128 *area, u32 capacity) : q_(area), cap_(area ? capacity : 0) {}
  // In the room when it holds `capacity` quadwords, else in `area`.
  ZglGifBuild(ZglGifRoom room, u128 *area, u32 capacity)
      : ZglGifBuild(room.at && room.limit >= capacity ? room.at : area, capacity) {
    in_room_ = room.at && room.limit >= capacity;
  }
  ZglGifBuild(const ZglGifBuild &) = delete;
  ZglGifBuild &operator=(const ZglGifBuild &) = delete;

  u128 *data() const { return q_; }
  // Quadwords written, or wanted when over the bound.
  u32 size() const { return n_; }
  bool over() const { return n_ > cap_; }
  bool in_room() const { return in_room_; }
  // The quadwords fit to keep: some written, none past the bound; else 0.
  u32 kept() const { return q_ && n_ && !over() ? n_ : 0; }
  // Ends the writing (a room is given back): later data are only counted.
  void close() { q_ = nullptr, cap_ = 0, in_room_ = false; }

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

 private:
  u128 *q_;
  u32 cap_;
  u32 n_ = 0;
  bool in_room_ = false;
};
