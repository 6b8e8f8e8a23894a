/*
 * Turns one stage's text into objects in two passes over the same reader. The first takes the name
 * of a DATA paragraph from the stage's BG paragraph and reads that for the model pack and the box
 * entries. The second returns to the BG paragraph and makes an object or changes light or fog,
 * keyword by keyword. Objects find their box by name, so the DATA pass has to come first. Light
 * gathers in the builder until the caller copies it out, while fog goes straight into the shared
 * RgDraw.
 */
#include "game1/robot/rg_bg_builder.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "game1/robot/rg_bgobj.h"
#include "game1/robot/rg_dispmodel.h"
#include "game1/robot/rg_draw.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_filesys.h"
#include "game1/robot/rg_geom_group.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_read_text.h"
#include "game1/robot/rg_simple_db.h"
#include "game1/robot/zrg_dispmodel.h"
#include "game1/robot/zrg_math.h"
#include "game1/robot/zrg_system.h"

namespace {

const char kFile[] = "../rg_bg_builder.euc";
const char kDir[] = "data\\pelorant\\";

constexpr f32 kGridStep = 10.0f;
constexpr f32 kDefaultHardness = 10.0f;

// Has room for RG_READ_TEXT_STRING_CAPA characters and the closing zero; every word read from the
// text here goes into one of these.
typedef char Word[RG_READ_TEXT_STRING_CAPA + 1];

bool builder_ok(const RgBgBuilder *b, int line) {
  if (b) return true;
  assert_prog("pBuilder != NIL", kFile, line);
  return false;
}

// Widths come in whole and are stored halved: "tray 20 8 name" becomes halves of 10 and 4. The
// record is keyed by name, and the first entry of a name stays when a second one turns up.
void _EntryColi(RgSimpleDB *pDB, const char *pszName, s32 nKind, f32 fWidth, f32 fDepth, f32 fOffsetX,
                f32 fOffsetZ) {
  if (!pDB) return assert_prog("pDB != NIL", kFile, __LINE__);
  if (!pszName) return assert_prog("pszName != NIL", kFile, __LINE__);
  if (RgSimpleDBFind(pDB, pszName) >= 0) return RgError("already entried '%s'", kFile, __LINE__, pszName);
  auto *e = (RgBgColiEntry *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgBgColiEntry), kFile, __LINE__);
  if (!e) return;
  *e = {nKind, fWidth * 0.5f, fDepth * 0.5f, fOffsetX, fOffsetZ};
  const s32 before = RgSimpleDBSize(pDB);
  RgSimpleDBEntry(pDB, e, pszName);
  // A full database has reported the entry it refused; the record is ours.
  if (RgSimpleDBSize(pDB) == before) RgHeapFree(InstanceOfRgHeap(), e, kFile, __LINE__);
}

// Makes the model and the box for one name, and either may be missing: no pack means no model, no
// collision entry means no box. The object is created even with neither.
RgBgObj *_NewBgObj(RgSimpleDB *pDB, RgFileSysData *pLoad, RgGeomGroup *pGroup, const ZrgVector *pPos,
                   const char *pszName) {
  RgDispModel *model = pLoad ? CreateZrgDispModelImpl(pLoad->m_pBuf, pLoad->m_uSize, pszName) : nullptr;
  // Fog is on for every model at first; read_objects takes it off again for an object marked
  // "-nofog".
  if (model) RgDispModelSetMode(model, RG_DISP_MODE_FOG);
  const s32 id = RgSimpleDBFind(pDB, pszName);
  RgGeomTray *box = nullptr;
  if (id >= 0) {
    const auto *e = (const RgBgColiEntry *)RgSimpleDBGet(pDB, id);
    box = e->m_nKind == RG_BG_COLI_PILLAR ? RgGeomGroupCreatePiller(pGroup, nullptr)
                                          : RgGeomGroupCreateTray(pGroup, nullptr);
    if (box) {
      RgGeomTraySetSize(box, e->m_fHalfX, e->m_fHalfZ);
      ZrgMatrix m;
      ZrgUnitMatrix(&m);
      // The entry's offset is added to the object's place: an offset of 1 on an object at x 30
      // puts the box centre at 31. With a box the model gets no place here, because the object's
      // draw method copies the box's matrix into it.
      m.m[3][0] = e->m_fOffsetX + pPos->x;
      m.m[3][2] = e->m_fOffsetZ + pPos->z;
      RgGeomTraySetLocal(box, &m);
    }
  } else if (model) {
    // Without a box the model keeps the object's place itself.
    ZrgMatrix m;
    ZrgUnitMatrix(&m);
    m.m[3][0] = pPos->x;
    m.m[3][2] = pPos->z;
    RgDispModelSetLocal(model, &m);
  }
  // From here the new object owns model and box. When creation fails it has taken neither, so both
  // are released below.
  RgBgObj *o = CreateRgBgObj(model, box);
  if (!o) {
    if (model) DisposeRgDispModel(model);
    if (box) RgGeomFree(&box->m_inGeom);
  }
  return o;
}

