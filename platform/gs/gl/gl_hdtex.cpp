// The renderer's side of the HD texture packs: replacement pictures as
// plain texture objects (no bindless handles: a draw binds the texture on
// a unit of its own), the set-up at the renderer's start-up and the
// per-frame step run at each display read-out.
#include <SDL2/SDL.h>

#include "platform/core/log.h"
#include "platform/gs/gl/gl.h"
#include "platform/gs/gl/gl_internal.h"
#include "platform/gs/gs_gpu.h"
#include "platform/gs/hd/hd.h"
#include "platform/gs/hd/hd_dump.h"

using gl_state::tg;

namespace {

// Not in the renderer's own entry points: only HD textures need them.
struct HdGlCalls {
  decltype(&::glTexImage2D) TexImage2D;
  decltype(&::glCompressedTexImage2D) CompressedTexImage2D;
};
HdGlCalls hgl;
const char *prefix;  // the GLSL lines that enable HD sampling, or null

u32 create(const HdImage *img, int *out_of_memory) {
  while (gl_api::GetError() != GL_NO_ERROR) {
  }
  GLuint tex = 0;
  gl_api::GenTextures(1, &tex);
  if (!tex) return 0;
  gl_api::BindTexture(GL_TEXTURE_2D, tex);
  gl_api::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
  gl_api::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, img->levels - 1);
  const u8 *at = img->data;
  for (int i = 0; i < img->levels; ++i) {
    const int w = img->width >> i ? img->width >> i : 1, h = img->height >> i ? img->height >> i : 1;
    const u64 n = hd_level_bytes(*img, i);
    if (img->block_bytes)
      hgl.CompressedTexImage2D(GL_TEXTURE_2D, i, img->gl_format, w, h, 0, (GLsizei)n, at);
    else
      hgl.TexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, at);
    at += n;
  }
  gl_api::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, img->levels >= 2 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  gl_api::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl_api::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl_api::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl_api::BindTexture(GL_TEXTURE_2D, 0);
  bool failed = false;
  for (GLenum e; (e = gl_api::GetError()) != GL_NO_ERROR;) {
    failed = true;
    if (e == GL_OUT_OF_MEMORY) *out_of_memory = 1;
  }
  if (failed) {
    gl_api::DeleteTextures(1, &tex);
    return 0;
  }
  return tex;
}

void destroy(u32 tex) {
  GLuint t = tex;
  if (t) gl_api::DeleteTextures(1, &t);
  gl_state_invalidate();  // the batches' bound replacement may be this one
}

// Texture shots: the first colour target in use of that buffer, when the
// rectangle lies inside it, after everything pending.
bool shot_read(u32 bp, u32 bw, u32 psm, u32 x, u32 y, u32 w, u32 h, std::vector<u8> *rgb, int *ow, int *oh) {
  int t = -1;
  for (int i = 0; i < GSGL_TARGETS && t < 0; ++i) {
    const GlTarget &c = tg[i];
    if (c.used && !c.depth && (u32)c.bp == bp && (u32)c.bw == bw && (u32)c.psm == psm) t = i;
  }
  if (t < 0 || (u64)x + w > (u64)tg[t].width || (u64)y + h > (u64)tg[t].height) return false;
  gl_trx_dispatch();
  gl_drain();
  gl_target_rgb(t, x, y, w, h, rgb);
  *ow = (int)w * gl_scale;
  *oh = (int)h * gl_scale;
  return true;
}

void flush(void) { gl_drain(); }

const HdTexOps ops = {create, destroy, flush};

}  // namespace

void gl_hd_setup(void) {
  gs_set_frame_hook(gsgl_hdtex_frame);
  if (gl_api::GetTexImage) hd_shot_set_reader(shot_read);
  hgl.TexImage2D = (decltype(hgl.TexImage2D))SDL_GL_GetProcAddress("glTexImage2D");
  hgl.CompressedTexImage2D = (decltype(hgl.CompressedTexImage2D))SDL_GL_GetProcAddress("glCompressedTexImage2D");
  if (!hgl.TexImage2D || !hgl.CompressedTexImage2D) return;
  prefix = hd_setup(&ops);
}

const char *gl_hd_prefix(void) { return prefix; }

void gsgl_hdtex_frame(u32 bp, u32 bw, u32 psm, u32 x, u32 y, u32 w, u32 h) {
  hd_frame_advance();
  hd_shot(bp, bw, psm, x, y, w, h);
  if (hd_active()) hdtex_frame();
}

bool gl_hd_read_texture(u32 tex, int width, int height, std::vector<u8> *out) {
  if (!tex) return false;
  while (gl_api::GetError() != GL_NO_ERROR) {
  }
  gl_api::BindTexture(GL_TEXTURE_2D, tex);
  out->assign((size_t)width * height * 4, 0);
  gl_api::GetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out->data());
  gl_api::BindTexture(GL_TEXTURE_2D, 0);
  return gl_api::GetError() == GL_NO_ERROR;
}
