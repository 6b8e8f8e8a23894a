// Full-screen pictures on the GPU: a finished upload marked as a picture
// is looked up among the replacements; a replacement puts its low-resolution
// pixels into gl_mem and its full picture over the frame buffer at the
// target's next reload; without one, widescreen squeezes the upload on the
// GPU.
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/core/env.h"
#include "platform/gs/gl/gl_internal.h"
#include "platform/gs/gs.h"
#include "platform/gs/screens/screens.h"

using gl_state::gtrx;

namespace {

// Swaps a recognised full-screen upload for a replacement picture, in two steps that share one
// pending record, gl_fbo_img. gl_fbimg_hook compares the upload in gl_trx_buf, sends the
// replacement's low-resolution pixels to GS memory, loads the full picture as a texture and arms
// the record. gl_fbimg_overlay later draws that texture into the matching colour target and
// disarms it. A write to the pages in between cancels it through gl_fbimg_forget_pages. An upload
// with no replacement is squeezed by compute passes when widescreen is on.
struct GlFboImg {
  int active;
  int bp, bw;
  // Both ends are inclusive.
  int first_page, last_page;
  float rect[4];  // x, y, width, height in GS pixels
  float alpha;
};

GlFboImg gl_fbo_img;
GLuint gl_fbimg_tex;
// Serial of the picture held in gl_fbimg_tex, -1 before the first load; the hook compares it to
// avoid loading the same picture twice.
s32 gl_fbimg_serial = -1;
GLuint fbimg_prog;
GLint fbimg_rc, fbimg_ra;
pc_screens::PcFbImgResult found;
std::vector<u32> words;
float sx[WS_ROW_MAX * 2];

// Dividing by GSCALE turns fragment positions into GS pixels: at scale 2, x 320.5 is GS 160.25,
// which in a 640 wide picture at 0 gives u of about 0.25. Fragments outside the picture are
// discarded and keep what the target already holds.
const char fbimg_fs[] = R"(
uniform vec4 rc;  // x, y, width, height of the picture, GS pixels
uniform vec4 ra;  // alpha written
uniform sampler2D pic;
out vec4 o;
void main() {
  vec2 uv = (gl_FragCoord.xy / float(GSCALE) - rc.xy) / rc.zw;
  if (uv.x < 0.0 || uv.y < 0.0 || uv.x >= 1.0 || uv.y >= 1.0) discard;
  o = vec4(texture(pic, uv).rgb, ra.x);
}
)";

// Built at the first overlay rather than at start, as gl_glsl_defs is filled only by gl_draw_init.
void build_program(void) {
  if (fbimg_prog) return;
  const char *vs[] = {"#version 430\n", gl_glsl_defs(), gl_reload_vs};
  const char *fs[] = {"#version 430\n", gl_glsl_defs(), fbimg_fs};
  fbimg_prog = gl_link(gl_shader(GL_VERTEX_SHADER, 3, vs, "fbimg vs"), gl_shader(GL_FRAGMENT_SHADER, 3, fs, "fbimg fs"),
                       "fbimg");
  fbimg_rc = gl_api::GetUniformLocation(fbimg_prog, "rc");
  fbimg_ra = gl_api::GetUniformLocation(fbimg_prog, "ra");
}

