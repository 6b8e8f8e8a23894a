/*
 * Blends each actor between the studio light and the light set of the ground area it stands in,
 * shows the disc prompt, and resets the script camera and studio light. For lighting, a ground
 * query yields an attribute word, the word yields a set number, and the actor carries its current
 * area, its blend countdown and its own copy of the lights from frame to frame. The cached area
 * mesh is shared by all actors. The disc prompt prepares its texts once, then polls the drive and
 * draws one frame at a time until the disc or START arrives.
 */
#include "game1/field/lights.h"

#include <cstdio>
#include <cstring>

#include "game1/actors/actor.h"
#include "game1/engine/camera.h"
#include "game1/engine/cd.h"
#include "game1/engine/font.h"
#include "game1/engine/math.h"
#include "game1/engine/pad.h"
#include "game1/engine/thread.h"
#include "game1/field/field_script.h"
#include "game1/stage/undu.h"
#include "game1/world/field_log.h"
#include "platform/console/log.h"

namespace {
// Ground attribute word 0: bits 13-15 say what the area is, bits 8-12 its id.
constexpr u32 AREA_KIND_SHIFT = 13, AREA_KIND_MASK = 7, AREA_KIND_LIGHT = 3;
constexpr u32 AREA_ID_SHIFT = 8, AREA_ID_MASK = 0x1F;
constexpr u32 LIGHT_TABLE_CODE = 0x306, LIGHT_TABLE_INDEX = 0x8000;
constexpr f32 UNLIMITED_HEIGHT = 1.5845753e29f;
constexpr u8 BLEND_FRAMES = 4;

// The drive's answers while a disc is asked for.
constexpr s32 DISC_NEEDS_NO_CHECK = 127;
constexpr s32 DISC_NO_DISC = -3, DISC_CHECKING = -2, DISC_WRONG = -1, DISC_NONE = 0;
constexpr s32 PROMPT_X = 64, PROMPT_Y = 64, START_Y = 256;
constexpr u32 PROMPT_TARGET = 0;

// Full-width digits: 0xA3 then 0xB0 + n. The texts carry disc 1 where the
// asked disc's number goes.
constexpr u8 FULL_WIDTH_DIGIT = 0xA3, FULL_WIDTH_ZERO = 0xB0;
// The font's colour codes: 0x0C, then red, green and blue. Kept apart from
// the text that follows so a hex digit there cannot join the escape.
#define PROMPT_WHITE "\x0c\x80\x80\x80"
#define PROMPT_YELLOW "\x0c\x80\x80\x40"
const char TEXT_REMOVE_HEAD[] = PROMPT_WHITE "Please take out disc ";
const char TEXT_REMOVE_TAIL[] = " and put in disc \xa3\xb1.";
const char TEXT_INSERT[] = PROMPT_WHITE "Please put in disc \xa3\xb1.";
const char TEXT_WRONG[] = PROMPT_WHITE "This is not disc \xa3\xb1. Please put in disc \xa3\xb1.";
const char TEXT_NO_DISC[] = PROMPT_WHITE "No disc is in the drive.";
const char TEXT_CHECKING[] = PROMPT_WHITE "Checking the disc...";
const char TEXT_BOTH[] = PROMPT_WHITE "Both discs are in the drive.";
const char TEXT_START[] = PROMPT_YELLOW "\xa3\xd3\xa3\xd4\xa3\xc1\xa3\xd2\xa3\xd4" PROMPT_WHITE ": go on anyway";
// C and B are hex digits, so in these two texts a joined escape would swallow the first letter.
// Both sizeof values count one terminator, so the difference is exactly the four colour bytes.
static_assert(sizeof TEXT_CHECKING == 4 + sizeof "Checking the disc...", "the colour code stays four bytes");
static_assert(sizeof TEXT_BOTH == 4 + sizeof "Both discs are in the drive.", "the colour code stays four bytes");

struct DiskPrompt {
  char remove[96];
  char insert[64];
  char wrong[96];
};

// The drive answers with one bit per disc, so disc 3 arrives as 4. Combined bits and the zero or
// negative answers take the default character.
const char *found_digit(s32 answer) {
  switch (answer) {
    case 1: return "\xa3\xb1";
    case 2: return "\xa3\xb2";
    case 4: return "\xa3\xb3";
    default: return "\xa3\xbf";
  }
}

// Single bits mean one disc is in the drive; a positive answer with several bits, such as 3, falls
// to the default.
const char *answer_text(const DiskPrompt &p, s32 answer) {
  switch (answer) {
    case DISC_NO_DISC: return TEXT_NO_DISC;
    case DISC_CHECKING: return TEXT_CHECKING;
    case DISC_WRONG: return p.wrong;
    case DISC_NONE: return p.insert;
    case 1: case 2: case 4: return p.remove;
    default: return TEXT_BOTH;
  }
}

sLightSet *studio_light() { return zglStudioGetLight2(); }

// The lighting areas' mesh, looked up again only when the block changes:
// every lit actor asks every frame.
struct LightTable {
  u32 generation = 0;
  const UnduMesh *mesh = nullptr;
};
LightTable light_areas;

// The lookup's result, even null, is kept until the generation changes; the mesh pointer must not
// be used past that point, so callers ask here instead of storing it.
const UnduMesh *light_table() {
  if (light_areas.generation != undu_generation())
    light_areas = {undu_generation(), (const UnduMesh *)UnduDataGetHeader(LIGHT_TABLE_CODE, LIGHT_TABLE_INDEX)};
  return light_areas.mesh;
}

// Colours move by t toward the target's; directions are taken at once.
void blend_toward(sLightSet *light, const sLightSet *target, f32 t) {
  zglVectorInter(t, &light->ambient, &light->ambient, &target->ambient);
  for (int i = 0; i < 3; ++i) {
    zglVectorInter(t, &light->parallel[i].colour, &light->parallel[i].colour, &target->parallel[i].colour);
    light->parallel[i].direction = target->parallel[i].direction;
  }
}
}  // namespace

