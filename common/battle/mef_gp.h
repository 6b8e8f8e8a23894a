// A battle effect object's own GS packet, written by hand by its drawing
// callback, as both programs build it: the packet record, PACKED GIF tags
// each with its end-of-packet bit, the settings blocks, camera-facing
// quads and the send into the frame packet. What differs between the
// programs comes in as a parameter: the camera view the quads are projected
// with, the random source of the scatter, the DMA tag rule of the send.
//
// The packet holds at most its capacity (the scratchpad's 1,024 quadwords
// by default): a primitive that does not fit is dropped, told once a frame.
#pragma once
#include <cstddef>

#include "common/math/mmath.h"
#include "platform/console/ps2_tags.h"
#include "platform/console/types.h"
#include "platform/console/vif1_packet.h"

constexpr u32 MEF_GP_SCRATCHPAD = 0x70000000u;
constexpr u32 MEF_GP_SCRATCHPAD_QWC = 0x4000 / 16;

struct MGsGP {
  u128 *start;
  u32 capacity;  // quadwords
  u128 *p;       // the open tag, or where the next one goes
  u32 written;   // quadwords
  u32 nreg;      // registers of the open tag, 0 none
};
static_assert(sizeof(void *) != 4 || sizeof(MGsGP) == 20);

// Primitives and register lists of the effect packets.
constexpr u32 MEF_PRIM_SPRITE = 0x54;  // triangle strip, textured, blended
constexpr u32 MEF_PRIM_LINES = 0x4A;   // line strip, Gouraud, blended
constexpr u32 MEF_PRIM_RIBBON = 0x4C;  // triangle strip, Gouraud, blended
constexpr u64 MEF_REGS_SPRITE = GIF_REG_ST | GIF_REG_RGBAQ << 4 | GIF_REG_XYZ2 << 8;
constexpr u64 MEF_REGS_LINE = GIF_REG_RGBAQ | GIF_REG_XYZ2 << 4;
constexpr u64 MEF_REGS_PAIR = MEF_REGS_LINE | MEF_REGS_LINE << 8;
constexpr u64 MEF_REGS_PAIR1 = GIF_REG_RGBAQ | GIF_REG_XYZ2 << 4 | GIF_REG_XYZ2 << 8;
constexpr u32 MEF_NO_KICK = 0x8000;

// (S, T, Q) of a quad's corners, and the corner angles of MEfMake4Vertex2
// (their order makes a triangle strip).
extern const f32 McEfSTQtbl[4][3];
extern const f32 mefVertex2CornerTable[4];

// The frame number the once-a-frame line is told by.
struct MefGpBinding {
  u32 (*frame)(void);
};
void mef_gp_bind(const MefGpBinding &binding);

// A null buffer is the scratchpad with its 1,024 quadwords.
void mef_gp_init(MGsGP *gp, u128 *buffer, u32 capacity);
// Opens a tag (a primitive when prim is not ~0); false when it has no room.
bool mef_gp_open(MGsGP *gp, u32 prim, u64 regs, u32 nreg);
// Room for one more loop of the open tag, or null.
u128 *mef_gp_loop(MGsGP *gp);
void mef_gp_close(MGsGP *gp);
// Whether qwc more quadwords fit; a refusal counts as dropped.
bool mef_gp_room(const MGsGP *gp, u32 qwc);

// A settings block: TEST_1, TEX1_1 and CLAMP_1 when textured, ZBUF_1, ALPHA_1.
struct MefGpSettings {
  u64 test;
  bool textured;
  u64 zbuf;
  u64 alpha;
};
constexpr u64 MEF_GP_TEX1 = 0x60, MEF_GP_CLAMP = 5;
void mef_gp_settings(MGsGP *gp, const MefGpSettings &s);
// The additive alpha-tested block (with bilinear clamped texturing when
// textured).
void mef_gp_env(MGsGP *gp, bool textured);
void mef_gp_tex0(MGsGP *gp, u64 tex0);
// A camera-facing quad of four unclipped corners in one colour.
void mef_gp_sprite(MGsGP *gp, const MIVector *corners, u8 r, u8 g, u8 b, u8 a);
// The same quad under another primitive (an untextured one for a missing
// texture).
void mef_gp_quad(MGsGP *gp, const MIVector *corners, u32 prim, u8 r, u8 g, u8 b, u8 a);
constexpr u32 MEF_PRIM_QUAD_FLAT = 0x44;  // triangle strip, blended, untextured

inline u128 mef_rgba(s32 r, s32 g, s32 b, s32 a) {
  const u32 w[4] = {(u32)r & 0xFF, (u32)g & 0xFF, (u32)b & 0xFF, (u32)a & 0xFF};
  u128 q;
  __builtin_memcpy(&q, w, sizeof q);
  return q;
}