// Reads the hardness from the tail of the object keyword: "pos" is unbreakable (-1), "pos*" gets
// the default 10 and "pos*25" gets 25.
void _SetBgObjAttr(RgBgObj *pObj, const char *pszKeyWord) {
  if (!pObj || !pszKeyWord) return assert_prog("pObj != NIL && pszKeyWord != NIL", kFile, __LINE__);
  const char *star = strchr(pszKeyWord, '*');
  if (!star)
    RgBgObjSetHardness(pObj, -1.0f);
  else if (!star[1])
    RgBgObjSetHardness(pObj, kDefaultHardness);
  else
    RgBgObjSetHardness(pObj, (f32)atoi(star + 1));
}

void read_floats(RgReadText *r, f32 *out, int n) {
  for (int i = 0; i < n; ++i) out[i] = RgReadTextGetFloat(r);
}

void read_vector(RgReadText *r, ZrgVector *v) {
  f32 f[3];
  read_floats(r, f, 3);
  v->x = f[0], v->y = f[1], v->z = f[2];
}

// The DATA paragraph: the model pack and the collision entries. True when
// the objects may be made (no "file" entry, or the last one loaded).
bool read_data(RgBgBuilder *b, RgReadText *r, const char *pszDataName) {
  RgReadTextRewind(r);
  if (!RgReadTextFindParagraph(r, "DATA", pszDataName)) {
    RgWarn("not exist DATA '%s'\n", kFile, __LINE__, pszDataName);
    return true;
  }
  // Held in a local until the paragraph ends, so that the builder only ever receives the pack that
  // won.
  RgFileSysData *load = nullptr;
  bool file_given = false;
  Word w, name;
  while (!RgReadTextIsEOF(r)) {
    RgReadTextGetString(r, w);
    if (strcmp(w, "file") == 0) {
      RgReadTextGetString(r, name);
      if (file_given) RgError("duplicate specified 'file %s'", kFile, __LINE__, name);
      file_given = true;
      // The last one wins; nothing holds the one before yet.
      if (load) DisposeRgFileSysData_sub(load, kFile, __LINE__);
      load = RgFileSysRead(InstanceOfRgFileSys(), name, kDir);
      if (!load) RgError("cannot load BG data file '%s'\n", kFile, __LINE__, name);
    } else if (strcmp(w, "tray") == 0 || strcmp(w, "box") == 0) {
      f32 wd[2];
      read_floats(r, wd, 2);
      RgReadTextGetString(r, name);
      if (!load) RgError("not specified 'file'", kFile, __LINE__);
      // Both words take the same arguments, so the first letter is enough to tell a tray from a
      // box.
      _EntryColi(b->m_pColiDB, name, w[0] == 't' ? RG_BG_COLI_TRAY : RG_BG_COLI_PILLAR, wd[0], wd[1], 0.0f, 0.0f);
    } else if (strcmp(w, "posbox") == 0) {
      f32 v[4];
      // The order in the text is offset x, offset z, width, depth: "posbox 1 2 6 4 name" gives a
      // box centred 1, 2 from the object with halves 3 and 2.
      read_floats(r, v, 4);
      RgReadTextGetString(r, name);
      _EntryColi(b->m_pColiDB, name, RG_BG_COLI_PILLAR, v[2], v[3], v[0], v[1]);
    } else {
      RgError("unknown BG keyword '%s'\n", kFile, __LINE__, w);
    }
  }
  b->m_pLoadData = load;
  return !file_given || load;
}

struct Options {
  bool nofog, nohide, hitbody;
};

// The word still has its dash, hence w + 1. Case does not matter, and an unknown option is
// reported and otherwise ignored.
void read_option(const char *w, Options *o) {
  if (strcasecmp(w + 1, "nofog") == 0)
    o->nofog = true;
  else if (strcasecmp(w + 1, "nohide") == 0)
    o->nohide = true;
  else if (strcasecmp(w + 1, "hitbody") == 0)
    o->hitbody = true;
  else
    RgError("unknown option '%s'", kFile, __LINE__, w);
}

