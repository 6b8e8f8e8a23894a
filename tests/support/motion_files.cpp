#include "support/motion_files.h"

#include <cstring>

#include "support/bytes.h"

namespace zt {

namespace {

void put_f32(std::string &b, size_t at, float v) {
  uint32_t w;
  memcpy(&w, &v, 4);
  put_u32(b, at, w);
}

void align16(std::string &b) { b.resize((b.size() + 15) & ~size_t(15), '\0'); }

}  // namespace

std::string zac_curve(const ZacCurve &keys) {
  std::string out;
  for (size_t i = 0; i < keys.size(); ++i) {
    const ZacKey &k = keys[i];
    const uint16_t header = (uint16_t)(k.header | (i + 1 == keys.size() ? 0x4000 : 0));
    const uint32_t type = k.header & 0xFFF;
    const size_t size = type <= 1 ? 8 : type <= 3 ? 12 : 16;
    const size_t at = out.size();
    out.resize(at + size, '\0');
    put_u16(out, at, header);
    put_u16(out, at + 2, (uint16_t)k.frame);
    switch (type) {
      case 0:
      case 1: put_f32(out, at + 4, k.value); break;
      case 2:
        put_f32(out, at + 4, k.in);
        put_f32(out, at + 8, k.value);
        break;
      case 3:
        put_u16(out, at + 4, (uint16_t)(k.in * 10000.0f + 0.5f));
        put_u16(out, at + 6, (uint16_t)(k.out * 10000.0f + 0.5f));
        put_f32(out, at + 8, k.value);
        break;
      default:
        put_f32(out, at + 4, k.in);
        put_f32(out, at + 8, k.out);
        put_f32(out, at + 12, k.value);
        break;
    }
  }
  return out;
}

std::string zac_block(const ZacBlock &block) {
  std::string out(block.weighted ? 8 : 4, '\0');
  put_u16(out, 0, block.mask);
  out[2] = (char)block.flags;
  if (block.weighted) put_f32(out, 4, block.weight);
  for (const ZacCurve &c : block.curves) out += zac_curve(c);
  return out;
}

std::string zac_file(const ZacDesc &d) {
  const bool current = d.version >= 1.4f;
  std::string out(current ? 72 : 48, '\0');
  memcpy(&out[0], "ZAC\0", 4);
  put_f32(out, 4, d.version);
  put_f32(out, 8, d.start);
  put_f32(out, 12, d.end);
  put_u32(out, 16, (uint32_t)d.joints.size());
  put_u32(out, 20, (uint32_t)d.group2.size());
  put_u32(out, 24, (uint32_t)d.faces.size());
  put_u32(out, 28, (uint32_t)d.dynamics.size());
  if (current) {
    put_u32(out, 32, (uint32_t)d.visibility.size());
    put_u32(out, 36, (uint32_t)d.group3.size());
  }
  auto stream = [&](const std::vector<ZacBlock> &blocks, size_t at, bool weighted) {
    if (blocks.empty()) return;
    put_u32(out, at, (uint32_t)out.size());
    for (ZacBlock b : blocks) {
      b.weighted = weighted;
      out += zac_block(b);
    }
  };
  const size_t base = current ? 48 : 32;
  stream(d.joints, base, false);
  stream(d.group2, base + 4, false);
  stream(d.faces, base + 8, false);
  stream(d.dynamics, base + 12, current);
  if (current) {
    if (!d.visibility.empty()) {
      put_u32(out, 64, (uint32_t)out.size());
      for (const ZacVisibility &v : d.visibility) {
        const size_t at = out.size();
        out.resize(at + 4 + 8 * v.pairs.size(), '\0');
        put_u32(out, at, (uint32_t)v.pairs.size());
        for (size_t i = 0; i < v.pairs.size(); ++i) {
          put_f32(out, at + 4 + 8 * i, v.pairs[i].first);
          put_f32(out, at + 8 + 8 * i, v.pairs[i].second);
        }
      }
    }
    stream(d.group3, 68, false);
  }
  align16(out);
  return out;
}

uint32_t zhr_nodes(const ZhrDesc &d) {
  return d.joints + d.group2 + d.group3 + d.faces + d.dynamics + (uint32_t)d.locator_ids.size();
}

std::string zhr_file(const ZhrDesc &d) {
  std::string out(240 + 80 * (d.joints - 2), '\0');
  memcpy(&out[0], "ZHR\0", 4);
  put_f32(out, 4, d.version);
  put_u32(out, 12, zhr_nodes(d));
  put_u32(out, 16, d.joints);
  put_u32(out, 20, d.group2);
  put_u32(out, 24, d.group3);
  put_u32(out, 28, d.faces);
  put_u32(out, 32, d.dynamics);
  put_u32(out, 36, (uint32_t)d.locator_ids.size());
  put_u32(out, 60, d.collisions);
  put_u32(out, 92, d.flags);
  uint32_t node = 0;
  // Roots: parent, rest translation (n, 0, 0), rotation 0, scale 1.
  for (uint32_t r = 0; r < 2; ++r, ++node) {
    const size_t at = 112 + 64 * r;
    put_u32(out, at, (uint32_t)((int32_t)node - 1));
    put_f32(out, at + 4, (float)node);
    for (int i = 0; i < 3; ++i) put_f32(out, at + 28 + 4 * i, 1.0f);
  }
  auto joint = [&](size_t at) {
    put_u32(out, at, node - 1);
    put_f32(out, at + 4, (float)node);
    for (int i = 0; i < 3; ++i) put_f32(out, at + 40 + 4 * i, 1.0f);
    put_f32(out, at + 64, 1.0f);
    ++node;
  };
  for (uint32_t j = 2; j < d.joints; ++j) joint(240 + 80 * (j - 2));
  auto table = [&](uint32_t count, size_t offset_at, size_t size, auto fill) {
    if (!count) return;
    put_u32(out, offset_at, (uint32_t)out.size());
    for (uint32_t i = 0; i < count; ++i) {
      const size_t at = out.size();
      out.resize(at + size, '\0');
      fill(at, i);
    }
  };
  table(d.group2, 40, 80, [&](size_t at, uint32_t) { joint(at); });
  table(d.group3, 44, 80, [&](size_t at, uint32_t) { joint(at); });
  table(d.faces, 48, 112, [&](size_t at, uint32_t) {
    put_u32(out, at, node - 1);
    put_f32(out, at + 12, (float)node);
    for (int i = 0; i < 3; ++i) put_f32(out, at + 48 + 4 * i, 1.0f);
    ++node;
  });
  table(d.dynamics, 52, 176, [&](size_t at, uint32_t) {
    put_u32(out, at, node - 1);
    put_f32(out, at + 48, (float)node);
    for (int i = 0; i < 3; ++i) put_f32(out, at + 96 + 4 * i, 1.0f);
    for (size_t v = 128; v < 176; v += 16) {
      put_f32(out, at + v, (float)node);
      put_f32(out, at + v + 4, 1.0f);
    }
    ++node;
  });
  table((uint32_t)d.locator_ids.size(), 56, 64, [&](size_t at, uint32_t i) {
    put_u32(out, at, node - 1);
    put_f32(out, at + 4, (float)node);
    for (int k = 0; k < 3; ++k) put_f32(out, at + 28 + 4 * k, 1.0f);
    put_u32(out, at + 56, (uint32_t)d.locator_ids[i]);
    ++node;
  });
  table(d.collisions, 76, 48, [&](size_t at, uint32_t) { put_f32(out, at + 4, 0.5f); });
  align16(out);
  return out;
}

std::string anim_table(const std::vector<std::string> &anims) {
  std::string out(12 + 4 * anims.size(), '\0');
  memcpy(&out[0], "ZAP\0", 4);
  put_u32(out, 8, (uint32_t)anims.size());
  align16(out);
  for (size_t i = 0; i < anims.size(); ++i) {
    put_u32(out, 12 + 4 * i, (uint32_t)out.size());
    out += anims[i];
    align16(out);
  }
  return out;
}

std::string epf_file(float version, const std::vector<EpfPoint> &points) {
  const bool ids = version >= 1.1f;
  const size_t size = ids ? 32 : 28;
  std::string out(16 + size * points.size(), '\0');
  memcpy(&out[0], "EPF\0", 4);
  put_f32(out, 4, version);
  put_u32(out, 8, (uint32_t)points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    size_t at = 16 + size * i;
    if (ids) {
      put_u32(out, at, points[i].id);
      at += 4;
    }
    put_u32(out, at, points[i].node);
    for (int k = 0; k < 3; ++k) {
      put_f32(out, at + 4 + 4 * k, points[i].pos[k]);
      put_f32(out, at + 16 + 4 * k, points[i].rot[k]);
    }
  }
  align16(out);
  return out;
}

}  // namespace zt
