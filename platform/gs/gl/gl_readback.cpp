// Display read-outs of the OpenGL renderer: a GPU frame for the present
// thread, or the displayed rectangle decoded on the GPU into one of three
// pixel buffers and collected later in sequence order, so that the GIF
// thread does not wait for the GPU; and the optional GPU screenshots.
#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/core/env.h"
#include "platform/core/log.h"
#include "platform/core/program.h"
#include "platform/core/whole_file.h"
#include "platform/gs/gl/gl.h"
#include "platform/gs/gl/gl_internal.h"
#include "platform/gs/gs_readout.h"

using gl_state::tg;

namespace {

constexpr int RB_SLOTS = 3;
constexpr GLuint64 RB_WAIT_NS = 1000000000ull;  // 1 s per read-back when waiting
constexpr u32 SHOT_PERIOD = 300;

// One read-back on its way from GPU to CPU. pbo and cap outlive it for reuse; fence, ro_slot,
// bytes and seq have meaning only while pending is set.
struct GlReadback {
  GLuint pbo;
  GLsync fence;
  int ro_slot;
  u32 bytes;
  int pending;
  u32 seq;
  u32 cap;
};

GlReadback gl_rb[RB_SLOTS];
// Equals the number of gl_rb entries with pending set; each change to one must change the other.
int gl_rb_pending;
u32 nshot;
u32 cpu_readbacks;
GLenum (*fence_wait)(GLsync, GLbitfield, GLuint64);

GLenum wait_fence(GLsync f, GLbitfield flags, GLuint64 ns) {
  return fence_wait ? fence_wait(f, flags, ns) : gl_api::ClientWaitSync(f, flags, ns);
}

// The signed difference keeps the order when seq wraps: 0xFFFFFFFE minus 1 is -3 as s32, so
// 0xFFFFFFFE counts as older than 1. Returns -1 when nothing is pending.
int oldest_pending(void) {
  int best = -1;
  for (int i = 0; i < RB_SLOTS; ++i)
    if (gl_rb[i].pending && (best < 0 || (s32)(gl_rb[i].seq - gl_rb[best].seq) < 0)) best = i;
  return best;
}

// A pending read-back given up: its read-out slot is free again, unpublished.
void drop(GlReadback &r) {
  if (r.fence) gl_api::DeleteSync(r.fence);
  r.fence = nullptr;
  r.pending = 0;
  --gl_rb_pending;
  gs_readout_release(r.ro_slot);
}

// Writes the pending upload before a read-out looks at memory; the
// second program leaves one still arriving for its own completion.
void dispatch_upload(void) {
  const GlPendingTrx &t = gl_state::gtrx;
  if (pc_variant.readout_keeps_upload && t.pending && t.received < t.expected) return;
  gl_trx_dispatch();
}

}  // namespace

// Takes over read-out slot `slot`: it is released at once when the present thread shows the GPU
// frame and no snapshot is wanted, otherwise filled and published under seq by a later
// gsgl_poll_readback.
void gsgl_read_async(u32 bp, u32 bw, u32 psm, u32 x, u32 y, u32 w, u32 h, int slot, u32 seq) {
  gsgl_hdtex_frame(bp, bw, psm, x, y, w, h);
  if (pc_env_text("ZORV_PC_GL_SHOT_DIR")[0]) {
    dispatch_upload();
    gl_drain();
    gl_debug_shot(bp, bw, psm, x, y, w, h);
  }
  if (gsgl_present_running()) {
    // Uploads and queued drawing must reach the target before it is copied, or the window would
    // show an older picture.
    dispatch_upload();
    gl_drain();
    if (gsgl_present_publish(bp, bw, psm, x, y, w, h) && !gsgl_present_snap_wanted()) {
      gs_readout_release(slot);
      return;
    }
  }
  // Collects whatever has finished, without waiting, which may free a buffer for this frame.
  gsgl_poll_readback(0);
  int k = -1;
  for (int i = 0; i < RB_SLOTS && k < 0; ++i)
    if (!gl_rb[i].pending) k = i;
  if (k < 0) {
    // All three are busy, so this waits up to 1 s for each. When the waits succeed every buffer is
    // empty and 0 will do.
    gsgl_poll_readback(1);
    k = 0;
    // Still pending after its wait: given up, its read-out slot freed.
    if (gl_rb[0].pending) drop(gl_rb[0]);
  }
  GlReadback &r = gl_rb[k];
  dispatch_upload();
  gl_drain();
  int first, last;
  gs_page_rows(bp, bw, psm, (int)y, (int)(y + h - 1), &first, &last);
  gl_read_pages(first, last);
  const u32 u[7] = {bp, bw, psm, x, y, w, h};
  gl_run(GSGL_DECODE, u, 7, w * h);
  // Four bytes a pixel: 640 x 448 makes 1,146,880 bytes.
  const u32 bytes = w * h * 4;
  if (!r.pbo) gl_api::GenBuffers(1, &r.pbo);
  // The buffer only grows; cap starts at 0, so a new one gets its storage here.
  if (r.cap < bytes) {
    gl_api::BindBuffer(GL_COPY_WRITE_BUFFER, r.pbo);
    gl_api::BufferData(GL_COPY_WRITE_BUFFER, bytes, nullptr, GL_STREAM_READ);
    r.cap = bytes;
  }
  // The decode writes its output from a shader, and the buffer copy below sees those writes only
  // after this barrier.
  gl_api::MemoryBarrier(GL_BUFFER_UPDATE_BARRIER_BIT);
  gl_api::BindBuffer(GL_COPY_READ_BUFFER, gl_buf[GSGL_B_OUT]);
  gl_api::BindBuffer(GL_COPY_WRITE_BUFFER, r.pbo);
  gl_api::CopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, 0, 0, bytes);
  r.fence = gl_api::FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  // The non-waiting poll does not flush, so without this the fence might never signal for it.
  gl_api::Flush();
  r.pending = 1;
  r.ro_slot = slot;
  r.bytes = bytes;
  r.seq = seq;
  ++gl_rb_pending;
  ++cpu_readbacks;
}

