// The ether tree display. etree.bin is outside data: an evolution number
// outside 1-80, an ether met twice or a cycle would otherwise run past the
// node table, so each ether gets at most one node and the build stops at
// 80 nodes and at 16 tree ethers.
#include "game1/menu/ether_tree.h"

#include <cstring>

#include "game1/engine/pad.h"
#include "game1/menu/ether.h"
#include "game1/menu/menu_work.h"
#include "game1/world/battle_data.h"
#include "platform/console/log.h"

extern "C" {
// Init points these six at adjacent blocks inside the caller's work memory. They are null until
// then, so the entry points that can run earlier test them first.
sEtherTreeSystem *EtherTreeSystem;
EtherTreeNode *EtherTreeObject;
sEtherTreeLine *EtherTreeLine;
sEtherTreeLine2 *EtherTreeLine2;
sEtherTreeRight *EtherTreeRight;
sEtherTreeBlack *EtherTreeBlack;
// Row member - 1 holds the ethers hanging directly under the root for members 1 to 7; a zero is an
// empty slot.
const u8 EtherTreeFirstData[7][4] = {
    {27, 0, 0, 0}, {17, 0, 0, 0}, {1, 0, 0, 0}, {59, 0, 0, 0}, {72, 0, 0, 0}, {37, 43, 46, 0}, {49, 57, 0, 0},
};
}

