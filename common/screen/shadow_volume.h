// Actor ground shadows both games draw straight into the frame with the
// destination-alpha technique: a begin pass marks the alpha of the whole
// screen, the back faces of a shadow volume clear the mark, the front faces
// darken the screen only where it survived, and the back faces mark again.
// Also the soft circle and the foot blobs, which blend black fans.
//
// Each game passes its renderer's direct send, its projection and the frame
// the shadows draw into (`ShadowVolumeSink`), and reads its own actors.
#pragma once
#include "common/math/math.h"
#include "common/math/matrix_stack.h"
#include "platform/console/types.h"

constexpr int ACT_SHADOW_CHAIN_MAX = 8;  // volumes a batch holds
constexpr int ACT_SHADOW_QUADS = 14;
constexpr int ACT_SHADOW_DEFINITION = 256;

struct ShadowVolumeSink {
  // The renderer's direct send, and its codes for a packet copied and for
  // one referenced where it lies.
  void (*send)(s32 code, const void *data, s32 qwc);
  s32 send_code, reference_code;
  void (*project)(ZglScreenVertex *out, const ZglMatrix *model, const ZglVector *points, int count, int camera);
  // FBP of the frame the shadows darken.
  u32 (*frame_base)(void);
};

// What one shadow call keeps while it builds its packets.
struct ActShadowWork {
  ZglVector source[16 * ACT_SHADOW_CHAIN_MAX];
  ZglScreenVertex screen[16 * ACT_SHADOW_CHAIN_MAX];
  u8 marks[ACT_SHADOW_QUADS];
  s32 camera;
  u32 size;   // the darkening's alpha
  s32 first;  // first vertex of the volume being drawn
  const ShadowVolumeSink *sink;
};

// The 14 quads of a 16-point volume (points 0-7 the upper ring, 8-15 the
// lower), each drawn as a four-vertex strip.
extern const u8 shadow_volume_quads[ACT_SHADOW_QUADS][4];
// Per vertex of each circle half: bit 0 a transparent vertex, bit 1 no
// drawing kick.
extern "C" const u8 shadowCirclePointFlags[8];

extern "C" {
// Facing of the quads of the volume at `first`: 0 as soon as a quad has a
// point not seen (q 0), else the sum of the codes (2 turned away, 1 not).
s32 DrawDropShadowSubChk(ActShadowWork *work, const u8 (*quads)[4], s32 first, s32 count);
// The quads of code 1 into the alpha mark only, with that alpha.
void DrawDropShadowSubBack(ActShadowWork *work, s32 count, u32 alpha);
// The quads of code 2, darkening where the mark is set.
void DrawDropShadowSubFront(ActShadowWork *work, s32 count);
}

// A projected point is seen when x and y as unsigned are at most 0xFFFF
// and z is not negative.
inline bool shadow_seen(const ZglScreenVertex &v) { return (u32)v.x <= 0xFFFF && (u32)v.y <= 0xFFFF && v.z >= 0; }

// The begin pass (alpha 128 wherever depth lies behind Z 0xF00000) and the
// end pass (depth writes on again).
void shadow_begin(const ShadowVolumeSink &sink);
void shadow_end(const ShadowVolumeSink &sink);

// The soft circle of radius r with centre alpha `alpha`, placed by `place`
// (rotation about Y and the ground point): drawn only when all 16 points
// are seen.
void shadow_circle(const ActShadowWork &work, const ZglMatrix &place, f32 r, u32 alpha);
// The light's angle about Y and the foot blob's long-point length.
struct ShadowFootLight {
  f32 theta, length;
};
ShadowFootLight shadow_foot_light(const ZglVector &light);
// One foot blob at world point `at` for a joint at height `joint_y` above
// (or below) `ground_y`: alpha 96 up to 0.13 over the ground, 0 from 0.18.
void shadow_foot(const ActShadowWork &work, const ZglVector &at, const ShadowFootLight &light, f32 joint_y,
                 f32 ground_y);
u32 shadow_foot_alpha(f32 joint_y, f32 ground_y);

// The volumes' header (fixed blend of `size`, the frame as texture) and tail.
void shadow_volume_header(const ShadowVolumeSink &sink, u32 size);
void shadow_volume_tail(const ShadowVolumeSink &sink);
// Projects `volumes` volumes of 16 points from work.source and draws each
// that is classified: -1 when no point is seen, else the volumes drawn.
s32 shadow_draw_volumes(ActShadowWork &work, s32 volumes);
// The upright octagonal column around (x, z): upper ring at base + 0.2,
// lower at base - 0.5; r its radius.
void shadow_column(ActShadowWork &work, f32 x, f32 base, f32 z, f32 r);

// The body of capsules between joints: `def` the chains (entries {joint,
// width A, width B} in hundredths, ended by {255, extension, axis}; 255
// ends the definition), the joints' matrices in model space placed by
// `world`, the light and the ground line the lower rings slide down to.
// Joint indices at or past `joint_count` are skipped.
void shadow_bone_volumes(ActShadowWork &work, const u8 *def, u32 def_bytes, const ZglMatrix &world,
                         const ZglMatrix *joints, int joint_count, const ZglVector &light, f32 ground_line);