// Takes the bounds in either order, so a stage may write "5 -5" as well as "-5 5".
s32 rand_between(s32 a, s32 b) {
  const s32 lo = a < b ? a : b, hi = a < b ? b : a;
  // Equal bounds leave no range to draw from: the bound itself.
  return lo == hi ? lo : ZrgRandIntRange(lo, hi);
}

// One object keyword's words and place; false when w is none of them.
bool read_object_place(RgReadText *r, const char *w, ZrgVector *pos, char *name) {
  *pos = {0.0f, 0.0f, 0.0f, 1.0f};
  // Only the start of the word is compared, which leaves room for the hardness tail: "grid*20" is
  // still a grid keyword. "put" has no numbers and keeps the place at the origin.
  if (strncmp(w, "put", 3) == 0) {
  } else if (strncmp(w, "pos", 3) == 0) {
    pos->x = RgReadTextGetFloat(r);
    pos->z = RgReadTextGetFloat(r);
  } else if (strncmp(w, "grid", 4) == 0) {
    // Grid places are whole cells of 10 units: "grid 3 -2" stands at x 30, z -20.
    pos->x = kGridStep * (f32)RgReadTextGetInt(r);
    pos->z = kGridStep * (f32)RgReadTextGetInt(r);
  } else if (strncmp(w, "rand", 4) == 0) {
    s32 v[4];
    // All four numbers are read before any is used: the two x bounds in cells, then the two z
    // bounds. The place is drawn anew on each build.
    for (s32 &n : v) n = RgReadTextGetInt(r);
    pos->x = kGridStep * (f32)rand_between(v[0], v[1]);
    pos->z = kGridStep * (f32)rand_between(v[2], v[3]);
  } else {
    return false;
  }
  RgReadTextGetString(r, name);
  return true;
}

// Receives every word that is no object keyword, so this is also where a misspelt one gets
// reported.
void read_setting(RgBgBuilder *b, RgReadText *r, const char *w) {
  if (strncmp(w, "light", 5) == 0) {
    const char c = w[5];
    // The digit picks one of three lights and is checked before it becomes an index; a bare
    // "light" ends here too, since its sixth character is the closing zero.
    if (c < '0' || c > '2') return RgError("unknown light-code '%c'", kFile, __LINE__, c);
    read_vector(r, &b->m_inLight.m_avDir[c - '0']);
    read_vector(r, &b->m_inLight.m_avColor[c - '0']);
  } else if (strcasecmp(w, "amb") == 0) {
    read_vector(r, &b->m_inLight.m_vAmbient);
  } else if (strcasecmp(w, "fog") == 0 || strcasecmp(w, "fogcol") == 0) {
    RgDraw *draw = InstanceOfRgDraw();
    f32 fog[7] = {};
    // The fog in force is fetched first because each keyword sets only its own part of the seven
    // values; without this "fogcol" would wipe what "fog" had set.
    if (draw) RgDrawGetGlobalFog(draw, fog);
    // A fourth character means "fogcol", which fills values 4 to 6; plain "fog" fills 0 to 3.
    if (w[3])
      read_floats(r, fog + 4, 3);
    else
      read_floats(r, fog, 4);
    if (draw) RgDrawSetGlobalFog(draw, fog);
  } else {
    RgError("unknown key word '%s'", kFile, __LINE__, w);
  }
}

