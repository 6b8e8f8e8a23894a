// The model renderer as game code meets it: set the draw state, enter a
// model, and the render step turns the frame's draw list into the frame
// packet. Every entry, accepted or refused, resets the draw state to its
// defaults (nmlModelClear); the settings marked "until changed" survive.
#pragma once
#include "common/math/cur_matrix.h"
#include "game1/nml/lex.h"
#include "platform/console/types.h"

struct NmlProReal;

extern "C" {
// Which of the four windows (studios) draw into a sub-window: window 0
// starts at 2, the others at 0; 1 draws the window's own models, 2 those
// entered for window 0, other non-zero values all of them.
extern s32 g_aSubWindow[4];

// Life cycle.
void nmlModelConstruct(void);
void nmlModelInit(void);
void nmlModelClear(void);
// Ends a frame: raises the packet signal, empties the draw list, takes the
// main-camera snapshot, resets the draw state.
void nmlModelFlushClear(void);
// Turns the frame's model draw list into the current frame packet, the
// effects drawn where the frame's render pass puts them.
void nmlModelFlush(void);
// Draws one window's models; 1 when the frame packet became full.
s32 nmlModelFlushSub(s32 window);

// Entries: the full one, and the reduced ones of effect models and the card
// game's cards (a card record has a model's counts and offsets where a
// LexModel has them).
// The entry writes part colours, scroll offsets and (for the map) its
// matrices into the model.
void nmlModelEntry(LexModel *model);
void nmlModelEntryEffect(LexModel *model);
void nmlModelEntryCard(LexModel *card);
// Non-zero while a back-buffer capture holds the frame callbacks back.
s32 nmlModelIsBackBufferRequest(void);
// The render step has sent a packet and switched to the other one.
void nmlModelSendPacketChangeSignal(void);
// 1 when the last flush drew no models (the back buffer covered the frame).
s32 nmlModelGetRenderCancel(void);
// Counts the fades' cancel frames down (every flush).
void nmlModelFadeDoit(void);

// Draw-state setters, for the next entry unless said.
void nmlModelSetLight(const ZglMatrix *colour, const ZglMatrix *direction);
void nmlModelSetPlace(const ZglMatrix *place);
void nmlModelSetMatrix(ZglMatrix *joints);
void nmlModelSetTexture(const ZtxTexture *ztx);
void nmlModelSetTexfunc(void *fn);  // until changed
void nmlModelSetTexOffset(void);
void nmlModelSetMulColor(const ZglVector *rgba);
void nmlModelSetMatOffset(const char *material, const ZglVector *rgba);
void nmlModelSetScale(const ZglVector *scale);
void nmlModelSetAlpha(u64 alpha);
void nmlModelSetTransparency(f32 t);
void nmlModelSetReflTransparency(f32 t);
void nmlModelSetPixelAlpha(s32 alpha);
void nmlModelSetPartsPixelAlpha(s32 part, s32 alpha);
void nmlModelSetAxisSymmetry(f32 unused);
void nmlModelSetParent(const LexModel *parent);
void nmlModelSetRenderStatus(s32 status);
void nmlModelSetRenderLevel(u32 bits);
void nmlModelSetSpecularOff(s32 on);
void nmlModelSetShapeId(s32 part, f32 weight);
void nmlModelSetToumeiParts(s32 part, f32 value);
void nmlModelSetToumei(s32 on);
void nmlModelSetStencil(s32 on);
void nmlModelSetZwrite(s32 on);
void nmlModelSetFaceModel(s32 on);
void nmlModelSetHumanModel(s32 on);
void nmlModelSetMapClip(s32 on);
void nmlModelSetClip(s32 mode);
void nmlModelSetFilter(s32 kind, f32 strength, f32 param);
void nmlModelSetFogCol(const ZglVector *rgba);
void nmlModelSetFogDist(f32 near, f32 far, f32 near_amount, f32 far_amount);
void nmlModelSetGlobalFogCol(const ZglVector *rgba);  // until reset
void nmlModelSetGlobalFogDist(f32 near, f32 far, f32 near_amount, f32 far_amount);
void nmlModelSetGlobalFogReset(void);
void nmlModelSetFogCancel(void);
void nmlModelSetPointLight(s32 index, const ZglVector *position, const ZglVector *colour);
void nmlModelSetGlobalPointLight(s32 index, const ZglVector *position, const ZglVector *colour);  // until reset
void nmlModelSetGlobalPointLightCol(s32 index, const ZglVector *colour);
void nmlModelSetGlobalPointLightPos(s32 index, const ZglVector *position);
void nmlModelSetGlobalPointLightReset(void);
void nmlModelSetShadowHeight(f32 height);
void nmlModelSetShadowVec(const ZglVector *direction);
void nmlModelSetShadowMapId(void);
void nmlModelSetTexMap(s32 mode, s32 level, f32 value);
// Completes the record in place and installs a copy for the next entry.
void nmlModelSetProreal(NmlProReal *record);
void nmlModelSetTexProreal(void);
void nmlModelSetMapEntry(void);
void nmlModelSetShadowMapEntry(void);
void nmlModelSetMapShadowParts(s32 part);
void nmlModelSetMapLastEntry(const LexModel *model, s32 part);  // until nmlModelSetMapLastInit
void nmlModelSetMapLastInit(void);
void nmlModelSetWindow(s32 window);
void nmlModelUseSubWindow(s32 window, s32 value);  // until changed
void nmlModelSetSortOffset(f32 offset);
void nmlModelSetEffectWrite(s32 value);  // until changed

// Part visibility: these write the model data, so they last until changed.
void nmlModelInitPartsVisible(LexModel *model, s32 show);
void nmlModelSetPartsVisible(LexModel *model, s32 part, s32 show);
// Map models only; match 1 name begins with, 2 equals, 3 contains.
void nmlModelSetNameVisible(LexModel *model, const char *name, s32 show, s32 match);

// Ready-made VIF1 blocks for fixed points of the frame's flush: odd kinds
// are copied now, even kinds referenced until the flush. Kinds 1-12.
void nmlModelDirectSend(s32 kind, const void *data, s32 qwc);
void nmlModelDirectSendZtx(s32 kind, const ZtxTexture *ztx);

// Fog values 0..255 at a world position (255: no fog, or no camera).
u32 nmlModelGetFogPara(const ZglVector *position);
u32 nmlModelGetFogParaStudio(const ZglVector *position, s32 window);
// 1 when window 0's camera jumped since the frame began (tested once a frame).
s32 nmlModelAskNonLinearCamera(void);
void nmlModelGetGblPosition(ZglVector *out);
// Projected depth x r / tan(fov / 2) with the window's camera: the size on screen.
f32 deapth_for_studio(s32 window, const ZglVector *position, f32 r);
}

// The effects the flush draws among the models (the effect floor gives
// them at start-up; unset: none).
void nml_flush_set_effects(void (*draw)(void));
