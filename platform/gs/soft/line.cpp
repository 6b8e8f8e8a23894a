// Lines: equal parameter steps, one pixel per step along the longer axis;
// the end point is not drawn.
#include "platform/gs/gs_prim.h"
#include "platform/gs/soft/pipeline.h"

void soft_draw_line(const GsVertex *p, const GsVertex *q) {
  const GsDrawState *d = soft_dsp;
  const s32 n = gs_line_count(p, q);
  Pipe P;
  soft_pipe_setup(&P, d);
  TexPos tp;
  for (s32 i = 0; i < n; ++i) {
    GsVertex v;
    s32 x, y;
    gs_line_step(p, q, d->iip, i, n, &v, &x, &y);
    if (soft_own_mode == 0 && (y < 0 || !soft_own_row(y))) continue;
    const TexPos *tx = nullptr;
    if (d->tme) {
      if (d->fst)
        soft_tex_pos_uv(P, v.u, v.v, &tp);
      else
        soft_tex_pos_stq(P, v.s, v.t, v.q, &tp);
      tx = &tp;
    }
    soft_shade(P, x, y, (s32)v.r, (s32)v.g, (s32)v.b, (s32)v.a, (s32)v.fog, v.z, tx);
  }
}
