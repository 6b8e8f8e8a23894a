// Light packs ("lxy") as the second game's light code reads them: a header
// with the name and light count, the 80-byte light records, and per light a
// channel descriptor (kind, one code per channel) with its data stream of
// constants and key curves. Plain C++, shared with the disc builders.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zt {

// Channel codes: 1 a curve, 2 a constant, 3 zero, 4 one; 0 leaves it.
enum class LxyCode : uint8_t { Keep = 0, Curve = 1, Constant = 2, Zero = 3, One = 4 };

struct LxyKey {
  float time, value, in, out;
};

struct LxyChannel {
  LxyCode code = LxyCode::Keep;
  float value = 0;            // a constant's
  std::vector<LxyKey> keys;   // a curve's
  int32_t first = 0, last = 0;  // a curve's frame range
};

// Channel numbers of a light record.
enum : int {
  LXY_POS = 0,       // x, y, z, w
  LXY_ROT = 4,       // about X, Y, Z
  LXY_SIZE = 8,      // x, y, z
  LXY_COLOUR = 12,   // R, G, B, A
  LXY_CONE = 16,
  LXY_FALLOFF = 17,
  LXY_INTENSITY = 18,
};

struct LxyLight {
  int32_t kind = 0;
  std::array<LxyChannel, 20> ch{};
};

// A light of `kind` whose channels are constants (0 and 1 written as the
// zero and one codes): position, rotation, size, colour, cone, falloff,
// intensity.
LxyLight lxy_light(int32_t kind, std::array<float, 3> position, std::array<float, 3> rotation,
                   std::array<float, 3> size, std::array<float, 4> colour, float intensity = 1, float cone = 0,
                   float falloff = 0);

struct LxyLayout {
  uint32_t records = 0;                  // offset of the light records
  std::vector<uint32_t> descriptors;     // offset of each light's descriptor
  std::vector<uint32_t> curves;          // offset of each curve record, in order
};

// The pack's bytes (to be placed 16-byte aligned); `layout` (if given) says
// where its parts went.
std::string lxy_pack(const std::string &name, const std::vector<LxyLight> &lights, LxyLayout *layout = nullptr);

// The demo disc's pack "ROOM": lights of every kind, with constant, zero,
// one and curve channels (a colour that fades over frames 0-60).
std::vector<LxyLight> lxy_room_lights();
constexpr const char *LXY_ROOM_NAME = "ROOM";
constexpr const char *LXY_ROOM_PATH = "LIGHT/ROOM.LXY";
std::string lxy_room_pack();

}  // namespace zt
