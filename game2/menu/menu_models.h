// The main menu's 3-D and picture content: eleven small models read when
// the menu opens (two party-page decorations, the skill board's plate,
// four ball sizes, four class plates) drawn with the model renderer, the
// skill ring, and the map page's destination images (JPEGs decoded into
// 448 x 32 pictures). (The first game's menu models,
// game1/menu/menu_model.cpp, are another design over its own renderer.)
#pragma once
#include "game2/ui/panel.h"
#include "platform/console/types.h"

enum : s32 { MENU_MODELS = 11, MENU_MODELS_KEPT = 4, MENU_IMAGES = 8 };
enum : s32 { MENU_IMAGE_W = 448, MENU_IMAGE_H = 32, MENU_IMAGE_BYTES = 0xE000 };
constexpr u8 MENU_MODEL_READ = 3;  // the tally once both files are in

struct MenuModelFiles {
  const char *model, *texture;
  u32 modelBytes, textureBytes;
};

extern "C" {
extern const MenuModelFiles menuSkillModelFiles[MENU_MODELS];
extern void *menuSkillModelPxyBuffers[MENU_MODELS];
extern void *menuSkillModelTxyBuffers[MENU_MODELS];
extern u8 menuSkillModelLoadTally[MENU_MODELS];
extern s32 menuSkillModelsReady;
extern f32 menuRingTilt, menuRingTiltPrev;
extern f32 menuRingColumnAngle[4];
extern f32 selectionRingOpacity;

extern u8 *menuOxaImageSourceBuffer;
extern u8 *menuOxaImageBuffers[MENU_IMAGES];
extern s32 menuOxaImageCount, menuOxaImageIndex;
extern const char *const menuOxaImageFileNames[MENU_IMAGES];
extern UiEasePair itemListRowTracks[4];

// Buffers for the eleven models: 0-3 from the persistent arena, 4-10 from
// the disc read buffer; nothing read yet.
void menuSkillModelBuffersAlloc(void);
// Forgets all eleven models (then the images).
void menuSkillModelReset(void);
// Forgets models 4-10, which live in the disc read buffer (then the images).
void menuSkillModelTailReset(void);
// Starts model i's two reads (tags 2i and 2i + 1) unless already started.
void menuSkillModelLoadOnce(s32 i);
// A model file has come in (tag: 2 x model + file).
void menuSkillModelReadDone(s32 tag);
// Models 4-10 given new buffers and read again.
void menuSkillModelTailLoad(void);
void menuModelDraw(s32 i, f32 x, f32 y, f32 z, f32 tilt, f32 turn, f32 scale, s32 rebuild);
void menuModelDrawRotated(s32 i, f32 x, f32 y, f32 z, f32 rx, f32 ry, f32 rz, f32 outerY, s32 rebuild);
// The skill ring (with the skill page shown) and the party models; once
// per menu frame.
void menuSelectionRingDraw(s32 emphasis);

void menuOxaImageReset(void);
// Reads the first of n (1-8) destination images; the rest follow as each
// is decoded.
void menuOxaImageLoad(s32 n);
// Destination image i has come in: decoded, and the next one read.
void menuOxaImageDecode(s32 i);
void menuOxaImageDraw(s32 x, s32 y, s32 i, s32 brightness);
}

// Whether image i is decoded and may be drawn.
bool menu_image_shown(s32 i);
// Ring and party-model state the menu scene sets.
struct MenuModelView {
  bool skillPageShown;  // the skill page's slot is visible
  s32 slideTimer;       // its slide timer, signed: > 0 sliding in, < 0 out
  bool partyModelsWanted;
  u32 tick;
};
void menu_models_set_view(const MenuModelView &view);