// A program's camera for the quads and strips: the rotation that turns a
// quad to face it, and the projection of a world point (non-zero when it is
// outside the view; with no camera every point is outside, kick off).
struct MefGpView {
  const ZglMatrix *facing;
  s32 (*project)(MIVector *out, const ZglVector *world);
};

// The clipped corner count of four corners of a camera-facing square about
// centre: (+h,+h), (+h,-h), (-h,+h), (-h,-h); and of the one turned by
// angle with its corners at size x reach (the half diagonal, as each
// program rounds it).
s32 mef_gp_make4vertex(const MefGpView &view, MIVector *out, const ZglVector *centre, f32 half);
s32 mef_gp_make4vertex2(const MefGpView &view, MIVector *out, const ZglVector *centre, f32 size, f32 angle,
                        f32 reach);

// A random point on the disc of the radius about `origin`, perpendicular to
// the line from origin to target: the program's angles of a line (pitch,
// yaw) and its generator (a float in [0, 1] and one in [0, 2 pi]).
struct MefGpRandom {
  f32 (*unit)(void);
  f32 (*twoPi)(void);
  ZglVector *(*angle)(ZglVector *out, const ZglVector *from, const ZglVector *to);
};
void mef_gp_scatter_xy(const MefGpRandom &random, ZglVector *out, const ZglVector *target, const ZglVector *origin,
                       f32 radius);

// What becomes of the DMA tag after the packet: closed with an END tag
// (the first game), or left open for the next packet-builder call.
enum class MefGpTagRule { Terminate, LeaveOpen };
// Sends what was written onto pk (a count tag, FLUSH, DIRECTHL with the
// quadwords) when pk is given, then empties the record. The caller checked
// the frame packet's room; a null pk drops the packet.
void mef_gp_send(MGsGP *gp, Vif1Pk *pk, MefGpTagRule rule);
// The chain bytes mef_gp_send adds for qwc quadwords at most.
constexpr u32 mef_gp_send_bytes(u32 qwc) { return 16 + 16 + 16 * qwc; }

// A strip of projected points: each vertex carries its clip flag, and the
// vertices after a clipped one are written without their drawing kick for
// `hold` vertices, so that no triangle or segment touching it is drawn.
// The tag opens with the first loop: an empty strip writes nothing.
class MefGpStrip {
 public:
  MefGpStrip(const MefGpView &view, MGsGP *gp, u32 prim, u64 regs, u32 nreg, s32 hold)
      : view_(view), gp_(gp), prim_(prim), regs_(regs), nreg_(nreg), hold_(hold) {}
  ~MefGpStrip() { end(); }
  // The XYZ2 quadword of a world point.
  u128 vertex(const ZglVector &p);
  // Room for the next loop, or null.
  u128 *loop();
  void end();

 private:
  MefGpView view_;
  MGsGP *gp_;
  u32 prim_;
  u64 regs_;
  u32 nreg_;
  s32 hold_;
  s32 countdown_ = 0;
  bool open_ = false;
};

// A missile's smoke ring over the caller's rows: row 0 the newest, each
// row an in-use flag and up to `puffs` puffs (place and turn). Shifting
// drops the oldest row; the ring never grows.
struct MefSmokeRing {
  s32 rows, puffs;
  s16 *flags;       // rows
  ZglVector *puff;  // rows x puffs
  f32 *angle;       // rows x puffs
};
// The program's random source of the puffs: a float in [0, 1] and one in
// [0, 2 pi].
struct MefSmokeRandom {
  f32 (*unit)(void);
  f32 (*twoPi)(void);
};
// Every row one place older, row 0 empty.
void mef_smoke_shift(const MefSmokeRing &ring);
// Row 0 in use with `puffs` puffs from current towards previous (p / puffs
// of the way), each moved by 0.06 x random - 0.03 along the frame's x and
// y axes and turned by a random angle.
void mef_smoke_record(const MefSmokeRing &ring, s32 puffs, const ZglVector &current, const ZglVector &previous,
                      const ZglMatrix &frame, const MefSmokeRandom &random);
// How the rows look: size and alpha per row, one colour, and the texture
// of a puff (0 for none: skipped, or drawn untextured when `untextured`).
struct MefSmokeLook {
  const f32 *size;
  const u8 *alpha;
  u8 r, g, b;
  u64 (*tex0)(const void *context, s32 row, s32 puff);
  const void *context;
  bool untextured;
  f32 reach;  // the program's half diagonal of MEfMake4Vertex2
};
// The in-use rows' puffs as camera-facing turned squares, each with its
// TEX0 write; a puff with a corner out of view is skipped whole.
void mef_smoke_draw(const MefGpView &view, MGsGP *gp, const MefSmokeRing &ring, s32 puffs, const MefSmokeLook &look);

// Tests: loops the writers dropped for want of room since the start.
u32 mef_gp_dropped(void);