void load_texture(const pc_screens::PcFbImgResult &r) {
  if (gl_fbimg_tex) gl_api::DeleteTextures(1, &gl_fbimg_tex);
  const int side = r.source_width > r.source_height ? r.source_width : r.source_height;
  // Enough levels to reach 1 x 1: for 640 x 448, log2(640) is about 9.3, so 10 levels.
  const int levels = 1 + (int)floor(log2((double)side));
  gl_api::GenTextures(1, &gl_fbimg_tex);
  gl_api::BindTexture(GL_TEXTURE_2D, gl_fbimg_tex);
  // The chain is made here by 2 x 2 averages: llvmpipe's glGenerateMipmap
  // fails under the i386 emulator.
  std::vector<u8> level(r.source), next;
  int w = r.source_width, h = r.source_height;
  for (int l = 0; l < levels; ++l) {
    gl_api::TexImage2D(GL_TEXTURE_2D, l, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
    if (l + 1 == levels) break;
    const int nw = w > 1 ? w / 2 : 1, nh = h > 1 ? h / 2 : 1;
    next.assign((size_t)nw * nh * 4, 0);
    for (int y = 0; y < nh; ++y)
      for (int x = 0; x < nw; ++x)
        for (int c = 0; c < 4; ++c) {
          // The clamps matter when a side is already 1: both samples then read the same column or
          // row. For an odd side the last one is left out, as 5 columns become 2 from columns 0 to
          // 3.
          const int x0 = x * 2 < w ? x * 2 : w - 1, x1 = x * 2 + 1 < w ? x * 2 + 1 : w - 1;
          const int y0 = y * 2 < h ? y * 2 : h - 1, y1 = y * 2 + 1 < h ? y * 2 + 1 : h - 1;
          const u32 sum = level[((size_t)y0 * w + x0) * 4 + c] + level[((size_t)y0 * w + x1) * 4 + c] +
                          level[((size_t)y1 * w + x0) * 4 + c] + level[((size_t)y1 * w + x1) * 4 + c];
          // Adding 2 rounds to nearest: 10, 11, 11, 11 sum to 43, and 45 / 4 gives 11.
          next[((size_t)y * nw + x) * 4 + c] = (u8)((sum + 2) / 4);
        }
    level.swap(next);
    w = nw;
    h = nh;
  }
  gl_api::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
  gl_api::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  gl_api::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl_api::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl_api::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl_api::BindTexture(GL_TEXTURE_2D, 0);
  gl_fbimg_serial = r.serial;
}

void squeeze(const GsTrxCursor &c) {
  // Wider rows would overrun sx, so they are left unsqueezed.
  if (c.rrw > WS_ROW_MAX * 2) return;
  // Source position for each column, scaled about the row's centre. With rrw 640, column 80 maps
  // to about 0.17 and column 559 to about 638.8, so the picture fills the middle 480 columns and
  // the columns beyond map outside the row.
  for (u32 i = 0; i < c.rrw; ++i) sx[i] = ((float)i + 0.5f - (float)c.rrw * 0.5f) / 0.75f + (float)c.rrw * 0.5f - 0.5f;
  gl_api::BindBuffer(GL_SHADER_STORAGE_BUFFER, gl_buf[GSGL_B_SRC]);
  gl_api::BufferSubData(GL_SHADER_STORAGE_BUFFER, 0, (GLsizeiptr)c.rrw * 4, sx);
  const u32 u[7] = {c.dbp, c.dbw, c.dpsm, c.dsax, c.dsay, c.rrw, c.rrh};
  gl_run(GSGL_GATHER, u, 7, c.rrw * c.rrh);
  gl_run(GSGL_SQUEEZE, u, 7, c.rrw * c.rrh);
}

}  // namespace

