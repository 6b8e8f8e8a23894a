// The effect files' chunk chains both games' effect tests write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "support/effect_file.h"
#include "support/iso.h"

namespace zt {

namespace {

void put16(std::string &s, size_t at, uint16_t v) {
  s[at] = (char)(v & 0xFF);
  s[at + 1] = (char)(v >> 8);
}
void put32(std::string &s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = (char)(v >> (8 * i));
}

// Rounds up to 16 bytes: 20 becomes 32, while 0 and 16 stay as they are.
std::string padded(std::string s) {
  s.resize((s.size() + 15) / 16 * 16, '\0');
  return s;
}

}  // namespace

// Returns the word index, not the byte offset, where the new words begin. Other blocks store it as
// their reference, so a block is added before whatever points to it.
uint16_t EffectScriptData::add(const std::vector<uint16_t> &w) {
  const size_t at = words.size();
  EXPECT_LT(at + w.size(), 0xFFFFu);
  words.insert(words.end(), w.begin(), w.end());
  return (uint16_t)at;
}

std::string EffectScriptData::bytes() const {
  std::string s(words.size() * 2, '\0');
  for (size_t i = 0; i < words.size(); ++i) put16(s, 2 * i, words[i]);
  return s;
}

EffectChunkDesc effect_image(const std::string &picture, uint16_t id, uint16_t width, uint16_t height, uint16_t depth,
                             unsigned seed) {
  EffectChunkDesc c;
  c.kind = 4;
  c.id = id;
  c.width = width;
  c.height = height;
  c.depth = depth;
  c.name = picture + ".bmp";
  // depth is in bits, so 32 x 32 at 4 makes 512 bytes; the cast comes first so that the product is
  // taken in size_t.
  c.payload = pattern((size_t)width * height * depth / 8, seed);
  return c;
}

EffectChunkDesc effect_palette(const std::string &picture, uint16_t id, uint16_t depth, unsigned seed) {
  EffectChunkDesc c;
  c.kind = 3;
  c.id = id;
  c.width = depth == 8 ? 16 : 8;
  c.height = depth == 8 ? 16 : 2;
  c.depth = depth;
  c.name = picture + ".clt";
  // Four bytes an entry: 256 entries at depth 8, 16 at any other depth.
  c.payload = pattern(depth == 8 ? 1024 : 64, seed);
  return c;
}

EffectChunkDesc effect_script(const std::string &name, uint16_t id, const std::string &code, bool extended) {
  EffectChunkDesc c;
  c.kind = extended ? 10 : 5;
  c.id = id;
  c.name = name;
  c.payload = code;
  return c;
}

EffectChunkDesc effect_model(const std::string &name, uint16_t id, const std::string &data) {
  EffectChunkDesc c;
  c.kind = 6;
  c.id = id;
  c.name = name;
  c.payload = data;
  return c;
}

EffectChunkDesc effect_record(uint16_t kind, uint32_t length) {
  EffectChunkDesc c;
  c.kind = kind;
  c.length = length;
  return c;
}

std::string effect_chunk(const EffectChunkDesc &c) {
  EXPECT_LT(c.name.size(), 44u) << c.name;
  const bool header_only = c.kind == 0 || c.kind == 1 || c.kind == 2;
  const size_t head = c.kind == 10 ? 192 : 64;
  std::string s(head, '\0');
  if (!header_only) s += padded(c.payload);
  const bool pixels = c.kind == 3 || c.kind == 4 || c.kind == 7;
  // A length of zero or more is written as given, which lets effect_record state a size its chunk
  // doesn't have; a negative one means the real size, header and padding included.
  put32(s, 0, c.length >= 0 ? (uint32_t)c.length : (uint32_t)s.size());
  // Counts the payload without header or padding, and is 0 for scripts and models unless data_size
  // is set.
  put32(s, 4, c.data_size >= 0 ? (uint32_t)c.data_size : pixels ? (uint32_t)c.payload.size() : 0);
  put16(s, 8, c.kind);
  put16(s, 10, c.id);
  put16(s, 12, c.width);
  put16(s, 14, c.height);
  put16(s, 16, c.depth);
  // At most 43 bytes go into the 44 from 20 to 63, so a zero always ends the name.
  memcpy(&s[20], c.name.data(), std::min<size_t>(c.name.size(), 43));
  return s;
}

std::string effect_file(const std::vector<EffectChunkDesc> &chunks, bool end) {
  std::string s;
  for (const EffectChunkDesc &c : chunks) s += effect_chunk(c);
  if (end) s += effect_chunk(EffectChunkDesc{});
  return s;
}

}  // namespace zt
