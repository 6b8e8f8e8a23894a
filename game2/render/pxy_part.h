// The per-part VU1 uploads of the model renderer: part state, render flags,
// bone matrices, the part's own VU1 data and its texture list with the
// one-entry texture cache. The record and part come from the working cells.
#pragma once
#include "game2/render/pxy.h"
#include "platform/console/types.h"

extern "C" {
void pxyUploadPartState(void);
void pxyUploadPartStateDefault(void);
void pxyUploadRenderFlags(u32 modeFlags);
void pxyUploadBoneMatrices(void);
void pxyDrawPartData(void);
void nmlPacketAddTexture(void);
// A channel at or above the block's channel count transfers nothing.
void nmlPacketTextureTrans(const TxyBlock *block, s32 channel, u32 base);
}

// The working cells: the draw record, the part being drawn (null at model
// level) and the part marker word.
PxyDrawRecord *pxy_cell_record(void);
PxyPart *pxy_cell_part(void);
u32 pxy_cell_marker(void);
void pxy_cells_set(PxyDrawRecord *record, PxyPart *part, u32 marker);
// Where the part's own VU1 data lie; false (logged once a model) when the
// part, its directory row or its data lie outside the model.
bool pxy_part_data(const PxyDrawRecord *record, const PxyPart *part, const void **data, u32 *qwc);
// Forgets which models were told to have bad parts.
void pxy_part_reset_for_tests(void);