int gl_fbimg_hook(void) {
  const GsTrxCursor c = gtrx.cur;
  // Widened to 64 bits before multiplying, so a large size cannot wrap and slip under the limit.
  const u64 area = (u64)c.rrw * c.rrh;
  if (area == 0 || area > GSGL_TMP_WORDS) return 0;
  // The pixels are unpacked only if replacements exist or a screen dump is asked for.
  if (pc_fbimg_any() || pc_env_raw("ZORV_PC_SCREEN_DUMP")) {
    words.resize((size_t)area);
    if (c.dpsm == PSMCT24) {
      const u8 *b = gl_trx_buf;
      // PSMCT24 data is packed three bytes a pixel, low byte first: 0x10, 0x20, 0x30 becomes
      // 0x302010.
      for (size_t i = 0; i < area; ++i, b += 3) words[i] = b[0] | b[1] << 8 | b[2] << 16;
    } else {
      memcpy(words.data(), gl_trx_buf, (size_t)area * 4);
    }
    if (pc_fbimg_lookup(words.data(), (int)c.rrw, (int)c.rrh, pc_widescreen, &gl_fbimg_serial, &found)) {
      if (c.dpsm == PSMCT24) {
        u8 *b = gl_trx_buf;
        for (size_t i = 0; i < area; ++i, b += 3) {
          b[0] = (u8)found.pixels[i];
          b[1] = (u8)(found.pixels[i] >> 8);
          b[2] = (u8)(found.pixels[i] >> 16);
        }
      } else {
        memcpy(gl_trx_buf, found.pixels.data(), (size_t)area * 4);
      }
      // gl_trx_buf now holds the replacement in the upload's own format, so the byte count is
      // again 3 or 4 a pixel.
      gl_trx_upload(c, (u32)(c.dpsm == PSMCT24 ? area * 3 : area * 4));
      if (found.serial != gl_fbimg_serial && !found.source.empty()) load_texture(found);
      gl_fbo_img.active = 1;
      gl_fbo_img.bp = (int)c.dbp;
      gl_fbo_img.bw = (int)c.dbw;
      gs_page_rows(c.dbp, c.dbw, c.dpsm, (int)c.dsay, (int)(c.dsay + c.rrh - 1), &gl_fbo_img.first_page,
                   &gl_fbo_img.last_page);
      // The picture may cover only columns x0 up to x1 of the upload: 80 and 560 give a width of
      // 480.
      gl_fbo_img.rect[0] = (float)(c.dsax + (u32)found.x0);
      gl_fbo_img.rect[1] = (float)c.dsay;
      gl_fbo_img.rect[2] = (float)(found.x1 - found.x0);
      gl_fbo_img.rect[3] = (float)c.rrh;
      gl_fbo_img.alpha = (float)found.alpha / 255.0f;
      return 1;
    }
  }
  if (pc_widescreen) squeeze(c);
  return 0;
}

void gl_fbimg_forget_pages(int p0, int p1) {
  // Inclusive ranges overlap: for pages 10 to 20 pending, a write to 20..30 cancels and one to
  // 21..30 does not.
  if (gl_fbo_img.active && gl_fbo_img.first_page <= p1 && p0 <= gl_fbo_img.last_page) gl_fbo_img.active = 0;
}

// Draws into whatever framebuffer and viewport the caller has bound. A target that does not match
// leaves the picture pending for a later one; a match uses it up, even when there is no texture to
// draw.
int gl_fbimg_overlay(const GlTarget &t) {
  if (!gl_fbo_img.active || t.depth || t.bp != gl_fbo_img.bp || t.bw != gl_fbo_img.bw) return 0;
  if (t.psm != (int)PSMCT32 && t.psm != (int)PSMCT24) return 0;
  gl_fbo_img.active = 0;
  if (!gl_fbimg_tex) return 0;
  build_program();
  gl_api::UseProgram(fbimg_prog);
  // The program was changed directly, so the draw side must not assume its own is still in use.
  gl_state_forget_program();
  gl_api::Uniform4fv(fbimg_rc, 1, gl_fbo_img.rect);
  const float ra[4] = {gl_fbo_img.alpha, 0, 0, 0};
  gl_api::Uniform4fv(fbimg_ra, 1, ra);
  gl_api::ActiveTexture(GL_TEXTURE0);
  gl_api::BindTexture(GL_TEXTURE_2D, gl_fbimg_tex);
  // The triangle comes from gl_VertexID alone, but a core profile still requires a bound vertex
  // array to draw.
  gl_api::BindVertexArray(gl_state::vao);
  gl_api::DrawArrays(GL_TRIANGLES, 0, 3);
  gl_api::BindTexture(GL_TEXTURE_2D, 0);
  return 1;
}

int gl_fbimg_pending(void) { return gl_fbo_img.active; }

// Drops only the pending overlay; the texture and its serial stay together and can serve the next
// match.
void gl_fbimg_reset(void) { gl_fbo_img = GlFboImg{}; }
