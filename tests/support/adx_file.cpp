/*
 * Makes ADX bytes with ffmpeg, rewrites their headers and decodes them for comparison. Tones and
 * decoded samples are kept as files in the fixtures folder: a tone is named by its parameters, a
 * decode by a hash of the input, so changed bytes get a decode of their own. Header numbers longer
 * than a byte go through be and put_be, most significant byte first.
 */
#include "support/adx_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>

#include "support/ffmpeg_fixture.h"
#include "support/temp_dir.h"

namespace zt {
namespace {

// Nothing is checked against the string's length: adx_total_samples asks for 16 bytes before it
// reads the last four of them.
uint32_t be(const std::string &s, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | (uint8_t)s[at + i];
  return v;
}

void put_be(std::string &s, size_t at, uint32_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i, v >>= 8) s[at + i] = (char)(v & 0xFF);
}

// 64-bit FNV-1a, the xor before the multiply. Another hash here would leave the cached decodes
// unused under their old names.
uint64_t fnv(const std::string &s) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : s) h = (h ^ c) * 0x100000001b3ull;
  return h;
}

}  // namespace

std::string adx_tone(int channels, int rate, double seconds) {
  char name[96];
  // The name has the same three decimals as the d= option below, so lengths that share a file also
  // ask for the same tone.
  snprintf(name, sizeof name, "/tone_%dch_%d_%.3f.adx", channels, rate, seconds);
  const std::string out = fixtures_dir() + name;
  char source[160];
  if (channels == 2)
    snprintf(source, sizeof source, "aevalsrc=0.8*sin(440*2*PI*t)|0.4*sin(660*2*PI*t):s=%d:d=%.3f", rate, seconds);
  else
    snprintf(source, sizeof source, "aevalsrc=0.8*sin(440*2*PI*t):s=%d:d=%.3f", rate, seconds);
  if (!ffmpeg_fixture({"-f", "lavfi", "-i", source, "-c:a", "adpcm_adx"}, "adx", out)) return "";
  bool ok = false;
  std::string bytes = read_file(out, &ok);
  if (!ok) ADD_FAILURE() << "cannot read " << out;
  return ok ? bytes : "";
}

std::vector<int16_t> adx_reference_decode(const std::string &bytes) {
  char hash[32];
  snprintf(hash, sizeof hash, "%016llx", (unsigned long long)fnv(bytes));
  const std::string out = fixtures_dir() + "/adx_" + hash + ".s16";
  std::vector<int16_t> samples;
  if (!path_exists(out)) {
    // Each process its own input: others may be making the same one.
    const std::string in = out + "-" + std::to_string(getpid()) + ".adx";
    // The input is removed whether or not ffmpeg succeeds; a failure gives no samples.
    const bool made = write_file(in, bytes) && ffmpeg_fixture({"-f", "adx", "-i", in}, "s16le", out);
    remove(in.c_str());
    if (!made) return samples;
  }
  bool ok = false;
  const std::string pcm = read_file(out, &ok);
  samples.resize(pcm.size() / 2);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = (int16_t)((uint8_t)pcm[2 * i] | (uint8_t)pcm[2 * i + 1] << 8);
  return samples;
}

uint32_t adx_total_samples(const std::string &adx) { return adx.size() >= 16 ? be(adx, 12, 4) : 0; }

std::string adx_reheader(const std::string &adx, const AdxHeader &h) {
  const uint32_t old_offset = be(adx, 2, 2);
  // Zero-filled, so loop fields that are not written below read as 0.
  std::string out(h.header_offset + 4, '\0');
  out.replace(0, 18, adx, 0, 18);  // id, offset, encoding, sizes, rate, samples, cutoff
  put_be(out, 2, h.header_offset, 2);
  if (h.total_samples >= 0) put_be(out, 12, (uint32_t)h.total_samples, 4);
  out[18] = (char)h.version;
  out[19] = (char)h.flags;
  if (h.loop) {
    // Version 4 has its loop fields 12 bytes further on; any other version gets the first layout.
    const size_t flag = h.version == 4 ? 36 : 24, start = h.version == 4 ? 40 : 28, end = h.version == 4 ? 48 : 36;
    put_be(out, flag, 1, 4);
    put_be(out, start, h.loop_start, 4);
    put_be(out, end, h.loop_end, 4);
  }
  // The mark ends where the data begin: at offset 60 it fills bytes 58-63. It overwrites what is
  // there, so loop points need an offset of at least 42, or 54 in version 4.
  out.replace(h.header_offset - 2, 6, "(c)CRI");
  out += adx.substr(old_offset + 4);
  return out;
}

}  // namespace zt