namespace {

constexpr u16 UV_ICON = 0x1200, UV_LAMP = 0x1203, UV_CURSOR = 0x1204;
// All in tree units, before scale. A parent with several children bends its lines at JUNCTION,
// half of STEP_X, so the bend sits midway between two columns.
constexpr f32 STEP_X = 57.0f, STEP_Y = 36.0f, GRID_ROW = 72.0f, JUNCTION = 28.5f, DEPTH = 65535.0f;
// The target ether normally rests at (384, 224) on the 512 by 448 screen. An x of 768 lies past
// the right edge, which is where the tree waits before sliding in and where it goes when
// dismissed.
constexpr f32 HOME_X = 384.0f, AWAY_X = 768.0f, CENTRE_Y = 224.0f;
constexpr s32 CIRCLE_MAX = 48, VEIL_MAX = 80, LAMP_MAX = 128;

// Build state kept outside the work memory, so clearing that memory does not touch it and
// EtherTreeWorkClear resets it separately.
struct TreeState {
  s32 next;        // node cursor
  s32 tree_count;  // ethers in the member's own tree
  // Limits the log to one message per build, however many ethers are refused; EtherTreeObjectSet
  // lowers it again.
  bool logged;
};
TreeState ts;

bool built() { return EtherTreeSystem && (EtherTreeSystem->flags & ETREE_SYS_BUILT); }

// Rounds up to a multiple of 16: 0x1001 becomes 0x1010, while 0x1010 stays. Up to 15 bytes of the
// caller's buffer can be lost in front.
u8 *align16(u8 *p) { return (u8 *)(((uintptr_t)p + 15) & ~(uintptr_t)15); }

void sprite_init(sPrintSprite &s, u16 uv) {
  memset(&s, 0, sizeof s);
  s.uv = uv;
  endSpriteSet(&s, SPRITE_SET_SIZE | SPRITE_SET_WHITE | SPRITE_SET_FRAME0);
}

const u8 *member_roots(s32 member) { return member >= 1 && member <= 7 ? EtherTreeFirstData[member - 1] : nullptr; }

void limit_log(const char *what) {
  if (ts.logged) return;
  ts.logged = true;
  pc_log("menu: ether tree of member %d stops at its %s\n", EtherTreeSystem->member, what);
}

// A fresh node for `ether`, null when the ether already has one or a bound
// is reached.
EtherTreeNode *take(s32 ether, bool tree) {
  if (ether < 1 || ether > ETHER_COUNT || EtherTreeObjectGet(ether)) return nullptr;
  if (tree && ts.tree_count >= ETHER_TREE_MAX) {
    limit_log("16 tree ethers");
    return nullptr;
  }
  EtherTreeNode *n = EtherTreeObjectWorkGet();
  if (!n) {
    limit_log("80 nodes");
    return nullptr;
  }
  // The number must be stored before the caller descends into this ether's own children. The
  // lookup above then finds it, so a cycle in the data ends at its second visit instead of
  // recursing on.
  n->ether = (u16)ether;
  if (tree) ++ts.tree_count;
  return n;
}

// Does no bounds check: callers offer at most three children per parent, which keeps the index
// within the offset table of subPosSet.
void hang(EtherTreeNode *parent, EtherTreeNode *child) {
  child->parent = parent;
  parent->child[parent->children++] = child;
}

void sub2ParentChildSet(EtherTreeNode *node) {
  node->flags |= ETREE_TREE;
  node->children = 0;
  const u8 *rec = MenuEtherDataGet(node->ether);
  // The first three bytes of a record are the ethers it evolves into, and the first zero ends the
  // list. An ether refused by take is passed over, but the ones after it are still tried.
  for (s32 i = 0; rec && i < 3 && rec[i]; ++i) {
    EtherTreeNode *c = take(rec[i], true);
    if (!c) continue;
    hang(node, c);
    sub2ParentChildSet(c);
  }
}

void subParentChildSet(s32 member) {
  // The root must be node 0, since the layout starts there, so the node cursor has to be zero on
  // entry. It keeps ether number 0, which hides it from lookup and drawing.
  EtherTreeNode *root = EtherTreeObjectWorkGet();
  root->flags = ETREE_ROOT;
  const u8 *roots = member_roots(member);
  for (s32 i = 0; roots && i < 3; ++i) {
    if (!roots[i]) continue;
    EtherTreeNode *n = take(roots[i], true);
    if (!n) continue;
    hang(root, n);
    sub2ParentChildSet(n);
  }
}

// Counts the end nodes below n, or 1 when n itself has no children. This is the number of rows the
// subtree needs.
s32 leaves(const EtherTreeNode *n) {
  if (!n->children) return 1;
  s32 total = 0;
  for (s32 i = 0; i < n->children; ++i) total += leaves(n->child[i]);
  return total;
}

// Gives each child a position relative to its parent, and pos[2] its depth in the tree. Siblings
// start 36 apart for three children or 72 apart for two, and are then pushed outward by the size
// of their own subtree.
void subPosSet(EtherTreeNode *node) {
  static const f32 kOffsets[4][3] = {{0, 0, 0}, {0, 0, 0}, {-STEP_Y, STEP_Y, 0}, {-2 * STEP_Y, 0, 2 * STEP_Y}};
  for (s32 i = 0; i < node->children; ++i) {
    EtherTreeNode *c = node->child[i];
    c->pos[0] = STEP_X;
    c->pos[1] = kOffsets[node->children][i];
    c->pos[2] = node->pos[2] + 1.0f;
    subPosSet(c);
    // One extra row of 36 for each leaf beyond the first. A lower child of two starts at 36; with
    // three leaves below it the push is 72 and it ends at 108. A child at offset 0 is not pushed.
    const f32 push = (f32)(leaves(c) - 1) * STEP_Y;
    if (c->pos[1] < 0) c->pos[1] -= push;
    if (c->pos[1] > 0) c->pos[1] += push;
  }
}

// Turns relative positions into absolute ones. The parent must be absolute before its children are
// added to it, hence the top-down order, and a second run on the same nodes would add the offsets
// twice.
void subPosSet2(EtherTreeNode *node) {
  for (s32 i = 0; i < node->children; ++i) {
    EtherTreeNode *c = node->child[i];
    c->pos[0] += node->pos[0];
    c->pos[1] += node->pos[1];
    subPosSet2(c);
  }
}

// Moves a parent to the middle height of its outer children: children at 0 and 108 put it at 54.
// It must run before the grid is placed, because the grid's head node uses its children field as a
// plain count and has no child pointers to follow.
void subPosSet3() {
  for (s32 i = 0; i < ts.next; ++i) {
    EtherTreeNode &n = EtherTreeObject[i];
    if (n.children == 2) n.pos[1] = (n.child[0]->pos[1] + n.child[1]->pos[1]) * 0.5f;
    if (n.children == 3) n.pos[1] = (n.child[0]->pos[1] + n.child[2]->pos[1]) * 0.5f;
  }
}

// Lays out the learned ethers that MenuEtherWhoCheck does not assign to this member, in a grid of
// four columns below the tree. Following the last child down from the root finds the node the
// first row is measured from, 72 above it.
void subJoutoPosSet(s32 member) {
  const EtherTreeNode *n = &EtherTreeObject[0];
  while (n->children) n = n->child[n->children - 1];
  const f32 y0 = n->pos[1] + GRID_ROW;
  EtherTreeNode *head = nullptr;
  s32 k = 0;
  for (s32 i = 1; i <= 79; ++i) {
    if (!dataEtherLearnGet(member, i) || MenuEtherWhoCheck(i) == member) continue;
    // An ether already placed in the tree yields null here. As k advances only for nodes that were
    // placed, such an ether leaves no hole in the grid.
    EtherTreeNode *g = take(i, false);
    if (!g) continue;
    if (!head) head = g;
    g->flags = ETREE_SHOWN;
    // For k = 5 this gives column 1 and row 1, so x is 114 and y is y0 + 72.
    g->pos[0] = (f32)(k % 4) * STEP_X + STEP_X;
    g->pos[1] = (f32)(k / 4) * GRID_ROW + y0;
    ++k;
  }
  EtherTreeSystem->grid = head;
  // The head node stores the size of the grid in its children field. It lacks ETREE_TREE, so
  // EtherTreeLineSet passes it by and no line is drawn from it.
  if (head) head->children = (u16)k;
}

// The screen position of a point of the tree.
f32 sx(f32 x) { return (x + EtherTreeSystem->scroll[0] + EtherTreeSystem->centre[0]) * EtherTreeSystem->scale; }
f32 sy(f32 y) { return (y + EtherTreeSystem->scroll[1] + EtherTreeSystem->centre[1]) * EtherTreeSystem->scale; }

void vertex(sPrintEtherLine &l, s32 end, f32 x, f32 y, const u8 *rgba) {
  // Relies on x, y and z of an end lying next to each other in the struct, and on its four colour
  // bytes doing the same. The depth written here is 0, so callers set z0 and z1 afterwards.
  f32 *v = end ? &l.x1 : &l.x0;
  v[0] = x, v[1] = y;
  v[2] = 0;
  memcpy(end ? &l.r1 : &l.r0, rgba, 4);
}

// A segment from (x0, y0) to (x1, y1) in tree coordinates, drawn on screen.
void segment(sPrintEtherLine &l, f32 x0, f32 y0, f32 x1, f32 y1, s32 colour, f32 z) {
  const u8 *c = EtherTreeLineColorGet(colour);
  vertex(l, 0, sx(x0), sy(y0), c);
  vertex(l, 1, sx(x1), sy(y1), c);
  l.z0 = l.z1 = z;
  endPrintExtFunc(0, PRINT_ETHER_LINE, &l);
}

s32 child_colour(const EtherTreeNode *c) { return (c->flags & ETREE_LEARNED) ? 2 : 1; }

void EtherTreeLineDraw() {
  // Depths are spaced around the system's z: lines at z - 2, the evolution line at z - 1, icons at
  // z, lamps at z + 1, the cursor and the veil at z + 2, the circles at z + 4.
  const f32 z = EtherTreeSystem->z - 2.0f;
  for (s32 e = 0; e < ETHER_TREE_LINES; ++e) {
    sEtherTreeLine &l = EtherTreeLine[e];
    const EtherTreeNode *n = l.node;
    if (!n || !n->children) continue;
    const f32 x = n->pos[0], y = n->pos[1];
    if (n->children == 1) {
      segment(l.segment[0], x, y, n->child[0]->pos[0], n->child[0]->pos[1], child_colour(n->child[0]), z);
      continue;
    }
    const f32 j = x + JUNCTION;
    const s32 count = n->children > 3 ? 3 : n->children;
    // The stem is shared by the children, so with two of them it takes the learned colour as soon
    // as either one is learned.
    s32 stem = child_colour(n->child[0]);
    if (count == 2 && (n->child[1]->flags & ETREE_LEARNED)) stem = 2;
    segment(l.segment[0], x, y, j, y, stem, z);
    s32 s = 1;
    for (s32 i = 0; i < count; ++i) {
      const EtherTreeNode *c = n->child[i];
      const s32 colour = child_colour(c);
      // The middle child of three gets a single horizontal run at its own height; the outer ones
      // need a vertical and a horizontal piece. With the stem that makes six segments for three
      // children and five for two.
      if (count == 3 && i == 1) {
        segment(l.segment[s++], j, c->pos[1], c->pos[0], c->pos[1], colour, z);
        continue;
      }
      segment(l.segment[s++], j, y, j, c->pos[1], colour, z);
      segment(l.segment[s++], j, c->pos[1], c->pos[0], c->pos[1], colour, z);
    }
  }
}

void EtherTreeObjectDraw() {
  const sEtherTreeSystem &sys = *EtherTreeSystem;
  for (s32 i = 0; i < ETHER_TREE_NODES; ++i) {
    EtherTreeNode &n = EtherTreeObject[i];
    if (!n.ether || !(n.flags & ETREE_SHOWN)) continue;
    sPrintSprite &s = n.icon;
    s.uv = (u16)(UV_ICON + n.kind);
    // The width and height are scaled in place further down, so they have to be loaded afresh for
    // each draw; otherwise a scale other than 1 would compound from frame to frame. The dimmed
    // colour, 51 instead of 128, is likewise undone here.
    endSpriteSet(&s, SPRITE_SET_SIZE | SPRITE_SET_WHITE | SPRITE_SET_FRAME0);
    s.x = (s16)((n.pos[0] + sys.scroll[0] + sys.centre[0] - 19.0f) * sys.scale);
    s.y = (s16)((n.pos[1] + sys.scroll[1] + sys.centre[1] - 24.0f) * sys.scale);
    s.w = (s16)(s.w * sys.scale);
    s.h = (s16)(s.h * sys.scale);
    s.z = (u32)sys.z;
    if (n.flags & ETREE_DIMMED) s.r = s.g = s.b = (u8)(128 * 0.4f);
    endPrintExtFunc(0, PRINT_SPRITE, &s);
    if (!(n.flags & ETREE_SET)) continue;
    // The lamp's alpha swings between 0 and 128. With a step of 8 it climbs from 0 to 128 in 16
    // draws, and the 17th overshoots to 136, is clamped and turns the step negative. The swing
    // advances by draws, so it stands still while the icon is not drawn.
    n.lamp_level = (s16)(n.lamp_level + n.lamp_step);
    if (n.lamp_level > LAMP_MAX || n.lamp_level < 0) {
      n.lamp_level = n.lamp_level > LAMP_MAX ? LAMP_MAX : 0;
      n.lamp_step = (s16)-n.lamp_step;
    }
    sPrintSprite &l = n.lamp_sprite;
    sprite_init(l, UV_LAMP);
    l.x = (s16)(s.x + 27.0f * sys.scale - 2.0f);
    l.y = (s16)(s.y + sys.scale - 3.0f);
    l.z = s.z + 1;
    l.a = (u8)n.lamp_level;
    l.w = (s16)(l.w * sys.scale);
    l.h = (s16)(l.h * sys.scale);
    endPrintExtFunc(0, PRINT_SPRITE, &l);
  }
}

// The segments stay in tree coordinates because EtherTreeLine2Main keeps growing them. Their
// screen version goes into a separate array each frame, so the line follows the tree while it
// scrolls.
void EtherTreeLine2Draw() {
  sEtherTreeLine2 &l = *EtherTreeLine2;
  if (!(l.flags & 1)) return;
  const u8 *c = EtherTreeLineColorGet(3);
  for (s32 i = 0; i < 3; ++i) {
    const sPrintEtherLine &w = l.segment[i];
    sPrintEtherLine &d = l.drawn[i];
    vertex(d, 0, sx(w.x0), sy(w.y0), c);
    vertex(d, 1, sx(w.x1), sy(w.y1), c);
    d.z0 = d.z1 = EtherTreeSystem->z - 1.0f;
    endPrintExtFunc(0, PRINT_ETHER_LINE, &d);
  }
}

void EtherTreeCursolDraw() {
  sEtherTreeSystem &sys = *EtherTreeSystem;
  if (!sys.cursor) return;
  sPrintSprite &s = sys.cursor_sprite;
  sprite_init(s, UV_CURSOR);
  s.x = (s16)((sys.cursor->pos[0] + sys.scroll[0] + sys.centre[0] - 23.0f) * sys.scale);
  s.y = (s16)((sys.cursor->pos[1] + sys.scroll[1] + sys.centre[1] - 28.0f) * sys.scale);
  s.z = (u32)(sys.z + 2.0f);
  endPrintExtFunc(0, PRINT_SPRITE, &s);
}

void subRightDraw(sEtherTreeRight &r) {
  if (r.state == ETREE_CLOSED) return;
  const sEtherTreeSystem &sys = *EtherTreeSystem;
  r.circle.x = (s16)(r.x + sys.scroll[0] + sys.centre[0]);
  r.circle.y = (s16)(r.y + sys.scroll[1] + sys.centre[1]);
  r.circle.z = (u32)(sys.z + 4.0f);
  endPrintExtFunc(0, PRINT_CIRCLE, &r.circle);
}

void EtherTreeBlackDraw() {
  sEtherTreeBlack &b = *EtherTreeBlack;
  if (b.state == ETREE_CLOSED) return;
  static const s16 kCorners[4][2] = {{0, 0}, {0, 448}, {512, 0}, {512, 448}};
  for (s32 i = 0; i < 4; ++i) {
    sPrintPoint &p = b.quad[i];
    p.x = kCorners[i][0], p.y = kCorners[i][1];
    p.z = (u32)(EtherTreeSystem->z + 2.0f);
    p.r = p.g = p.b = 0;
    p.a = (u8)b.level;
  }
  b.quad[4] = b.quad[3];
  b.quad[4].z = 0;
  endPrintExtFunc(0, PRINT_RIBBON, b.quad);
}

// The mode rule of the circles and the veil.
bool mode_taken(u8 state, s32 mode) {
  if (state == ETREE_CLOSED) return true;
  if (state == ETREE_OPENING || state == ETREE_OPEN) return mode == ETREE_CLOSED || mode == ETREE_CLOSING;
  return mode == ETREE_OPENING || mode == ETREE_OPEN;
}

sEtherTreeRight *circle_of(s32 circle) {
  return EtherTreeRight && circle >= 0 && circle < 2 ? &EtherTreeRight[circle] : nullptr;
}

}  // namespace

