// Writers of the second game's motion files: hierarchies (.zhr), animations
// (.zac/.fac) with curves of every key type, animation tables (.zap/.fap)
// and node points (.epf).
#pragma once
#include <array>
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
// A curve of one key: that value at every frame.
ZacCurve zac_constant(float value);
// A block whose set channels (mask bits, channel order) hold those values.
ZacBlock zac_constant_block(uint16_t mask, const std::vector<float> &values, uint8_t flags = 0, float weight = 0);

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
// A motion of `joints` joints over frames 0-30, each joint's nine channels
// gliding between two keys (translation and rotation small, scale about 1);
// not animated: every joint's mask 0 (the rest pose).
ZacDesc zac_swaying(int joints, bool animated = true);

// A 4 x 4 matrix by rows; the identity unless given.
using ZhrMatrix = std::array<float, 16>;
ZhrMatrix zhr_identity();

// One dynamics node's simulation (hierarchy dynamics records).
struct ZhrDynamics {
  uint32_t lock = 0;
  float link = 1, gravity = 0, damping = 1, stiffness = 0, wind = 0, follow = 0;
  float rest[3] = {0, -1, 0};
  float position[3] = {0, -1, 0};  // the initial position, previous position alike; velocity 0
  std::vector<uint32_t> spheres, planes, capsules;  // indices into the tables
};
struct ZhrSphere {
  int32_t joint = -1;
  float radius = 1;
  uint32_t flags = 0;  // bit 0: off
  float centre[3] = {0, 0, 0};
};
// A plane (y = 0 of its space) or a capsule (along its y): the matrices
// from its space to the joint's frame and back.
struct ZhrShape {
  int32_t joint = -1;
  uint32_t flags = 0;
  float radius = 1, half = 1;  // capsules
  ZhrMatrix to_joint = zhr_identity(), from_joint = zhr_identity();
};
struct ZhrLinkGroup {
  int32_t node = 0;
  std::vector<std::pair<float, int32_t>> links;  // rest length, node
};

struct ZhrDesc {
  float version = 2.4f;
  uint32_t joints = 4;  // roots included
  uint32_t group2 = 0, group3 = 0, faces = 1, dynamics = 2;
  std::vector<int32_t> locator_ids = {7};
  uint32_t collisions = 0;
  uint32_t flags = 0;
  // When given, the first dynamics records take these (with their lists)
  // and the collision tables replace `collisions`.
  std::vector<ZhrDynamics> simulation;
  std::vector<ZhrSphere> spheres;
  std::vector<ZhrShape> planes, capsules;
  std::vector<ZhrLinkGroup> link_groups;
};
// Every node's parent is the node before it; rest translation x of node n
// is n, rest scales 1; dynamics records without `simulation` carry no
// entries and start at position (n, 1, 0).
std::string zhr_file(const ZhrDesc &desc);
uint32_t zhr_nodes(const ZhrDesc &desc);

// Entries placed 16-byte aligned after the offset list.
std::string anim_table(const std::vector<std::string> &anims);

struct EpfPoint {
  uint32_t id = 0, node = 0;
  float pos[3] = {0, 0, 0}, rot[3] = {0, 0, 0};
};
std::string epf_file(float version, const std::vector<EpfPoint> &points);

// A parts animation: per model node nine curves (translation, rotation,
// pivot), each a single key of the given value unless curves are given.
struct PamNode {
  float values[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  std::vector<ZacCurve> curves;  // nine, when not empty
};
std::string pam_file(int16_t start, int16_t end, const std::vector<PamNode> &nodes);

// The scene collision data: spheres, planes and cylinders with the matrices
// from their space to the world and back, and the wind blocks of twelve
// constant curves (empty: none).
struct SceneSphere {
  float radius = 1;
  float centre[3] = {0, 0, 0};
};
struct SceneShape {
  float radius = 1, half = 1;  // cylinders
  ZhrMatrix to_world = zhr_identity(), from_world = zhr_identity();
};
struct SceneCollision {
  std::vector<SceneSphere> spheres;
  std::vector<SceneShape> planes, cylinders;
  std::vector<std::array<float, 12>> dir_winds, point_winds;  // up to four each
};
std::string scene_collision(const SceneCollision &desc);

}  // namespace zt
