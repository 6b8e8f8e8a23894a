// The draw-list flush: once a frame the entries' groups become the frame
// packet's VIF1/VU1 chain, window by window: opaque models, the special
// passes, effects, transparent models far to near and the direct sends;
// then a neutral GS state for the 2D drawing that follows, and the list is
// emptied.
#include <algorithm>

#include "common/screen/gs_reg.h"
#include "game1/engine/render.h"
#include "game1/engine/studio.h"
#include "game1/nml/model_filter.h"
#include "game1/nml/nml_internal.h"
#include "game1/nml/nml_packet.h"
#include "game1/world/game_loop_state.h"
#include "platform/console/log.h"

namespace nml {
u32 s_nStencilVal = 0x80000000u;
}  // namespace nml

namespace {

using namespace nml;

// The effects drawn among the models, given at start-up (unset: none).
void (*draw_effects)(void);

constexpr u64 TEST_DEPTH = 0x50000;  // depth greater-or-equal, no alpha test
constexpr u64 SCISSOR_FULL = 0x1BF000001FF0000ull;
constexpr u64 ALPHA_FIX_ADD = 0x8000000068ull;    // source x 128/128 + destination
constexpr u64 ALPHA_BLEND = 0x8000000044ull;      // ordinary blending
constexpr u64 ALPHA_ADDITIVE = 0x48, ALPHA_SUBTRACTIVE = 0x42;
constexpr u32 STENCIL_MARK = 0x80000000u;  // the top alpha bit: not written outside stencil models
constexpr u32 ALPHA_BIT_WRITABLE = 0x1000000;  // field flag: every model writes the top alpha bit
constexpr u32 PREPASS_ZWRITE_MASK = 0xFFFFFF;
// Group status bits the flush reads.
enum : u32 {
  G_TEXMAP = 0x1,
  G_STENCIL = 0x2,
  G_PROJECTION = 0x8,
  G_MAP = 0x10,
  G_TOUMEI = 0x20,
  G_CLIPPED = 0x40,
  G_DROP = 0x80,
  G_CIRCLE = 0x100,
  G_DROP_CIRCLE = 0x200,
};
// Layout flags in a block's GIF tag key.
constexpr u32 TAG_KEY_FLAGS = NML_F_GLOBAL_FOG | NML_F_TEXMAP | NML_F_LOCAL_FOG;
constexpr u32 FOG_FLAGS = NML_F_GLOBAL_FOG | NML_F_LOCAL_FOG;

struct FlushState {
  bool nan_told;
  bool bad_block_told;
  bool no_program_told;
};
FlushState s;

u32 draw_buffer() { return sRender.disp_next; }
void send() { nmlPacketAddGsFlush(); }

// The key order of the console's floating-point compare: a denormal is 0,
// an all-ones exponent is larger than any finite key, so the order is total.
s32 key_order(f32 key) {
  const u32 b = pc_f32_bits(key), mag = b & 0x7FFFFFFFu;
  if (!(mag >> 23)) return 0;
  return (b >> 31) ? -(s32)mag : (s32)mag;
}

// Largest key (farthest) first; equal keys keep their order: what repeated
// passes over neighbours give, as a stable sort. The first group such passes
// would find without a number is the lowest such index.
void sort_alpha_groups() {
  const s32 n = s_nAlphaGroup;
  if (n < 2) return;
  for (s32 i = 0; i < n && !s.nan_told; ++i)
    if ((pc_f32_bits(s_aAlphaGroup[i].key) & 0x7FFFFFFFu) > 0x7F800000u) {
      s.nan_told = true;
      pc_log("AlphaGroupSort: NaN sort distance (group %d of %d)", i, n);
    }
  std::stable_sort(s_aAlphaGroup, s_aAlphaGroup + n,
                   [](const NmlGroup &a, const NmlGroup &b) { return key_order(a.key) > key_order(b.key); });
}

// The last map parts, each in an alpha group of its own after every other.
void add_last_blocks() {
  for (s32 i = 0; i < s_nBlocksAlphaLast && i < NML_LAST_BLOCKS; ++i) {
    if (s_nBlocks + s_nBlocksAlpha > NML_BLOCKS_HELD || s_nAlphaGroup >= NML_GROUPS_OPEN) continue;
    const u16 model = s_aBlockLayoutLast[i];
    if (model >= s_nModel) continue;
    NmlLayout *copy = s_apModelLayout[model];
    const s32 at = NML_BLOCKS - 1 - s_nBlocksAlpha++;
    s_apBlock[at] = s_apBlockLast[i];
    s_aBlockLayout[at] = model;
    u32 status;
    set_group_status(copy, &status);
    s_aAlphaGroup[s_nAlphaGroup++] = {(s16)at, 1, 0.0f, status, copy};
  }
}

// A block's layout copy, or null for an index the list does not hold.
NmlLayout *layout_of(s32 block) {
  if (block < 1 || block >= NML_BLOCKS || s_aBlockLayout[block] >= s_nModel) {
    if (!s.bad_block_told) {
      s.bad_block_told = true;
      pc_log("nml: draw list block %d has no entry: skipped", block);
    }
    return nullptr;
  }
  return s_apModelLayout[s_aBlockLayout[block]];
}

bool window_test(const NmlLayout *l, s32 window) {
  const s32 sw = g_aSubWindow[window];
  if (sw == 1) return l->window == window;
  if (sw == 2) return l->window == 0;
  return true;
}

bool clipped(const NmlLayout *l, s32 window) {
  if (!s_nAnotherStudio) return false;
  return l->window_clipped[window] || (l->clip_bytes && (l->clip_bytes[window] & (1u << window)));
}

bool reflecting(const LexPart *p, const NmlLayout *l) {
  return (p->material_flags & LEX_MAT_REFLECTION) &&
         (!(l->render_level & NML_RL_NO_REFLECTION) ||
          ((l->flags & NML_F_FACE) && nml_name_has(p->name, LEX_NAME_FIELD, "eye")));
}

bool toumei_marked(const LexPart *p, const NmlLayout *l) {
  const LexModel *m = l->model;
  if (!l->matrix_block || p->id < 0 || p->id >= 2 * (m->nodes + m->joints)) return false;
  return pc_f32_bits(l->matrix_block[p->id].m[1][3]) & 1u;
}

// The camera's viewport: x from int(left) to int(right) - 1, y likewise.
u64 scissor_of(const sCamera *c) {
  return zgs::scissor((u32)(s32)c->window[0], (u32)((s32)c->window[2] - 1), (u32)(s32)c->window[1],
                      (u32)((s32)c->window[3] - 1));
}

void gs_draw_target(u32 mask, s32 fba, bool both) {
  nmlPacketAddGsFrame(draw_buffer(), mask);
  if (both) nmlPacketAddGsFrame1(draw_buffer(), mask);
  nmlPacketAddGsFBA(fba);
  if (both) nmlPacketAddGsFBA1(fba);
}

// Direct sends of the given passes in the order queued; true when full.
bool direct_sends(u32 pass_a, u32 pass_b) {
  for (s32 i = 0; i < s_nDirect && i < NML_DIRECTS; ++i) {
    const NmlDirect &d = s_aDirect[i];
    if ((d.pass == pass_a || d.pass == pass_b) && nmlPacketDirectData(d.data, d.qwc)) return true;
  }
  return false;
}

bool draw_opaque(s32 window, const sCamera *cam) {
  for (s32 g = 0; g < s_nNonAlphaGroup; ++g) {
    if (nml_packet_full(zglPacketGetCurrent())) return true;
    const NmlGroup &gr = s_aNonAlphaGroup[g];
    if ((gr.status & (G_CLIPPED | G_PROJECTION)) || gr.count <= 0) continue;
    NmlLayout *first = layout_of(gr.first);
    if (!first || !window_test(first, window)) continue;
    const bool stencil = gr.status & G_STENCIL;
    nmlPacketAddGsFrame(draw_buffer(), stencil ? 0 : s_nStencilVal);
    nmlPacketAddGsFBA(stencil);
    nmlPacketAddFog(first, window);
    nmlPacketAddGsFogCol((const ZglVector *)first->fog_colour);
    nmlPacketAddGsAlpha(0x68 | (u64)(nml_f2u(128.0f * first->window_specular[window]) & 0xFF) << 32);
    send();
    s64 last_key = -1;
    for (s32 i = gr.first; i < gr.first + gr.count && i < NML_BLOCKS; ++i) {
      const LexPart *part = s_apBlock[i];
      NmlLayout *l = layout_of(i);
      if (!l || clipped(l, window)) continue;
      const s64 key = (part->material_flags & LEX_MAT_TEXTURED) + (l->flags & TAG_KEY_FLAGS);
      if (key != last_key) {
        nmlPacketAddGifTag(part, l, 0);
        last_key = key;
      }
      nmlPacketAddTransMicrocode(part, l);
      if (nmlPacketAddTexture(l)) return true;
      nmlPacketAddTextureParam(part, l);
      nmlPacketAddPixelControl(part, l, window);
      send();
      if (reflecting(part, l)) {
        nmlPacketAddReflRot(part);
        nmlPacketAddReflectParam(part, l);
      }
      nmlPacketAddBlockMaterial(part, l, 0, window);
      if (nmlPacketAddParts(part, l, cam)) return true;
      nmlPacketAddExecProg(part, l, 0, 0);
    }
  }
  return false;
}

// One special pass by the group's status; true when full.
bool special_pass(NmlGroup *g, s32 direction, s32 window, const sCamera *cam) {
  if (g->status & G_TEXMAP) return nmlModelRenderTexture(g, direction, window);
  if (g->status & G_CIRCLE) return nmlModelRenderCircle(g, direction, window);
  if (g->status & G_DROP_CIRCLE) return nmlModelRenderDropCircle(g, direction, cam);
  if (g->status & G_DROP) return nmlModelRenderDrop(g, direction, cam, window);
  return false;
}

bool special_passes(s32 window, const sCamera *cam) {
  for (s32 g = 0; g < s_nNonAlphaGroup; ++g)
    if (special_pass(&s_aNonAlphaGroup[g], 1, window, cam)) return true;
  for (s32 g = 0; g < s_nAlphaGroup; ++g)
    if ((s_aAlphaGroup[g].status & G_TOUMEI) && special_pass(&s_aAlphaGroup[g], -1, window, cam)) return true;
  return false;
}

// The filter entry keeps its kind for the rest of the frame without the
// stealth bit, once the stealth records are drawn.
void stealth_once(NmlLayout *filter) {
  if (!filter || !(filter->filter_kind & 0x2)) return;
  const s32 kind = filter->filter_kind;
  filter->filter_kind = 2;
  nmlFilterSetPacket(filter, s_nCount);
  filter->filter_kind = kind & ~0x2;
}

// Depth pre-pass of an alpha group; true when full.
bool alpha_prepass(const NmlGroup &gr, s32 window, const sCamera *cam, NmlLayout **filter) {
  for (s32 k = 0; k < gr.count; ++k) {
    const s32 i = gr.first - k;
    const LexPart *part = s_apBlock[i < 0 ? 0 : i];
    NmlLayout *l = layout_of(i);
    if (!l || clipped(l, window)) continue;
    if (l->filter_kind) *filter = l;
    if (!window_test(l, window)) continue;
    const u32 m = part->material_flags;
    if (!((toumei_marked(part, l) || (m & LEX_MAT_PREPASS) || (l->flags & NML_F_ZWRITE)) && !(m & LEX_MAT_TRANSPARENT)))
      continue;
    nmlPacketAddTransMicrocode(part, l);
    if (m & LEX_MAT_BOTH_PASSES) {
      if (nmlPacketAddTexture(l)) return true;
      nmlPacketAddTextureParam(part, l);
    }
    nmlPacketAddBlockMaterial(part, l, 1, window);
    if (nmlPacketAddParts(part, l, cam)) return true;
    nmlPacketAddPixelControl(part, l, window | NML_PASS_PREPASS);
    send();
    nmlPacketAddExecProg(part, l, 1, 1);
  }
  return false;
}

bool alpha_main(const NmlGroup &gr, s32 window, const sCamera *cam, NmlLayout **filter) {
  s64 last_key = -1;
  for (s32 k = 0; k < gr.count; ++k) {
    const s32 i = gr.first - k;
    const LexPart *part = s_apBlock[i < 0 ? 0 : i];
    NmlLayout *l = layout_of(i);
    if (!l || clipped(l, window) || !window_test(l, window)) continue;
    if (l->filter_kind) *filter = l;
    u32 flags = l->flags & TAG_KEY_FLAGS;
    if (l->flags & NML_F_FOG_CANCEL) flags &= ~FOG_FLAGS;
    const s64 key = (part->material_flags & LEX_MAT_TEXTURED) + flags;
    nmlPacketAddTransMicrocode(part, l);
    if (key != last_key) {
      nmlPacketAddGifTag(part, l, 1);
      last_key = key;
    }
    if (nmlPacketAddTexture(l)) return true;
    nmlPacketAddTextureParam(part, l);
    if (flags & FOG_FLAGS) {
      nmlPacketAddFog(l, window);
      nmlPacketAddGsFogCol((const ZglVector *)l->fog_colour);
    }
    const bool refl = reflecting(part, l);
    if (refl) nmlPacketAddReflRot(part);
    nmlPacketAddBlockMaterial(part, l, 0, window);
    if (nmlPacketAddParts(part, l, cam)) return true;
    nmlPacketAddPixelControl(part, l, window | NML_PASS_ALPHA);
    const u32 m = part->material_flags;
    nmlPacketAddGsAlpha((m & LEX_MAT_ADDITIVE) ? ALPHA_ADDITIVE : (m & LEX_MAT_SUBTRACTIVE) ? ALPHA_SUBTRACTIVE : l->alpha);
    send();
    if (refl) nmlPacketAddReflectParam(part, l);
    nmlPacketAddExecProg(part, l, 1, 0);
  }
  return false;
}

bool draw_alpha(s32 window, const sCamera *cam) {
  for (s32 g = 0; g < s_nAlphaGroup; ++g) {
    if (nml_packet_full(zglPacketGetCurrent())) return true;
    const NmlGroup &gr = s_aAlphaGroup[g];
    if ((gr.status & (G_CLIPPED | G_PROJECTION)) || gr.count <= 0) continue;
    const bool stencil = gr.status & G_STENCIL;
    nmlPacketAddGsZbuf(0);
    nmlPacketAddGsAlpha(0x68);
    gs_draw_target(stencil ? PREPASS_ZWRITE_MASK : s_nStencilVal, stencil, true);
    nmlPacketAddGifTagStandard(1, 1);
    send();
    nmlPacketClrModelCache();
    NmlLayout *filter = nullptr;
    bool full = alpha_prepass(gr, window, cam, &filter);
    stealth_once(filter);
    if (!full) {
      nmlPacketAddGsZbuf(1);
      nmlPacketAddGsPixeltest(TEST_DEPTH);
      gs_draw_target(stencil ? 0 : s_nStencilVal, stencil, true);
      send();
      full = alpha_main(gr, window, cam, &filter);
    }
    if (s_nUseStealth) nmlFilterSetFrameAlphaClear();
    if (filter) nmlFilterSetPacket(filter, s_nCount);
    if (full) return true;
    if ((gr.status & G_MAP) && window == 0 && s_nUseStealth && s_nMapAlphaEntry)
      nmlFilterSetFrameToBuffer(draw_buffer());
  }
  return false;
}

void effects_state() {
  nmlPacketAddGsZbuf(0);
  nmlPacketAddGsPixeltest(TEST_DEPTH);
  nmlPacketAddGsFrame(draw_buffer(), 0);
  send();
}

}  // namespace

