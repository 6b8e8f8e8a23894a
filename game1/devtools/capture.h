// The development frame capture: every field frame shown while a capture
// runs goes to a numbered picture file in a folder of the development host
// ("host0:/home/zorv/capture/<folder>/"), the whole screen as a 24-bit BMP,
// or one layer of the scene (the map, one actor with its shadow and map
// units, one map unit, the effects, the text) as a Softimage PIC with an
// alpha channel and a depth file beside it. The layers are told apart by
// the field loop's draw hooks, which the capture replaces while it runs.
#pragma once
#include "platform/console/types.h"

// Mode bits 0-14 are the layer code (kind in bits 8-14, index in 0-7); bit
// 15 set means no depth file.
constexpr u32 CAPTURE_NO_DEPTH = 0x8000;
constexpr u32 CAPTURE_KIND_ACTOR = 2, CAPTURE_KIND_UNIT = 3, CAPTURE_KIND_EFFECTS = 8, CAPTURE_KIND_TEXT = 16;
constexpr u32 CAPTURE_BMP_BYTES = 688184;  // header, rows and the two bytes past them
constexpr u32 CAPTURE_PIC_HEADER_BYTES = 112;
constexpr u32 CAPTURE_DEPTH_BYTES = 512 * 448 * 4;
constexpr u32 CAPTURE_TMP_BYTES = 921088;  // the run-length data of a picture at most
constexpr u32 CAPTURE_PICTURES_MAX = 10000;

extern "C" {
// Starts capturing frames into `folder` under the capture folder.
void gefCaptureStart(const char *folder, s32 mode);
// Ends a capture (harmless when none runs).
void gefCaptureEnd(void);
// The field loop's frame hook while a capture runs: 0 installs it, 1 puts
// the earlier hook back, 5 writes the frame just shown; the earlier hook
// is called after it with the same type. Always 0.
s32 gefCaptureMain(s32 type);
// The draw hooks of the layers.
void gefCaptureNull(void);
void gefCaptureActor(void);
void gefCaptureShadow(void);
void gefCaptureUnit2(void);
void gefCaptureUnit(void);
// The GS block address of the frame to capture: the display buffer, or
// the feedback buffer while the display writes one.
u32 getfbp(void);
// The frame on display into a BMP, or a PIC and its depth file (null:
// none): 0 written, 1 the picture file cannot be created, -1 a write failed.
s32 gefBmpOutput(const char *path, void *buffer);
s32 gefSiPicOutput(const char *path, const char *depthPath, void *buffer);
}

// Tests: the state of the capture.
struct CaptureInfo {
  bool running;
  u16 layer;
  u16 zpicf;
  s32 alpha;
  s32 transparency;
  const char *outpath;
};
CaptureInfo capture_info_for_tests(void);
// Tests: the draw calls of the layer hooks (null: the real ones again).
struct CaptureDraws {
  void (*actor)(struct sActor *a);
  s32 (*shadow)(struct sActor *a);
  void (*unit)(struct sMapUnit *u);
};
void capture_draws_for_tests(const CaptureDraws *draws);
// Tests: the mixed run-length form of `count` values of `bytes` bytes each
// (`stride` apart) into `out`; the bytes written.
u32 capture_rle_for_tests(const u8 *values, u32 count, u32 bytes, u32 stride, u8 *out);
