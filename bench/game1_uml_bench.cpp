// A 256 KiB terminal page converted for the font: text with a passage of
// each kind every kilobyte, their bits owned, and with them not owned (each
// hidden byte becomes twelve); against a plain copy of the page's bytes.
// Target: the owned conversion at least 1/8 the rate of the copy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/menu/terminal/uml.h"

namespace {

constexpr u32 PAGE = 256 * 1024;

const std::string &page() {
  static const std::string p = [] {
    std::string s;
    const std::string words = "The Zovuru were first seen near the old relay. \xA4\xA2\xA4\xA4 ";
    while (s.size() < PAGE - 64) {
      for (int i = 0; i < 16; ++i) s += words;
      s += "@(hidden report, first kind@) ";
      s += "@<hidden report, second kind@>\n@*";
    }
    s.resize(PAGE - 1);
    s += '\0';
    return s;
  }();
  return p;
}

void convert(benchmark::State &state, u16 flags) {
  const std::string &in = page();
  static std::vector<u8> out(16 * PAGE);
  for (auto _ : state) {
    const sUmlConverted r = uml_convert((const u8 *)in.data(), (u32)in.size(), out.data(), out.data() + out.size(), flags, 0);
    benchmark::DoNotOptimize(r);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed((int64_t)state.iterations() * PAGE);
}

void BM_UmlConvertOwned(benchmark::State &state) { convert(state, 0x30); }
BENCHMARK(BM_UmlConvertOwned);

void BM_UmlConvertObscured(benchmark::State &state) { convert(state, 0); }
BENCHMARK(BM_UmlConvertObscured);

void BM_UmlPlainCopy(benchmark::State &state) {
  const std::string &in = page();
  static std::vector<u8> out(PAGE);
  for (auto _ : state) {
    memcpy(out.data(), in.data(), PAGE);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed((int64_t)state.iterations() * PAGE);
}
BENCHMARK(BM_UmlPlainCopy);

}  // namespace
