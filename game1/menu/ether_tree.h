// The ether tree behind the Ether page: one member's evolution tree laid
// out from etree.bin and the learned sets, the grid of ethers transferred to
// the member, a cursor, two glow circles, a veil and the growing evolution
// line, all in one work block and driven by the page's step.
#pragma once
#include <cstddef>

#include "game1/menu/print.h"
#include "platform/console/types.h"

constexpr s32 ETHER_TREE_NODES = 80, ETHER_TREE_LINES = 16, ETHER_TREE_SEGMENTS = 7;
// A member's own tree holds at most this many ethers.
constexpr s32 ETHER_TREE_MAX = 16;

enum : u8 { ETREE_SYS_BUILT = 0x01, ETREE_SYS_MOVING = 0x02 };
enum : u8 {
  ETREE_LEARNED = 0x01,
  ETREE_SET = 0x02,
  ETREE_TREE = 0x04,
  ETREE_SHOWN = 0x08,
  ETREE_DIMMED = 0x10,
  ETREE_ROOT = 0x20,
};
// The states of the circles, the veil and the evolution line.
enum : u8 { ETREE_CLOSED = 0, ETREE_OPENING = 1, ETREE_OPEN = 2, ETREE_CLOSING = 3 };

struct EtherTreeNode {
  u16 ether;  // 0 free
  EtherTreeNode *parent;
  u16 children;
  EtherTreeNode *child[3];
  u8 flags;
  u8 kind;  // icon 0-2
  f32 pos[4];  // x, y, depth and a spare
  sPrintSprite icon;
  u8 lamp;
  s16 lamp_level;  // 0-128
  s16 lamp_step;   // +8 or -8
  sPrintSprite lamp_sprite;
};

struct sEtherTreeSystem {
  u8 flags;
  u16 member;
  f32 centre[2], centre_target[2];
  f32 scroll[2];
  f32 z, scale;
  f32 scroll_target[2];
  EtherTreeNode *cursor;
  EtherTreeNode *grid;
  sPrintSprite cursor_sprite;
  sPrintTexPack texture;
};

struct sEtherTreeLine {
  EtherTreeNode *node;  // null free
  sPrintEtherLine segment[ETHER_TREE_SEGMENTS];
};

struct sEtherTreeLine2 {
  u8 flags;  // bit 0 active
  u8 state;  // 0 idle, 1 growing, 2 grown, 3 closing
  u8 sub;
  u8 spare;
  u8 index;  // the selected evolution
  sPrintEtherLine segment[3];  // tree coordinates
  EtherTreeNode *node;
  sPrintEtherLine drawn[3];  // what the frame's list draws
};

struct sEtherTreeRight {
  u8 flags;
  u8 state;
  EtherTreeNode *node;
  f32 x, y;
  sPrintCircle circle;
};

struct sEtherTreeBlack {
  u8 state;
  s16 level;  // 0-80
  sPrintPoint quad[5];  // four corners and the strip's end
};

extern "C" {
extern sEtherTreeSystem *EtherTreeSystem;
extern EtherTreeNode *EtherTreeObject;
extern sEtherTreeLine *EtherTreeLine;
extern sEtherTreeLine2 *EtherTreeLine2;
extern sEtherTreeRight *EtherTreeRight;
extern sEtherTreeBlack *EtherTreeBlack;
extern const u8 EtherTreeFirstData[7][4];

// Places the records in `work` (aligned to 16); the first byte after them.
u8 *EtherTreeInit(u8 *work);
void EtherTreeWorkClear(void);
void EtherTreeObjectSet(s32 member);
EtherTreeNode *EtherTreeObjectGet(s32 ether);
EtherTreeNode *EtherTreeObjectWorkGet(void);
void EtherTreeObjectGetClear(void);
void EtherTreeTargetChange(s32 ether, s32 snap);
void EtherTreeCenterSet(f32 x, f32 y, s32 mask);
void EtherTreeCenterMove(void);
void EtherTreeRightSet(s32 ether, s32 circle);
void EtherTreeRightModeChange(s32 mode, s32 circle);
void EtherTreeRightTargetChange(s32 ether, s32 circle);
void EtherTreeRightMain(void);
void EtherTreeBlackSet(s32 state, s32 level);
void EtherTreeBlackModeChange(s32 mode);
void EtherTreeBlackMain(void);
void EtherTreeLine2Set(s32 ether, s32 index);
void EtherTreeLine2ModeChange(s32 mode);
void EtherTreeLine2SelectChange(s32 index);
void EtherTreeLine2Main(void);
void EtherTreeParaSet(EtherTreeNode *node);
void EtherTreeLineSet(void);
const u8 *EtherTreeLineColorGet(s32 index);
void EtherTreeMain(void);
void EtherTreeDraw(void);
f32 subMoveSlide(f32 value, f32 target, f32 rate);
}
