/*
 * Turns light descriptions into the bytes of a light pack. lxy_light gives each channel a code and
 * a value, and lxy_pack lays out the header, the descriptor offset table, the starting records and
 * then one descriptor per light with its data stream. The stream has no channel numbers, so it can
 * be read only by walking the codes in channel order.
 */
#include "support/light_pack.h"

#include <cstring>

namespace zt {

namespace {

// Writing past the end grows the string with zeros, so writing at b.size() appends.
void put32(std::string &b, size_t at, uint32_t v) {
  if (b.size() < at + 4) b.resize(at + 4, '\0');
  memcpy(&b[at], &v, 4);
}
// Stores the float's bit pattern unchanged.
void putf(std::string &b, size_t at, float v) {
  uint32_t w;
  memcpy(&w, &v, 4);
  put32(b, at, w);
}
void pad_to(std::string &b, size_t align) {
  while (b.size() % align) b.push_back('\0');
}

// Exact 0 and 1 need no stream bytes; the value is kept all the same, because the starting record
// is written from it.
LxyChannel constant(float v) {
  LxyChannel c;
  c.code = v == 0 ? LxyCode::Zero : v == 1 ? LxyCode::One : LxyCode::Constant;
  c.value = v;
  return c;
}

}  // namespace

// Channels 7, 11 and 19 are not set here and stay Keep with value 0.
LxyLight lxy_light(int32_t kind, std::array<float, 3> position, std::array<float, 3> rotation,
                   std::array<float, 3> size, std::array<float, 4> colour, float intensity, float cone,
                   float falloff) {
  LxyLight l;
  l.kind = kind;
  for (int i = 0; i < 3; ++i) {
    l.ch[LXY_POS + i] = constant(position[i]);
    l.ch[LXY_ROT + i] = constant(rotation[i]);
    l.ch[LXY_SIZE + i] = constant(size[i]);
  }
  l.ch[LXY_POS + 3] = constant(1);
  for (int i = 0; i < 4; ++i) l.ch[LXY_COLOUR + i] = constant(colour[i]);
  l.ch[LXY_CONE] = constant(cone);
  l.ch[LXY_FALLOFF] = constant(falloff);
  l.ch[LXY_INTENSITY] = constant(intensity);
  return l;
}

std::string lxy_pack(const std::string &name, const std::vector<LxyLight> &lights, LxyLayout *layout) {
  LxyLayout lay;
  // The header takes 240 bytes, followed by a four-byte descriptor offset for each light.
  std::string b(240 + 4 * lights.size(), '\0');
  memcpy(&b[0], "lxy", 3);
  // At most 31 characters are copied, so a NUL stays at byte 47, just before the light count.
  memcpy(&b[16], name.data(), name.size() < 31 ? name.size() : 31);
  put32(b, 48, (uint32_t)lights.size());
  pad_to(b, 16);
  // Fourteen lights end the table at 296, so their records start at 304.
  lay.records = (uint32_t)b.size();
  put32(b, 60, lay.records);
  // The records start as the constants say; the evaluation writes them.
  for (const LxyLight &l : lights)
    for (int j = 0; j < 20; ++j) putf(b, b.size(), l.ch[j].code == LxyCode::One ? 1.0f : l.ch[j].value);
  for (size_t i = 0; i < lights.size(); ++i) {
    pad_to(b, 16);
    const uint32_t desc = (uint32_t)b.size();
    lay.descriptors.push_back(desc);
    put32(b, 240 + 4 * i, desc);
    // The 48 bytes hold the kind at 4 and the twenty codes at 16 to 35; the stream starts right
    // after them.
    b.resize(desc + 48, '\0');
    put32(b, desc + 4, (uint32_t)lights[i].kind);
    for (int j = 0; j < 20; ++j) b[desc + 16 + j] = (char)lights[i].ch[j].code;
    // Zero, One and Keep channels add nothing to the stream.
    for (const LxyChannel &c : lights[i].ch) {
      if (c.code == LxyCode::Constant) {
        putf(b, b.size(), c.value);
      } else if (c.code == LxyCode::Curve) {
        // Curve records are aligned, constants are not. In the room's point light two constants
        // end at descriptor + 56, so the red curve starts at + 64; its three keys take it to +
        // 144, where the green constant follows directly.
        pad_to(b, 16);
        const size_t at = b.size();
        lay.curves.push_back((uint32_t)at);
        b.resize(at + 32 + 16 * c.keys.size(), '\0');
        put32(b, at, (uint32_t)c.keys.size());
        put32(b, at + 4, (uint32_t)c.first);
        put32(b, at + 8, (uint32_t)c.last);
        for (size_t k = 0; k < c.keys.size(); ++k) {
          const LxyKey &key = c.keys[k];
          const float f[4] = {key.time, key.value, key.in, key.out};
          for (int w = 0; w < 4; ++w) putf(b, at + 32 + 16 * k + 4 * w, f[w]);
        }
      }
    }
  }
  pad_to(b, 16);
  // Offsets count from the pack's first byte.
  if (layout) *layout = lay;
  return b;
}

// The order matters: the red curve below is attached by index to the third light.
std::vector<LxyLight> lxy_room_lights() {
  std::vector<LxyLight> l;
  l.push_back(lxy_light(1, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0.1f, 0.1f, 0.12f, 1}));  // ambient
  l.push_back(lxy_light(2, {0, 0, 0}, {0.3f, 0, 0}, {0.05f, 0.04f, 0.03f}, {0.2f, 0.25f, 0.3f, 1}, 0.5f));  // sky
  l.push_back(lxy_light(3, {0, 2, 0}, {0, 0, 0}, {1, 4, 0}, {0.6f, 0.5f, 0.3f, 1}));  // point
  l.push_back(lxy_light(4, {3, 0, 0}, {0, 0.5f, 0}, {2, 2, 2}, {0.2f, 0.6f, 0.2f, 1}));  // box
  l.push_back(lxy_light(6, {0, 5, 0}, {-1.5707964f, 0, 0}, {0, 0, 0}, {0.9f, 0.9f, 0.7f, 1}, 1, 1.2f, 0.3f));  // spot, pointing down
  l.push_back(lxy_light(7, {-3, 0, 0}, {0, 0, 0}, {1, 3, 2}, {0.3f, 0.3f, 0.8f, 1}));  // cylinder
  l.push_back(lxy_light(8, {0, 0, 0}, {-0.6f, 0.8f, 0}, {0, 0, 0}, {0.8f, 0.7f, 0.6f, 1}));  // directional
  l.push_back(lxy_light(9, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 0.95f, 0.9f, 1}));  // colour scale
  l.push_back(lxy_light(10, {0, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0, 0}));  // special direction
  l.push_back(lxy_light(19, {1, 1.5f, -2}, {0, 0, 0}, {0, 0, 0}, {0.004f, 0.003f, 0.002f, 0}));  // point slot
  l.push_back(lxy_light(20, {2, 1, 2}, {0, 0, 0}, {0.5f, 6, 0}, {0.7f, 0.2f, 0.2f, 1}));  // parallel point
  l.push_back(lxy_light(21, {0, 0, 0}, {0, 0, 0}, {4, 4, 4}, {0.3f, 0.3f, 0.3f, 1}));  // parallel box
  l.push_back(lxy_light(23, {0, 6, 0}, {-1.5707964f, 0, 0}, {0, 0, 0}, {0.5f, 0.5f, 0.9f, 1}, 1, 2.0f, 0.5f));
  l.push_back(lxy_light(24, {0, 0, 0}, {0, 0, 0}, {1, 5, 3}, {0.4f, 0.6f, 0.4f, 1}));  // parallel cylinder
  // The point light's red fades in over frames 0-60, held from 60 to 90.
  LxyChannel &red = l[2].ch[LXY_COLOUR];
  // Only the code changes, so the constant 0.6 stays in the channel's value: the starting record
  // holds 0.6, while the stream carries just the keys.
  red.code = LxyCode::Curve;
  red.first = 0;
  red.last = 90;
  red.keys = {{0, 0, 0, 0}, {60, 0.9f, 0, 0}, {90, 0.9f, 0, 0}};
  return l;
}

std::string lxy_room_pack() { return lxy_pack(LXY_ROOM_NAME, lxy_room_lights()); }

}  // namespace zt