extern "C" {

s32 nmlModelFlushSub(s32 window) {
  if ((u32)window >= NML_WINDOWS) return 0;
  sCamera *cam = zglStudioSelectGetActiveCamera(window);
  if (!cam) return 0;
  nmlPacketAddScreen(cam);
  nmlPacketAddGsScissor(scissor_of(cam));
  nmlPacketAddGsScissor1(scissor_of(cam));
  send();
  if (window) nmlPacketAddScreenClear();
  nmlPacketClrModelCache();
  nmlPacketAddGsPixeltest(TEST_DEPTH);
  nmlPacketAddGsZbuf(0);
  send();

  bool full = draw_opaque(window, cam);
  if (!full && window == 0) full = direct_sends(1, 1);
  nmlPacketClrModelCache();
  if (!full) {
    nmlFilterSetFrameAlphaClear();
    full = special_passes(window, cam);
  }
  if (!full) {
    if (window == 0) {
      if (s_nEffectWrite == 0) {
        effects_state();
        if (draw_effects) draw_effects();
      }
      if (s_nUseStealth && !s_nMapAlphaEntry) nmlFilterSetFrameToBuffer(draw_buffer());
    }
    nmlPacketAddGsPixeltest(TEST_DEPTH);
    send();
    nmlFilterSetFrameAlphaClear();
    nmlPacketClrTextureCache();
    nmlPacketClrModelCache();
    full = draw_alpha(window, cam);
  }
  if (!full) full = window == 0 ? direct_sends(2, 3) : direct_sends((u32)window + 3, (u32)window + 3);
  nmlPacketAddGsScissor(SCISSOR_FULL);
  nmlPacketAddGsScissor1(SCISSOR_FULL);
  send();
  nmlPacketClrTextureCache();
  return full ? 1 : 0;
}

void nmlModelFlush(void) {
  nmlPacketSetCurrent();
  // Without the program every flush starts with, VU1 would run whatever
  // its code memory holds: nothing is drawn, the frame still ends.
  if (!nml_program_usable(2)) {
    if (!s.no_program_told) {
      s.no_program_told = true;
      pc_log("nml: VU1 program 2 is not usable: models are not drawn");
    }
    nmlModelFlushClear();
    return;
  }
  if (!s_nRenderCancel && nml_back_buffer_covers()) s_nRenderCancel = 1;
  sort_alpha_groups();
  add_last_blocks();
  nmlPacketAddTransMicrocodeInit();

  const u32 draw = draw_buffer();
  nmlPacketAddGsZbuf(0);
  nmlPacketAddGsZbuf1(1);
  nmlPacketAddGsFBA(0);
  nmlPacketAddGsFBA1(0);
  nmlPacketAddGsPixeltest(TEST_DEPTH);
  nmlPacketAddGsPixeltest1(TEST_DEPTH);
  nmlPacketAddGsFrame(draw, 0);
  nmlPacketAddGsFrame1(draw, 0);
  nmlPacketAddGsAlpha1(ALPHA_FIX_ADD);
  send();

  if (!s_nPause) ++s_nCount;
  s_nStencilVal = (GameLoopState.flags & ALPHA_BIT_WRITABLE) ? 0 : STENCIL_MARK;
  if (g_aSubWindow[1] || g_aSubWindow[2] || g_aSubWindow[3]) s_nAnotherStudio = 1;

  bool full = false;
  if (s_nRenderCancel) {
    if (s_nUseZovuru) nmlFilterSetFrameToBuffer(draw);
  } else {
    full = nmlModelFlushSub(0);
    if (!full) {
      if (s_nEffectWrite == 1) {
        effects_state();
        if (draw_effects) draw_effects();
      }
      if (s_nUseZovuru) nmlFilterSetFrameToBuffer(draw);
    }
    for (s32 w = 1; w < NML_WINDOWS && !full; ++w)
      if (g_aSubWindow[w]) full = nmlModelFlushSub(w);
  }
  nml_back_buffer_step();
  nmlModelFadeDoit();

  nmlPacketAddGsTexture();
  nmlPacketAddGsClamp(0);
  nmlPacketAddGsZbuf(0);
  nmlPacketAddGsPixeltest(TEST_DEPTH);
  nmlPacketAddGsAlpha(ALPHA_BLEND);
  nmlPacketAddGsFrame(draw, 0);
  send();

  if (full) sRender.packet_full = 1;
  s_nRenderCancelOld = s_nRenderCancel;
  if (s_nRenderCancel > 0) --s_nRenderCancel;
  nmlModelFlushClear();
}

}  // extern "C"

void nml_flush_reset_for_tests(void) { s = FlushState{}; }

void nml_flush_set_effects(void (*draw)(void)) { draw_effects = draw; }