// The second pass. With make false the object lines are still read word by word, so the reader
// stays in step and light and fog still take effect.
void read_objects(RgBgBuilder *b, RgReadText *r, const char *pszBgName, bool make) {
  RgReadTextRewind(r);
  RgReadTextFindParagraph(r, "BG", pszBgName);
  Word w, name;
  RgReadTextGetString(r, w);  // the data name
  bool told = false;
  while (!RgReadTextIsEOF(r)) {
    // Options stand before their keyword and start afresh for each one, so "-nofog" covers a
    // single object.
    Options opt = {false, false, false};
    RgReadTextGetString(r, w);
    while (w[0] == '-') {
      read_option(w, &opt);
      // Clearing the word lets an option at the very end of the paragraph fall out at the test
      // below instead of being taken for a keyword.
      w[0] = 0;
      if (RgReadTextIsEOF(r)) break;
      RgReadTextGetString(r, w);
    }
    if (!w[0]) break;
    ZrgVector pos;
    if (!read_object_place(r, w, &pos, name)) {
      read_setting(b, r, w);
      continue;
    }
    // Tested only after read_object_place has consumed the numbers and the name. The warning is
    // given once per stage, not once per object.
    if (!make) {
      if (!told) RgWarn("BG '%s': no data file, objects left out\n", kFile, __LINE__, pszBgName);
      told = true;
      continue;
    }
    RgBgObj *o = _NewBgObj(b->m_pColiDB, b->m_pLoadData, b->m_pGroup, &pos, name);
    if (!o) continue;
    // A "put" model is drawn with the unit matrix, so its own vertices decide where it stands; its
    // box, if it has one, sits at the entry's offset. Such an object gets no hardness and stays
    // unbreakable.
    if (strncmp(w, "put", 3) == 0)
      RgBgObjNotUseGeomLocal(o);
    else
      _SetBgObjAttr(o, w);
    RgBgObjIgnoreHide(o, opt.nohide);
    RgBgObjEnableBodyAttack(o, opt.hitbody);
    // An object may be a box alone, so the model has to be tested before its fog is touched.
    if (RgDispModel *m = RgBgObjGetDispModel(o))
      if (opt.nofog) RgDispModelResetMode(m, RG_DISP_MODE_FOG);
  }
}

}  // namespace

// The group is only borrowed and has to outlive the build, since every box is created in it. If
// the database cannot be made the half-built builder is freed again.
RgBgBuilder *CreateRgBgBuilder(RgGeomGroup *pGroup) {
  if (!pGroup) {
    assert_prog("pGroup != NIL", kFile, __LINE__);
    return nullptr;
  }
  auto *b = (RgBgBuilder *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgBgBuilder), kFile, __LINE__);
  if (!b) return nullptr;
  b->m_pGroup = pGroup;
  b->m_pLoadData = nullptr;
  InitRgLight(&b->m_inLight);
  b->m_pColiDB = CreateRgSimpleDB(RG_BG_COLI_CAPA, RG_BG_COLI_NAME_CAPA);
  if (!b->m_pColiDB) {
    RgHeapFree(InstanceOfRgHeap(), b, kFile, __LINE__);
    return nullptr;
  }
  return b;
}

// Frees the collision entries' database and the builder. The model pack is not released, so fetch
// it with RgBgBuilderGetLoadData before this call.
void DisposeRgBgBuilder(RgBgBuilder *pBuilder) {
  if (!builder_ok(pBuilder, __LINE__)) return;
  DisposeRgSimpleDB(pBuilder->m_pColiDB);
  RgHeapFree(InstanceOfRgHeap(), pBuilder, kFile, __LINE__);
}

// An unknown stage name gives a warning and changes nothing.
void RgBgBuilderBuildFromText(RgBgBuilder *pBuilder, RgReadText *pReader, const char *pszBgName) {
  if (!builder_ok(pBuilder, __LINE__)) return;
  if (!pReader) return assert_prog("pReader != NIL", kFile, __LINE__);
  if (!pszBgName) return assert_prog("pszBgName != NIL", kFile, __LINE__);
  RgReadTextRewind(pReader);
  if (!RgReadTextFindParagraph(pReader, "BG", pszBgName)) {
    RgWarn("not exist BG '%s'\n", kFile, __LINE__, pszBgName);
    return;
  }
  Word data;
  // The first word of a BG paragraph names its DATA paragraph; several stages can therefore share
  // one set of models and boxes.
  RgReadTextGetString(pReader, data);
  bool make = true;
  if (data[0] == '*')
    assert_prog("False", kFile, __LINE__);
  else
    make = read_data(pBuilder, pReader, data);
  // Reading DATA has moved the reader away, so read_objects rewinds, finds the BG paragraph again
  // and skips the data name itself.
  read_objects(pBuilder, pReader, pszBgName, make);
  ZrgLog("complete BG %s\n", pszBgName);
}

RgFileSysData *RgBgBuilderGetLoadData(RgBgBuilder *pBuilder) {
  return builder_ok(pBuilder, __LINE__) ? pBuilder->m_pLoadData : nullptr;
}

void RgBgBuilderGetLight(RgBgBuilder *pBuilder, RgLight *pGetBuf) {
  if (!builder_ok(pBuilder, __LINE__)) return;
  if (!pGetBuf) return assert_prog("pGetBuf != NIL", kFile, __LINE__);
  RgLightCopy(pGetBuf, &pBuilder->m_inLight);
}
