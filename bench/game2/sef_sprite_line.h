// The effect benches' particle lines: a line's `count` plain sprite
// particles from particle `first` on, each at `at(i, j)` (i the particle,
// j its place in the line), with the line's start and alpha heads.
#pragma once
#include <cstring>

#include "game2/effect/draw_record.h"
#include "game2/effect/sef_data.h"

template <class At>
void sef_bench_sprite_line(SefLineData &l, s32 first, s32 count, SefTrackHead *start, SefTrackHead *alpha,
                           SefFrameDescriptor *image, u16 alphaHead, At at) {
  std::memset((void *)&l, 0, sizeof l);
  std::memset(l.particles, 0xFF, sizeof l.particles);
  l.headsA[SEF_A_START] = start;
  l.headsB[SEF_B_ALPHA] = alpha;
  for (s32 j = 0; j < count; ++j) {
    const s32 i = first + j;
    SefParticle &p = sefParticles[i];
    std::memset((void *)&p, 0, sizeof p);
    for (int k = 0; k < 4; ++k) p.frame.matrix.m[k][k] = 1.0f;
    p.frame.position = at(i, j);
    p.frame.scale = {1, 1, 1, 1};
    p.colour[0] = p.colour[1] = p.colour[2] = 128;
    p.colour[3] = 100;
    p.alphaHead = alphaHead;
    p.descriptor = image;
    l.particles[j] = s16(i);
  }
  l.liveCount = u16(count);
}
