// Writers of the second game's motion files: hierarchies (.zhr), animations
// (.zac/.fac) with curves of every key type, animation tables (.zap/.fap)
// and node points (.epf).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zt {

// One key: type in bits 0-11 of `header` (bit 14, the last key, is set by
// the writer on a curve's last key), the frame, and by type the angles
// (in/out) and the value.
struct ZacKey {
  uint16_t header = 0;
  int16_t frame = 0;
  float value = 0;
  float in = 0, out = 0;  // type 2: `in`; type 3: packed x 10000; type 5: both
};
using ZacCurve = std::vector<ZacKey>;
std::string zac_curve(const ZacCurve &keys);

// A transform block: one curve per set mask bit (channel order).
struct ZacBlock {
  uint16_t mask = 0;
  uint8_t flags = 0;  // bit 0: undo the parent's scale
  bool weighted = false;
  float weight = 0;
  std::vector<ZacCurve> curves;
};
std::string zac_block(const ZacBlock &block);

struct ZacVisibility {
  std::vector<std::pair<float, float>> pairs;  // frame, value
};

struct ZacDesc {
  float version = 1.4f;
  float start = 0, end = 10;
  std::vector<ZacBlock> joints, group2, faces, dynamics, group3;
  std::vector<ZacVisibility> visibility;
};
// Track streams placed after the header (72 bytes from 1.4 on, 48 before).
std::string zac_file(const ZacDesc &desc);

struct ZhrDesc {
  float version = 2.4f;
  uint32_t joints = 4;  // roots included
  uint32_t group2 = 0, group3 = 0, faces = 1, dynamics = 2;
  std::vector<int32_t> locator_ids = {7};
  uint32_t collisions = 0;
  uint32_t flags = 0;
};
// Every node's parent is the node before it; rest translation x of node n
// is n, rest scales 1; dynamics records carry no entries and start at
// position (n, 1, 0).
std::string zhr_file(const ZhrDesc &desc);
uint32_t zhr_nodes(const ZhrDesc &desc);

// Entries placed 16-byte aligned after the offset list.
std::string anim_table(const std::vector<std::string> &anims);

struct EpfPoint {
  uint32_t id = 0, node = 0;
  float pos[3] = {0, 0, 0}, rot[3] = {0, 0, 0};
};
std::string epf_file(float version, const std::vector<EpfPoint> &points);

}  // namespace zt