extern "C" {

// Carves the blocks out of work one after another and returns the first byte behind them, so the
// caller can go on allocating from there. The order matters to EtherTreeWorkClear.
u8 *EtherTreeInit(u8 *work) {
  u8 *p = align16(work);
  EtherTreeSystem = (sEtherTreeSystem *)p;
  p += sizeof(sEtherTreeSystem);
  EtherTreeObject = (EtherTreeNode *)p;
  p += sizeof(EtherTreeNode) * ETHER_TREE_NODES;
  EtherTreeLine = (sEtherTreeLine *)p;
  p += sizeof(sEtherTreeLine) * ETHER_TREE_LINES;
  EtherTreeLine2 = (sEtherTreeLine2 *)p;
  p += sizeof(sEtherTreeLine2);
  EtherTreeRight = (sEtherTreeRight *)p;
  p += sizeof(sEtherTreeRight) * 2;
  EtherTreeBlack = (sEtherTreeBlack *)p;
  p += sizeof(sEtherTreeBlack);
  EtherTreeWorkClear();
  EtherTreeBlackSet(ETREE_CLOSED, 0);
  return p;
}

void EtherTreeWorkClear(void) {
  if (!EtherTreeSystem) return;
  // One memset covers all six blocks, which works only while the system block comes first, the
  // veil block last, and nothing else lies between them. It also drops the built flag, so most
  // calls do nothing until a tree is set.
  memset(EtherTreeSystem, 0, (size_t)((u8 *)(EtherTreeBlack + 1) - (u8 *)EtherTreeSystem));
  EtherTreeSystem->z = DEPTH;
  EtherTreeSystem->scale = 1.0f;
  EtherTreeSystem->texture = {WindowTexAddrGet(2), MENU_WIN_TEX_BYTES};
  for (s32 i = 0; i < 2; ++i) {
    sPrintCircle &c = EtherTreeRight[i].circle;
    c.r = c.g = c.b = 128, c.a = 32;
    c.segments = 32;
    c.rim_r = c.rim_g = c.rim_b = 128, c.rim_a = 0;
  }
  ts = {};
}

EtherTreeNode *EtherTreeObjectWorkGet(void) {
  if (!EtherTreeObject || ts.next >= ETHER_TREE_NODES) return nullptr;
  return &EtherTreeObject[ts.next++];
}

// Only rewinds the cursor. The nodes keep their contents, and EtherTreeObjectGet still finds them.
void EtherTreeObjectGetClear(void) { ts.next = 0; }

EtherTreeNode *EtherTreeObjectGet(s32 ether) {
  if (!EtherTreeObject || ether <= 0) return nullptr;
  for (s32 i = 0; i < ETHER_TREE_NODES; ++i)
    if (EtherTreeObject[i].ether == ether) return &EtherTreeObject[i];
  return nullptr;
}

// Builds the whole display for one member. The order is fixed: nodes, relative positions, absolute
// positions, centred parents, grid, then flags and lines, which need the finished nodes.
void EtherTreeObjectSet(s32 member) {
  if (!EtherTreeSystem) return;
  // The lines, the evolution line and the cursor hold pointers into the node table, so they are
  // cleared along with it.
  memset(EtherTreeObject, 0, sizeof(EtherTreeNode) * ETHER_TREE_NODES);
  memset(EtherTreeLine, 0, sizeof(sEtherTreeLine) * ETHER_TREE_LINES);
  memset(EtherTreeLine2, 0, sizeof(sEtherTreeLine2));
  EtherTreeSystem->cursor = EtherTreeSystem->grid = nullptr;
  const PlChaData *cha = dataPlChaGet(member);
  static const u8 kNone[16] = {};
  // A member without data, or with all 16 bytes of learned bits zero, gets an empty table; the
  // built flag and the member number are left as they were.
  if (!cha || !memcmp(cha->ether, kNone, sizeof kNone)) return;
  EtherTreeSystem->flags |= ETREE_SYS_BUILT;
  EtherTreeSystem->member = (u16)member;
  ts.next = ts.tree_count = 0;
  ts.logged = false;
  subParentChildSet(member);
  subPosSet(&EtherTreeObject[0]);
  // Member 6 has three roots, and the third is set one more step of 36 lower. Done while positions
  // are still relative, this carries its whole subtree along.
  if (member == 6 && EtherTreeObject[0].children >= 3) EtherTreeObject[0].child[2]->pos[1] += STEP_Y;
  subPosSet2(&EtherTreeObject[0]);
  subPosSet3();
  subJoutoPosSet(member);
  for (s32 i = 0; i < ETHER_TREE_NODES; ++i) EtherTreeParaSet(&EtherTreeObject[i]);
  EtherTreeLineSet();
  const u8 *roots = member_roots(member);
  EtherTreeTargetChange(roots ? roots[0] : 0, 1);
  EtherTreeSystem->z = DEPTH;
  EtherTreeSystem->scale = 1.0f;
}

// Reads the ether's state again from the member's data, so it can be called at any time after a
// change. Tree ethers are always shown, dimmed until learned. Null and the root, whose ether is 0,
// are accepted and ignored.
void EtherTreeParaSet(EtherTreeNode *n) {
  if (!n || !n->ether || !EtherTreeSystem) return;
  const s32 member = EtherTreeSystem->member;
  if (n->flags & ETREE_TREE) n->flags |= ETREE_SHOWN;
  if (MenuEtherSetCheck(member, n->ether)) {
    n->lamp = 1;
    n->flags |= ETREE_SET;
    n->lamp_step = 8;
  } else {
    n->flags &= (u8)~ETREE_SET;
  }
  if (dataEtherLearnGet(member, n->ether)) {
    n->flags = (u8)((n->flags | ETREE_LEARNED | ETREE_SHOWN) & ~ETREE_DIMMED);
  } else if (n->flags & ETREE_TREE) {
    n->flags |= ETREE_DIMMED;
  }
  const s32 type = MenuEtherTypeGet(n->ether);
  // The kind is added to UV_ICON, so it must stay within 0 to 2; the next number up is the lamp's.
  n->kind = type == 0 ? 0 : (type == 1 || type == 2) ? 1 : 2;
}

void EtherTreeLineSet(void) {
  if (!EtherTreeLine) return;
  memset(EtherTreeLine, 0, sizeof(sEtherTreeLine) * ETHER_TREE_LINES);
  s32 e = 0;
  for (s32 i = 0; i < ETHER_TREE_NODES && e < ETHER_TREE_LINES; ++i) {
    EtherTreeNode &n = EtherTreeObject[i];
    if (n.ether && (n.flags & ETREE_TREE)) EtherTreeLine[e++].node = &n;
  }
}

const u8 *EtherTreeLineColorGet(s32 index) {
  static const u8 kColours[4][4] = {{0, 0, 0, 0}, {64, 64, 64, 96}, {128, 128, 128, 128}, {160, 160, 64, 128}};
  return kColours[index >= 0 && index < 4 ? index : 0];
}

void EtherTreeTargetChange(s32 ether, s32 snap) {
  if (!built()) return;
  EtherTreeNode *n = EtherTreeObjectGet(ether);
  if (!n) return;
  sEtherTreeSystem &sys = *EtherTreeSystem;
  sys.cursor = n;
  // The scroll is the negated position, which cancels the node's own offset: a node at (114, 36)
  // gets a scroll of (-114, -36) and lands exactly on the centre. Without snap,
  // EtherTreeCenterMove eases towards it.
  sys.scroll_target[0] = -n->pos[0];
  sys.scroll_target[1] = -n->pos[1];
  if (snap == 1) sys.scroll[0] = sys.scroll_target[0], sys.scroll[1] = sys.scroll_target[1];
}

// Bit 0 of mask refuses the call when x has already reached its target, bit 1 does the same for y.
// A mask of 0 always sets both. The call also raises the flag without which EtherTreeCenterMove
// does nothing.
void EtherTreeCenterSet(f32 x, f32 y, s32 mask) {
  if (!built()) return;
  sEtherTreeSystem &sys = *EtherTreeSystem;
  if ((mask & 1) && sys.centre[0] == sys.centre_target[0]) return;
  if ((mask & 2) && sys.centre[1] == sys.centre_target[1]) return;
  sys.centre[0] = x, sys.centre[1] = y;
  sys.flags |= ETREE_SYS_MOVING;
}

// Covers a share of the distance plus 1, so the value arrives instead of creeping closer forever,
// and clamps so it cannot overshoot. From 768 to 384 at rate 0.4 the first step gives 613.4; from
// 385 it would give 383.6 and is held at 384.
f32 subMoveSlide(f32 value, f32 target, f32 rate) {
  if (value == target) return value;
  const f32 step = (value - target) * rate;
  if (value > target) {
    const f32 v = value - step - 1.0f;
    return v < target ? target : v;
  }
  const f32 v = value - step + 1.0f;
  return v > target ? target : v;
}

void EtherTreeCenterMove(void) {
  if (!built() || !(EtherTreeSystem->flags & ETREE_SYS_MOVING)) return;
  sEtherTreeSystem &s = *EtherTreeSystem;
  for (s32 i = 0; i < 2; ++i) {
    s.centre[i] = subMoveSlide(s.centre[i], s.centre_target[i], 0.4f);
    s.scroll[i] = subMoveSlide(s.scroll[i], s.scroll_target[i], 0.4f);
  }
}

// Puts the circle on the node with radius 0 and state closed. It has to be closed, because a
// circle that is still open would refuse the opening that follows. Bit 0 of flags makes
// EtherTreeRightMain work on it, and is dropped again once closing ends.
void EtherTreeRightSet(s32 ether, s32 circle) {
  sEtherTreeRight *r = circle_of(circle);
  EtherTreeNode *n = EtherTreeObjectGet(ether);
  if (!built() || !r || !n) return;
  r->state = ETREE_CLOSED;
  r->flags |= 1;
  r->circle.radius = 0;
  r->node = n;
  r->x = n->pos[0], r->y = n->pos[1];
}

void EtherTreeRightModeChange(s32 mode, s32 circle) {
  sEtherTreeRight *r = circle_of(circle);
  if (!built() || !r || !mode_taken(r->state, mode)) return;
  r->state = (u8)mode;
}

// Changes only the node; EtherTreeRightMain then lets the circle glide there at rate 0.2.
void EtherTreeRightTargetChange(s32 ether, s32 circle) {
  sEtherTreeRight *r = circle_of(circle);
  EtherTreeNode *n = EtherTreeObjectGet(ether);
  if (!built() || !r || !n) return;
  r->node = n;
}

void EtherTreeRightMain(void) {
  if (!built()) return;
  for (s32 i = 0; i < 2; ++i) {
    sEtherTreeRight &r = EtherTreeRight[i];
    if (!(r.flags & 1)) continue;
    s32 &radius = r.circle.radius;
    if (r.state == ETREE_OPENING) {
      radius += 8;
      // From 0 in steps of 8, the sixth call reaches 48 and the circle counts as open. Closing
      // takes six calls as well.
      if (radius > CIRCLE_MAX - 1) r.state = ETREE_OPEN, radius = CIRCLE_MAX;
    } else if (r.state == ETREE_OPEN) {
      radius = CIRCLE_MAX;
    } else if (r.state == ETREE_CLOSING) {
      if (radius <= 8) {
        r.flags &= (u8)~1;
        r.state = ETREE_CLOSED;
        radius = 0;
      } else {
        radius -= 8;
      }
    }
    if (r.state != ETREE_CLOSED && r.node) {
      r.x = subMoveSlide(r.x, r.node->pos[0], 0.2f);
      r.y = subMoveSlide(r.y, r.node->pos[1], 0.2f);
    }
  }
}

void EtherTreeBlackSet(s32 state, s32 level) {
  if (!EtherTreeBlack) return;
  EtherTreeBlack->state = (u8)state;
  EtherTreeBlack->level = (s16)level;
}

void EtherTreeBlackModeChange(s32 mode) {
  if (EtherTreeBlack && mode_taken(EtherTreeBlack->state, mode)) EtherTreeBlack->state = (u8)mode;
}

void EtherTreeBlackMain(void) {
  if (!EtherTreeBlack) return;
  sEtherTreeBlack &b = *EtherTreeBlack;
  if (b.state == ETREE_OPENING) {
    b.level = (s16)(b.level + 8);
    // The veil reaches 80 on the tenth call.
    if (b.level > VEIL_MAX - 1) b.state = ETREE_OPEN, b.level = VEIL_MAX;
  } else if (b.state == ETREE_OPEN) {
    b.level = VEIL_MAX;
  } else if (b.state == ETREE_CLOSING) {
    if (b.level <= 8) {
      b.level = 0;
      b.state = ETREE_CLOSED;
    } else {
      b.level = (s16)(b.level - 8);
    }
  }
}

void EtherTreeLine2Set(s32 ether, s32 index) {
  EtherTreeNode *n = EtherTreeObjectGet(ether);
  if (!built() || !n) return;
  sEtherTreeLine2 &l = *EtherTreeLine2;
  l.node = n;
  l.flags |= 1;
  l.state = 0;
  l.sub = 0;
  l.index = (u8)index;
}

// State 0 is idle, 1 growing, 2 complete and 3 ending. Mode 1 collapses all three segments onto
// the node, so parts not yet reached have no length when drawn. Nothing is accepted before
// EtherTreeLine2Set has raised the flag.
void EtherTreeLine2ModeChange(s32 mode) {
  if (!EtherTreeLine2 || !(EtherTreeLine2->flags & 1)) return;
  sEtherTreeLine2 &l = *EtherTreeLine2;
  if (mode == 0) {
    l.state = 0;
  } else if (mode == 1 || mode == 2) {
    if (l.state == 1 || l.state == 2) return;
    l.state = (u8)mode;
    if (mode == 1 && l.node) {
      l.sub = 0;
      for (sPrintEtherLine &s : l.segment) {
        s.x0 = s.x1 = l.node->pos[0];
        s.y0 = s.y1 = l.node->pos[1];
      }
    }
  } else if (mode == 3) {
    if (l.state == 0 || l.state == 3) return;
    l.state = 3;
  }
}

void EtherTreeLine2SelectChange(s32 index) {
  if (!EtherTreeLine2) return;
  if (EtherTreeLine2->index != (u8)index) {
    EtherTreeLine2->index = (u8)index;
    // A growing or complete line refuses mode 1, so a new choice must pass through state 0 to
    // start over. With an unchanged index the call below has no effect on such a line, which
    // allows a call every frame.
    EtherTreeLine2ModeChange(0);
  }
  EtherTreeLine2ModeChange(1);
}

void EtherTreeLine2Main(void) {
  if (!EtherTreeLine2 || !(EtherTreeLine2->flags & 1)) return;
  sEtherTreeLine2 &l = *EtherTreeLine2;
  if (l.state == 3) {
    l.flags &= (u8)~1;
    l.state = 0;
    return;
  }
  if (l.state != 1 || !l.node) return;
  const EtherTreeNode &n = *l.node;
  if (n.children < 1 || n.children > 3) {
    l.state = 2;
    return;
  }
  // An index beyond the last child is taken as the last child.
  const s32 index = l.index < n.children ? l.index : n.children - 1;
  const EtherTreeNode &c = *n.child[index];
  // Moves the end of a segment 4 to the right and reports whether it has arrived. A single child
  // 57 away takes 15 calls.
  auto right = [](sPrintEtherLine &s, f32 to) {
    s.x1 += 4.0f;
    if (s.x1 >= to) s.x1 = to;
    return s.x1 >= to;
  };
  if (n.children == 1) {
    if (right(l.segment[0], c.pos[0])) l.state = 2;
    return;
  }
  const f32 j = n.pos[0] + JUNCTION;
  // Three stages for several children: along the stem, up or down at the junction, then across to
  // the child. For a child 36 above or below the node that is 8 + 5 + 8 calls.
  if (l.sub == 0) {
    if (right(l.segment[0], j)) {
      l.sub = 1;
      l.segment[1].x0 = l.segment[1].x1 = j;
      l.segment[1].y0 = l.segment[1].y1 = n.pos[1];
    }
  } else if (l.sub == 1) {
    sPrintEtherLine &s = l.segment[1];
    s.y1 += c.pos[1] > s.y1 ? 8.0f : -8.0f;
    // The side of the segment's start on which the child lies decides which way counts as arrived;
    // the end is then set to the child's exact height, since steps of 8 need not hit it.
    if ((c.pos[1] >= s.y0 && s.y1 >= c.pos[1]) || (c.pos[1] < s.y0 && s.y1 <= c.pos[1])) {
      s.y1 = c.pos[1];
      l.sub = 2;
      l.segment[2].x0 = l.segment[2].x1 = j;
      l.segment[2].y0 = l.segment[2].y1 = c.pos[1];
    }
  } else if (right(l.segment[2], c.pos[0])) {
    l.state = 2;
  }
}

void EtherTreeDraw(void) {
  if (!built()) return;
  endPrintExtFunc(0, PRINT_TEX_CHANGE, &EtherTreeSystem->texture);
  EtherTreeObjectDraw();
  EtherTreeLineDraw();
  EtherTreeLine2Draw();
  EtherTreeCursolDraw();
  for (s32 i = 0; i < 2; ++i) subRightDraw(EtherTreeRight[i]);
  EtherTreeBlackDraw();
  endPrintExtFunc(0, PRINT_TEX_RELOAD, nullptr);
}

}  // extern "C"

