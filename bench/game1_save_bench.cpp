// The save record's validator (checksum and field checks) against the
// plain work it must keep up with: a copy of the record and the plain
// checksum loop over it. The validator must keep at least a quarter of
// that rate.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/world/save_data.h"
#include "support/theatre_fixture.h"

namespace {

const std::string &record() {
  static const std::string r = [] {
    zt::SaveFields f;
    f.money = 123456;
    std::string s = zt::save_record(f);
    for (size_t i = 116; i < 116 + 65536; i += 7) s[i] = (char)(i * 13);
    zt::save_seal(&s);
    return s;
  }();
  return r;
}

void save_copy_and_plain_checksum(benchmark::State &state) {
  const std::string &r = record();
  std::vector<u8> work(r.size());
  for (auto _ : state) {
    memcpy(work.data(), r.data(), r.size());
    memset(work.data() + 8, 0, 8);
    u64 sum = 0;
    for (u32 i = 0; i < work.size(); ++i) sum += (u64)i * work[i] + 1994;
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)r.size());
}
BENCHMARK(save_copy_and_plain_checksum)->Unit(benchmark::kMicrosecond);

void save_validate(benchmark::State &state) {
  const std::string &r = record();
  for (auto _ : state) {
    if (FileSaveDataValid(r.data(), (s32)r.size()) != 1) state.SkipWithError("not valid");
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)r.size());
}
BENCHMARK(save_validate)->Unit(benchmark::kMicrosecond);

}  // namespace