// Publishes finished read-backs oldest first and returns how many are still pending. With wait
// set, each may take up to 1 s.
int gsgl_poll_readback(int wait) {
  for (;;) {
    const int i = oldest_pending();
    if (i < 0) return 0;
    GlReadback &r = gl_rb[i];
    const GLenum st = wait ? wait_fence(r.fence, GL_SYNC_FLUSH_COMMANDS_BIT, RB_WAIT_NS) : wait_fence(r.fence, 0, 0);
    // A timeout or failed wait stops the loop, even if a later fence has signalled, so that frames
    // are not published out of order.
    if (st != GL_ALREADY_SIGNALED && st != GL_CONDITION_SATISFIED) return gl_rb_pending;
    gl_api::DeleteSync(r.fence);
    r.fence = nullptr;
    gl_api::BindBuffer(GL_COPY_READ_BUFFER, r.pbo);
    // The fence has signalled, so the data is ready and this copy need not wait for the GPU.
    gl_api::GetBufferSubData(GL_COPY_READ_BUFFER, 0, r.bytes, gs_ro.ro_buf[r.ro_slot]);
    r.pending = 0;
    --gl_rb_pending;
    gs_readout_publish(r.ro_slot, r.seq);
  }
}

// nshot counts calls, not files, and goes into the name: at the default period the first files are
// gl_00300.ppm and gl_00600.ppm. A period below 1 turns the shots off.
void gl_debug_shot(u32 bp, u32 bw, u32 psm, u32 x, u32 y, u32 w, u32 h) {
  ++nshot;
  const char *dir = pc_env_text("ZORV_PC_GL_SHOT_DIR");
  if (!dir[0]) return;
  u32 period = SHOT_PERIOD;
  if (pc_env_raw("ZORV_PC_GL_SHOT_EVERY")) {
    const long every = pc_env_long("ZORV_PC_GL_SHOT_EVERY");
    if (every < 1) return;
    period = (u32)every;
  }
  if (nshot % period != 0) return;
  if (psm != PSMCT32 && psm != PSMCT24) return;
  const int t = gl_frame_target(bp, bw, psm);
  // A rectangle reaching past the target is skipped, not clipped, because gl_target_rgb does no
  // bounds checks.
  if (t < 0 || x + w > (u32)tg[t].width || y + h > (u32)tg[t].height) return;
  std::vector<u8> rgb;
  gl_target_rgb(t, x, y, w, h, &rgb);
  char path[1200];
  const int n = snprintf(path, sizeof path, "%s/gl_%05u.ppm", dir, nshot);
  if (n < 0 || (size_t)n >= sizeof path) return;
  // Whole or not at all: the program may end while a shot is written.
  pc_whole_write_ppm(path, rgb.data(), (int)(w * gl_scale), (int)(h * gl_scale));
}

// The rectangle is in unscaled pixels and must lie inside the target; the output is gl_scale times
// larger each way, three bytes a pixel. The whole texture is read back, which waits for the GPU.
void gl_target_rgb(int t, u32 x, u32 y, u32 w, u32 h, std::vector<u8> *rgb) {
  const GlTarget &c = tg[t];
  const int tw = c.width * gl_scale, th = c.height * gl_scale;
  std::vector<u8> px((size_t)tw * th * 4);
  gl_api::BindTexture(GL_TEXTURE_2D, c.tex);
  gl_api::GetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  gl_api::BindTexture(GL_TEXTURE_2D, 0);
  const u32 ow = w * gl_scale, oh = h * gl_scale;
  rgb->assign((size_t)ow * oh * 3, 0);
  for (u32 r = 0; r < oh; ++r) {
    // At scale 2, x 8 and y 4 start at column 16 of row 8 + r.
    const u8 *src = px.data() + ((size_t)(y * gl_scale + r) * tw + x * gl_scale) * 4;
    u8 *row = rgb->data() + (size_t)r * ow * 3;
    for (u32 i = 0; i < ow; ++i) {
      row[i * 3] = src[i * 4];
      row[i * 3 + 1] = src[i * 4 + 1];
      row[i * 3 + 2] = src[i * 4 + 2];
    }
  }
}

u32 gl_readback_count(void) { return cpu_readbacks; }

int gl_readback_pending(void) { return gl_rb_pending; }

// A null pointer brings back the real ClientWaitSync.
void gl_readback_wait_for_tests(GLenum (*wait)(GLsync, GLbitfield, GLuint64)) { fence_wait = wait; }

// Clears fences, pending marks and counters; the pixel buffers and their capacities stay for the
// next read-back.
void gl_readback_reset(void) {
  for (GlReadback &r : gl_rb) {
    if (r.fence) gl_api::DeleteSync(r.fence);
    r.fence = nullptr;
    r.pending = 0;
  }
  gl_rb_pending = 0;
  nshot = 0;
  cpu_readbacks = 0;
}