namespace {

// The build comes first because EtherTreeCenterSet does nothing without a built tree. The scroll
// is snapped, so only the centre moves, from 768 to 384.
void slide_in(s32 member, s32 ether) {
  EtherTreeObjectSet(member);
  EtherTreeCenterSet(AWAY_X, CENTRE_Y, 0);
  if (EtherTreeSystem) EtherTreeSystem->centre_target[0] = HOME_X, EtherTreeSystem->centre_target[1] = CENTRE_Y;
  EtherTreeTargetChange(ether, 1);
}

void open_circle(s32 ether, s32 circle) {
  EtherTreeRightSet(ether, circle);
  EtherTreeRightModeChange(ETREE_OPENING, circle);
}

void close_all(bool line) {
  EtherTreeBlackModeChange(ETREE_CLOSING);
  EtherTreeRightModeChange(ETREE_CLOSING, 0);
  EtherTreeRightModeChange(ETREE_CLOSING, 1);
  if (line) EtherTreeLine2ModeChange(3);
}

bool shows_other(s32 member) { return !built() || EtherTreeSystem->member != member; }

// Work under first happens once on entering a step; the rest of a case repeats every frame and
// depends on the setters ignoring repeated requests.
void tree_step(u8 step, const sEtherWork &w) {
  const bool first = w.flags & ETHER_FLAG_FIRST;
  switch (step) {
    case ETHER_STEP_SET:
    case ETHER_STEP_EPTS:
      if (first) {
        slide_in(w.member, w.ether);
        if (step == ETHER_STEP_SET) {
          EtherTreeBlackModeChange(ETREE_OPENING);
          open_circle(w.ether, 0);
        } else {
          close_all(false);
        }
      }
      // Ethers 13 to 16 leave the tree and its target as they are, though the entry work above has
      // already been done for them.
      if (w.ether >= 13 && w.ether <= 16) break;
      if (shows_other(w.member)) {
        EtherTreeObjectSet(w.member);
        EtherTreeCenterSet(AWAY_X, CENTRE_Y, 0);
        EtherTreeTargetChange(w.ether, 1);
      }
      if (w.select >= 0) EtherTreeTargetChange(w.ether, 0);
      if (step == ETHER_STEP_SET) {
        EtherTreeRightTargetChange(w.ether, 0);
        // The press may have changed whether this ether is set, so its lamp and flags are read
        // again. EtherTreeParaSet accepts the null that an ether without a node gives.
        if (PadData[0].word2.pressed & ZGL_PAD_CIRCLE) EtherTreeParaSet(EtherTreeObjectGet(w.ether));
      }
      break;
    case ETHER_STEP_EVOLVE_MENU:
    case ETHER_STEP_EVOLVED:
      if (!first) break;
      if (step == ETHER_STEP_EVOLVE_MENU) EtherTreeTargetChange(w.ether, 0);
      close_all(true);
      if (step == ETHER_STEP_EVOLVED) {
        for (s32 i = 0; i < ETHER_TREE_NODES; ++i) EtherTreeParaSet(&EtherTreeObject[i]);
        EtherTreeLineSet();
      }
      break;
    case ETHER_STEP_EVOLUTION:
      if (first) {
        // The line must be set before the selection, since mode changes are ignored until its flag
        // is up.
        EtherTreeLine2Set(w.ether, 0);
        EtherTreeLine2SelectChange(w.evo_row);
        open_circle(w.ether, 0);
        open_circle(w.evolution, 1);
        EtherTreeBlackModeChange(ETREE_OPENING);
      }
      EtherTreeLine2SelectChange(w.evo_row);
      EtherTreeTargetChange(w.evolution, 0);
      EtherTreeRightTargetChange(w.evolution, 1);
      break;
    case ETHER_STEP_EVOLVE_CONFIRM:
      break;
    case ETHER_STEP_TRANSFER_TARGET:
      if (!first) break;
      if (shows_other(w.member)) slide_in(w.member, w.ether);
      EtherTreeBlackModeChange(ETREE_OPENING);
      open_circle(w.ether, 0);
      break;
    case ETHER_STEP_TRANSFER_CONFIRM:
      if (!first) break;
      if (PlChaData *t = dataPlChaGet(w.target); t && w.ether >= 1 && w.ether <= ETHER_COUNT) {
        // The target's tree shows where the ether will stand, without
        // learning it.
        const u8 bit = (u8)(1u << ((w.ether - 1) % 8)), was = t->ether[(w.ether - 1) / 8];
        // Ether 10 is bit 1 of byte 1. The bit has to be in place during the build, where the
        // learned flags are read, and it also gives a target with no ethers a tree. The old byte
        // is put back whole, so a bit that was already set survives.
        t->ether[(w.ether - 1) / 8] |= bit;
        slide_in(w.target, w.ether);
        t->ether[(w.ether - 1) / 8] = was;
      }
      open_circle(w.ether, 0);
      break;
    case ETHER_STEP_TRANSFERRED:
      if (!first) break;
      EtherTreeBlackModeChange(ETREE_CLOSING);
      EtherTreeRightModeChange(ETREE_CLOSING, 0);
      break;
    default:
      close_all(false);
      // In the remaining steps the tree slides out past the right edge.
      if (EtherTreeSystem) EtherTreeSystem->centre_target[0] = AWAY_X;
      break;
  }
}

}  // namespace

extern "C" void EtherTreeMain(void) {
  if (!EtherTreeSystem) return;
  // The step comes before the movers and the drawing last, so a change of step already shows in
  // the same frame.
  tree_step(MenuWork.ch, ether_work());
  EtherTreeCenterMove();
  EtherTreeLine2Main();
  EtherTreeRightMain();
  EtherTreeBlackMain();
  EtherTreeDraw();
}