extern "C" {
sLightSet GameIdLight[FIELD_LIGHT_SETS];
u8 GameDiskChangeT10K;

// Call once per frame and actor, since each call uses up one blend step. The area number is kept
// as 1 to 16, with 0 for the studio light, so set n lies at GameIdLight[n - 1].
s32 GameIdLightSet(sActor *a, void *ground) {
  if (!a) return 0;
  sUnduParam query;
  const sUnduParam *g = (const sUnduParam *)ground;
  if (!g) {
    undu_point_query(&query, light_table(), UNDU_BELOW_ONLY | UNDU_BAND, UNLIMITED_HEIGHT, &a->position);
    g = &query;
  }
  // No ground counts as word 0, which has no light kind and so ends as id 0. A word of 0x6500
  // gives kind 3 and id 5, hence GameIdLight[4].
  const u32 attr = g->height == UNDU_NO_GROUND ? 0 : g->attr[0];
  u32 id = (attr >> AREA_ID_SHIFT) & AREA_ID_MASK;
  // Ids past the sixteen sets light nothing.
  if (((attr >> AREA_KIND_SHIFT) & AREA_KIND_MASK) != AREA_KIND_LIGHT || id > FIELD_LIGHT_SETS) id = 0;
  if (id == 0) {
    // Leaving an area starts a fade back to the studio light. The actor keeps its own lights until
    // the countdown reaches 0, and the call after that returns 0.
    if (a->light_area != 0) {
      a->light_blend = BLEND_FRAMES;
      a->light_area = 0;
    } else if (a->light_blend == 0) {
      return 0;
    }
  } else if (id != a->light_area) {
    a->light_blend = BLEND_FRAMES;
    // Coming from no area, the actor's own copy must first hold the studio light, or the blend
    // would start from stale colours. Going from one area to another it starts from the colours
    // already reached.
    if (a->light_area == 0) a->lights = *studio_light();
    a->light_area = (u8)id;
  }
  const sLightSet *target = a->light_area ? &GameIdLight[a->light_area - 1] : studio_light();
  if (a->light_blend == 0) {
    if (a->light_area == 0) return 0;
    a->flags |= ACT_F_OWN_LIGHTS;
    // With the blend over, the set is copied afresh on every call, so changes to GameIdLight show
    // at once.
    a->lights = *target;
    return 1;
  }
  a->flags |= ACT_F_OWN_LIGHTS;
  --a->light_blend;
  // The countdown drops first, so the four steps use t = 1/4, 1/3, 1/2 and 1. Each takes an equal
  // share of the distance to a steady target, and the last lands exactly on it.
  blend_toward(&a->lights, target, 1.0f / (f32)(a->light_blend + 1));
  return 1;
}

// Works in place and keeps the length, as only second bytes change. Any second byte from 0xB0 to
// 0xBF matches, not just the ten digits. Text must start on a character boundary, or pairs would
// be read out of step.
char *replace(char *text, s32 disc) {
  if (!text || disc < 0 || disc > 9) return text;
  for (u8 *p = (u8 *)text; p[0]; ++p) {
    if (p[0] == FULL_WIDTH_DIGIT && (p[1] & 0xF0) == FULL_WIDTH_ZERO) {
      p[1] = (u8)(FULL_WIDTH_ZERO + disc);
      ++p;
    } else if (p[0] >= 0x80 && p[1]) {
      ++p;  // the second byte of another two-byte character
    }
  }
  return text;
}

s32 GameDiskChange(s32 disc) {
  printf("GameDiskChange:%d %d\n", disc, GameDiskChangeT10K);
  fflush(stdout);
  field_note_call("GameDiskChange(%d)", disc);
  if (disc < 1 || disc > 3) return -1;
  s32 answer = zglCdDiskCheck();
  if (answer == DISC_NEEDS_NO_CHECK) return 0;
  DiskPrompt p;
  snprintf(p.remove, sizeof p.remove, "%s%s%s", TEXT_REMOVE_HEAD, found_digit(answer), TEXT_REMOVE_TAIL);
  snprintf(p.insert, sizeof p.insert, "%s", TEXT_INSERT);
  snprintf(p.wrong, sizeof p.wrong, "%s", TEXT_WRONG);
  // Starts behind the two-byte character of the disc found, which would otherwise be overwritten
  // with the number of the disc asked for.
  replace(p.remove + strlen(TEXT_REMOVE_HEAD) + 2, disc);
  replace(p.insert, disc);
  replace(p.wrong, disc);
  const s32 bit = 1 << (disc - 1);
  bool checked_once = false;
  pc_log("field: asking for disc %d (drive answers %d)", disc, answer);
  // The sign test is needed because -1 has all bits set and would pass the mask alone. For disc 2
  // the bit is 2, so answers 2 and 3 both end the wait.
  while (!(answer > 0 && (answer & bit))) {
    if (answer == DISC_CHECKING) checked_once = true;
    // Until the drive has reported a check in progress, the request to change discs stays up
    // whatever it answers; only afterwards do the answers choose the text.
    const char *text = checked_once ? answer_text(p, answer) : p.remove;
    zglFontPrint(PROMPT_X, PROMPT_Y, PROMPT_TARGET, text);
    zglFontPrint(PROMPT_X, START_Y, PROMPT_TARGET, TEXT_START);
    if (PadData[0].word1.pressed & ZGL_PAD_START) {
      pc_log("field: disc %d not found, going on at the player's word", disc);
      break;
    }
    // Gives up the frame, so the text is drawn and the pad and drive can change before the next
    // poll.
    zglSleep();
    answer = zglCdDiskCheck();
  }
  // The archive check reads synchronously: no frame is needed after it.
  zglCdArcCheck();
  return 0;
}

sGameScriptCamera GameScriptCamera;

// Camera 0 is put in mode 1 and cameras 1 to 3 are switched off; a camera that does not exist is
// skipped. The follow settings point both targets at actor 0.
void GAME_initCamera(void) {
  field_script_camera_init();
  sGameScriptCamera &sc = GameScriptCamera;
  sc.distance[0] = 2.0f, sc.distance[1] = 4.0f;
  sc.frames[0] = sc.frames[1] = 20;
  sc.factor = 1.4f;
  sc.param[0] = sc.param[1] = sc.param[2] = 0;
  sc.target[0] = sc.target[1] = &actor[0];
  sCamera *c0 = zglStudioGetCamera2(0);
  if (c0) c0->mode = 1;
  for (int i = 1; i <= 3; ++i) {
    sCamera *c = zglStudioGetCamera2(i);
    if (c) c->active = 0;
  }
}

void GAME_initLight(void) {
  // Starts as null so that the reset is skipped if no light is handed back.
  sLightSet *light = nullptr;
  zglStudioGetLight(&light);
  if (light) zglLightSetDefault(light);
}
}
