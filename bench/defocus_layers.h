// The field camera's four depth-of-field layers as a frame sets them (a
// save on layer 4, a spread on 5, a near and a far copy on 6 and 7), through
// either program's GameDefocusSet; DefocusMain timed, and the pair it is
// timed against: the words it writes copied one by one into the same packet.
#pragma once
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/console/types.h"

template <class Set>
void defocus_four_layers(Set set) {
  set(-1, 0, nullptr);
  constexpr s32 kHalf = 0x40808080;
  const s32 save[16] = {0, 0x500000};
  const s32 spread[16] = {1, kHalf, 2, 2};
  const s32 near_copy[16] = {0, 1, 0x400000, kHalf, 1, 1};
  const s32 far_copy[16] = {0, 1, 0x300000, kHalf, 2, 2};
  set(4, 2, save);
  set(5, 3, spread);
  set(6, 1, near_copy);
  set(7, 1, far_copy);
}

// DefocusMain into `packet` every iteration, its words taken back each time.
template <class Packet>
void defocus_time_main(benchmark::State &state, Packet *packet, void (*main)(Packet *)) {
  const auto at = packet->pk;
  size_t words = 0;
  for (auto _ : state) {
    main(packet);
    words = (size_t)(packet->pk.pos - at.pos);
    packet->pk = at;
  }
  if (words < 64) state.SkipWithError("the layers wrote almost nothing");
  state.counters["words"] = (double)words;
}

// `packet`'s words from one DefocusMain copied by hand every iteration; the
// packet is left as it was.
template <class Packet>
void defocus_copy_by_hand(benchmark::State &state, Packet *packet, void (*main)(Packet *)) {
  const auto at = packet->pk;
  main(packet);
  const std::vector<u32> made(at.pos, packet->pk.pos);
  packet->pk = at;
  if (made.size() < 64) return state.SkipWithError("the layers drew nothing");
  for (auto _ : state) {
    u32 *w = packet->pk.pos;
    for (u32 v : made) *w++ = v;
    benchmark::DoNotOptimize(w);
    benchmark::ClobberMemory();
  }
  state.counters["words"] = (double)made.size();
}
