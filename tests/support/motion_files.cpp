/*
 * Builds motion, hierarchy and collision files as byte strings for tests. A writer starts with a
 * zero-filled header, puts fields at fixed byte offsets, then appends records; a section's offset
 * is the string's length just before its first record goes in, so the order of appending is the
 * file's layout. A section without records keeps offset 0. Curves from zac_curve are the shared
 * unit: transform blocks, parts animations and wind blocks are made of them. Fields are addressed
 * by offset, not pointer, because growing the string can move its buffer.
 */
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

// Pads with zeros to the next multiple of 16: 20 bytes become 32, and 32 stay 32.
void align16(std::string &b) { b.resize((b.size() + 15) & ~size_t(15), '\0'); }

}  // namespace

std::string zac_curve(const ZacCurve &keys) {
  std::string out;
  for (size_t i = 0; i < keys.size(); ++i) {
    const ZacKey &k = keys[i];
    // The last key gets bit 14 on top of the caller's bits; a one-key curve has it on its only
    // key. An empty curve adds no bytes, so it has no end mark either.
    const uint16_t header = (uint16_t)(k.header | (i + 1 == keys.size() ? 0x4000 : 0));
    const uint32_t type = k.header & 0xFFF;
    // Bytes per key: 4 for header and frame, then 4 for the value alone (types 0 and 1), 8 for
    // types 2 and 3, or 12 for the rest. Type 3 fits both angles in one word by packing them.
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
        // Adding 0.5 makes the truncating cast round to nearest: 1.5 gives 15000.5, stored as
        // 15000. Angles must lie from 0 to 6.5535 to fit 16 unsigned bits.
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
  // Mask and flags take 4 bytes, and a weight 4 more. The curves are appended as given, without a
  // check against the mask, so the caller must supply one per set bit.
  std::string out(block.weighted ? 8 : 4, '\0');
  put_u16(out, 0, block.mask);
  out[2] = (char)block.flags;
  if (block.weighted) put_f32(out, 4, block.weight);
  for (const ZacCurve &c : block.curves) out += zac_curve(c);
  return out;
}

ZacCurve zac_constant(float value) { return {{0, 0, value}}; }

ZacBlock zac_constant_block(uint16_t mask, const std::vector<float> &values, uint8_t flags, float weight) {
  ZacBlock b;
  b.mask = mask;
  b.flags = flags;
  b.weight = weight;
  for (float v : values) b.curves.push_back(zac_constant(v));
  return b;
}

ZacDesc zac_swaying(int joints, bool animated) {
  ZacDesc a;
  a.end = 30;
  for (int j = 0; j < joints; ++j) {
    ZacBlock b;
    b.mask = animated ? 0x1FF : 0;
    // Type 2 keys, listed as header, frame, value, in. Channels 0-5 run from 0.01 x channel to 0.3
    // (channel 3: 0.03 to 0.3), channels 6-8 from 1.0 to 1.2.
    if (animated)
      for (int ch = 0; ch < 9; ++ch)
        b.curves.push_back({{2, 0, ch < 6 ? 0.01f * (float)ch : 1.0f, 0.2f}, {2, 30, ch < 6 ? 0.3f : 1.2f, -0.1f}});
    a.joints.push_back(b);
  }
  return a;
}

std::string zac_file(const ZacDesc &d) {
  // Version 1.4 adds two counts at 32 and 36, which push the offsets from 32 to 48. Before it,
  // `visibility` and `group3` have no place in the header and are left out.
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
  // Offsets lie in the order of the counts: 48, 52, 56 and 60 from 1.4 on, with 64 and 68 for the
  // last two; 32 to 44 before.
  const size_t base = current ? 48 : 32;
  stream(d.joints, base, false);
  stream(d.group2, base + 4, false);
  stream(d.faces, base + 8, false);
  stream(d.dynamics, base + 12, d.version >= 1.3f);  // weighted from 1.3 on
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

// Locators count as nodes too: the default ZhrDesc gives 4 + 1 + 2 + 1 = 8.
uint32_t zhr_nodes(const ZhrDesc &d) {
  return d.joints + d.group2 + d.group3 + d.faces + d.dynamics + (uint32_t)d.locator_ids.size();
}

std::string zhr_file(const ZhrDesc &d) {
  // The fixed part ends with the two roots (112 + 2 x 64 = 240), and each further joint adds 80
  // bytes: 4 joints give 400. `joints` must be at least 2, as the unsigned subtraction would wrap.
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
  // Running index over all groups. Each record takes its parent from it and then advances it, so
  // the order of the groups below is the node numbering.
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
  // Dynamics bypass `table` because their records differ in length: 176 bytes plus 16 per list
  // entry, so two spheres and a capsule make 224.
  if (d.dynamics) put_u32(out, 52, (uint32_t)out.size());
  for (uint32_t i = 0; i < d.dynamics; ++i) {
    const ZhrDynamics *sim = i < d.simulation.size() ? &d.simulation[i] : nullptr;
    const size_t entries = sim ? sim->spheres.size() + sim->planes.size() + sim->capsules.size() : 0;
    const size_t at = out.size();
    out.resize(at + 176 + 16 * entries, '\0');
    put_u32(out, at, node - 1);
    for (int k = 0; k < 3; ++k) put_f32(out, at + 96 + 4 * k, 1.0f);
    if (!sim) {
      put_f32(out, at + 48, (float)node);
      // Three vectors, at 128, 144 and 160, become (n, 1, 0). The simulated case fills just the
      // first two and leaves the third zero.
      for (size_t v = 128; v < 176; v += 16) {
        put_f32(out, at + v, (float)node);
        put_f32(out, at + v + 4, 1.0f);
      }
    } else {
      put_u32(out, at + 4, sim->lock);
      const float params[] = {sim->link, sim->gravity, sim->damping, sim->stiffness, sim->wind};
      for (int k = 0; k < 5; ++k) put_f32(out, at + 8 + 4 * k, params[k]);
      put_u32(out, at + 28, (uint32_t)sim->spheres.size());
      put_u32(out, at + 32, (uint32_t)sim->planes.size());
      put_u32(out, at + 36, (uint32_t)sim->capsules.size());
      put_f32(out, at + 44, sim->follow);
      for (int k = 0; k < 3; ++k) {
        put_f32(out, at + 48 + 4 * k, sim->rest[k]);
        put_f32(out, at + 128 + 4 * k, sim->position[k]);
        put_f32(out, at + 144 + 4 * k, sim->position[k]);
      }
      put_f32(out, at + 140, 1.0f);
      put_f32(out, at + 156, 1.0f);
      size_t e = at + 176;
      // The write goes to the old `e`, which then steps on: entries land at 176, 192 and so on.
      // Nothing separates the lists, so their order must match the three counts above.
      for (const auto *list : {&sim->spheres, &sim->planes, &sim->capsules})
        for (uint32_t index : *list) put_u32(out, (e += 16) - 16, index);
    }
    ++node;
  }
  table((uint32_t)d.locator_ids.size(), 56, 64, [&](size_t at, uint32_t i) {
    put_u32(out, at, node - 1);
    put_f32(out, at + 4, (float)node);
    for (int k = 0; k < 3; ++k) put_f32(out, at + 28 + 4 * k, 1.0f);
    put_u32(out, at + 56, (uint32_t)d.locator_ids[i]);
    ++node;
  });
  auto put_matrix = [&](size_t at, const ZhrMatrix &m) {
    for (int k = 0; k < 16; ++k) put_f32(out, at + 4 * k, m[k]);
  };
  if (d.spheres.empty() && d.planes.empty() && d.capsules.empty() && d.link_groups.empty()) {
    table(d.collisions, 76, 48, [&](size_t at, uint32_t) { put_f32(out, at + 4, 0.5f); });
  } else {
    // Replaces the count written from `collisions`, even with 0 when just planes, capsules or link
    // groups are given.
    put_u32(out, 60, (uint32_t)d.spheres.size());
    table((uint32_t)d.spheres.size(), 76, 48, [&](size_t at, uint32_t i) {
      const ZhrSphere &s = d.spheres[i];
      put_u32(out, at, (uint32_t)s.joint);
      put_f32(out, at + 4, s.radius);
      put_u32(out, at + 8, s.flags);
      for (int k = 0; k < 3; ++k) put_f32(out, at + 16 + 4 * k, s.centre[k]);
      put_f32(out, at + 28, 1.0f);
    });
    // Planes and capsules: joint, flags, (capsules: radius, half length),
    // then the matrices to the joint's frame and back.
    auto shapes = [&](const std::vector<ZhrShape> &list, size_t count_at, size_t offset_at, size_t size, bool capsule) {
      put_u32(out, count_at, (uint32_t)list.size());
      table((uint32_t)list.size(), offset_at, size, [&](size_t at, uint32_t i) {
        const ZhrShape &s = list[i];
        put_u32(out, at, (uint32_t)s.joint);
        put_u32(out, at + 4, s.flags);
        if (capsule) {
          put_f32(out, at + 16, s.radius);
          put_f32(out, at + 20, s.half);
        }
        // Capsules need a second 16 bytes for their sizes, which moves the matrices. The record's
        // last 64 bytes stay zero in both cases.
        const size_t m = capsule ? 32 : 16;
        put_matrix(at + m, s.to_joint);
        put_matrix(at + m + 64, s.from_joint);
      });
    };
    shapes(d.planes, 64, 80, 208, false);
    shapes(d.capsules, 68, 84, 224, true);
    put_u32(out, 72, (uint32_t)d.link_groups.size());
    if (!d.link_groups.empty()) put_u32(out, 88, (uint32_t)out.size());
    for (const ZhrLinkGroup &g : d.link_groups) {
      size_t at = out.size();
      out.resize(at + 16 * (1 + g.links.size()), '\0');
      put_u32(out, at, (uint32_t)g.node);
      put_u32(out, at + 4, (uint32_t)g.links.size());
      for (const auto &l : g.links) {
        at += 16;
        put_f32(out, at, l.first);
        put_u32(out, at + 4, (uint32_t)l.second);
      }
    }
  }
  align16(out);
  return out;
}

ZhrMatrix zhr_identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

std::string anim_table(const std::vector<std::string> &anims) {
  std::string out(12 + 4 * anims.size(), '\0');
  memcpy(&out[0], "ZAP\0", 4);
  put_u32(out, 8, (uint32_t)anims.size());
  // The header is padded first so the first entry starts aligned: two animations need 20 bytes, so
  // it starts at 32.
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
    // The id shifts the later fields by 4 bytes, so `at` moves and the offsets below serve both
    // layouts.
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

std::string pam_file(int16_t start, int16_t end, const std::vector<PamNode> &nodes) {
  std::string out(12, '\0');
  memcpy(&out[0], "PAM\0", 4);
  put_u16(out, 8, (uint16_t)start);
  put_u16(out, 10, (uint16_t)end);
  for (const PamNode &n : nodes) {
    out.append(4, '\0');
    // Given curves are read at indices 0-8, so there must be nine. The four bytes before them stay
    // zero.
    for (int c = 0; c < 9; ++c) out += zac_curve(n.curves.empty() ? ZacCurve{{0, 0, n.values[c]}} : n.curves[c]);
  }
  align16(out);
  return out;
}

std::string scene_collision(const SceneCollision &d) {
  std::string out(0x48, '\0');
  auto put_matrix = [&](size_t at, const ZhrMatrix &m) {
    for (int k = 0; k < 16; ++k) put_f32(out, at + 4 * k, m[k]);
  };
  auto table = [&](size_t count, int kind, size_t size, auto fill) {
    // Counts sit from 0x30 and offsets from 0x3c, one word per kind: planes (1) use 0x34 and 0x40.
    put_u32(out, 0x30 + 4 * kind, (uint32_t)count);
    if (!count) return;
    put_u32(out, 0x3c + 4 * kind, (uint32_t)out.size());
    for (size_t i = 0; i < count; ++i) {
      const size_t at = out.size();
      out.resize(at + size, '\0');
      fill(at, i);
    }
  };
  table(d.spheres.size(), 0, 32, [&](size_t at, size_t i) {
    put_f32(out, at, d.spheres[i].radius);
    for (int k = 0; k < 3; ++k) put_f32(out, at + 16 + 4 * k, d.spheres[i].centre[k]);
  });
  table(d.planes.size(), 1, 128, [&](size_t at, size_t i) {
    put_matrix(at, d.planes[i].to_world);
    put_matrix(at + 64, d.planes[i].from_world);
  });
  table(d.cylinders.size(), 2, 144, [&](size_t at, size_t i) {
    put_f32(out, at, d.cylinders[i].radius);
    put_f32(out, at + 4, d.cylinders[i].half);
    put_matrix(at + 16, d.cylinders[i].to_world);
    put_matrix(at + 80, d.cylinders[i].from_world);
  });
  for (int kind = 0; kind < 2; ++kind) {
    const auto &winds = kind == 0 ? d.dir_winds : d.point_winds;
    // Each kind has four offset words, from 0x10 and from 0x20. A fifth would run into what
    // follows, so further winds are dropped.
    for (size_t i = 0; i < winds.size() && i < 4; ++i) {
      put_u32(out, 0x10 + 0x10 * kind + 4 * i, (uint32_t)out.size());
      out.append(4, '\0');
      for (float v : winds[i]) out += zac_curve({{0, 0, v}});
    }
  }
  align16(out);
  return out;
}

}  // namespace zt
