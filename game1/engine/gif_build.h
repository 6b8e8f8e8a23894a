// The first game's packet form of the GIF builder (common/screen/gif_build.h):
// built in place at the end of the frame packet's open direct block when it
// has room (nothing else may be added to the packet meanwhile), else in the
// caller's area and appended in one call.
#pragma once
#include "common/screen/gif_build.h"
#include "game1/engine/packet.h"

class ZglGifPacketBuild : public ZglGifBuild {
 public:
  ZglGifPacketBuild(u128 *area, u32 capacity) : ZglGifBuild(area, capacity) {}
  ZglGifPacketBuild(ZglPacket *packet, u128 *area, u32 capacity)
      : ZglGifPacketBuild(packet, zgl_packet_direct_room(packet, capacity), area, capacity) {}
  ~ZglGifPacketBuild() {
    if (packet_) zgl_packet_direct_keep(packet_, room_, 0);
  }

  // Appends the data to the packet's open direct block, or a new one (built
  // in place: keeps them in the packet it was built in); false (nothing
  // sent) when there are none or they passed the area's bound. Once.
  bool send(ZglPacket *packet) {
    const u32 n = kept();
    if (packet_) {
      zgl_packet_direct_keep(packet_, room_, n);
      packet_ = nullptr;
    } else if (n) {
      zglPrimAddGifTagDirect(packet, data(), n);
    }
    close();
    return n != 0;
  }

 private:
  ZglGifPacketBuild(ZglPacket *packet, ZglDirectRoom room, u128 *area, u32 capacity)
      : ZglGifBuild(ZglGifRoom{room.at, room.at ? capacity : 0}, area, capacity), room_(room) {
    if (room.at) packet_ = packet;
  }

  ZglPacket *packet_ = nullptr;
  ZglDirectRoom room_{nullptr, false};
};
