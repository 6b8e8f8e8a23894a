/*
 * Holds the occluders and the drawn-last parts of particular maps in a table keyed by map name,
 * and answers whether a sphere is hidden by passing the test to the `occluder` functions.
 * `zglCullingMapSet` chooses the set for a map model. Occluders must be prepared for a camera's
 * view before any sphere is tested: `zglCullingCheck` does this itself when something has changed,
 * while the Separate pair leaves it to an explicit first call. Both paths share one preparation,
 * and the current set is read from `culling::s_inCulling`.
 */
#include <cstring>

#include "game1/nml/culling_internal.h"
#include "game1/nml/nml.h"

namespace {

// A list ends with a negative half-size x.
constexpr sCullingSource END_OCCLUDERS = {{0, 0, 0}, {0, 0, 0}, {-1, 0, 0}};

// Lists have no stored length, so `END_OCCLUDERS` must stay the last row of each; without it a
// reader would run on into whatever follows.
const sCullingSource occ_vok03[] = {
    {{0, -0.2f, 25.5f}, {-1.518436f, 0, 0}, {18.9f, 11.6f, 1}},
    END_OCCLUDERS,
};
const sCullingSource occ_vok04[] = {
    {{-10.6f, 2.1f, 25.5f}, {0, 0, 0}, {17.9f, 12.1f, 1}},
    {{-10.3f, 2.4f, 15}, {0, 0, 0}, {17.2f, 10.4f, 1}},
    END_OCCLUDERS,
};
const sCullingSource occ_vok07[] = {
    {{-18.2f, 3, 22}, {0, 0, 0}, {7.2f, 10, 1}},
    {{0, 2.9f, 21.8f}, {0, 0, 0}, {6.9f, 10, 1}},
    END_OCCLUDERS,
};
const sCullingSource occ_vok10[] = {
    {{9.4f, 0.4f, -9.1f}, {0, 0.1396264f, 0}, {20.6f, 10.7f, 1}},
    {{-26, 0, -9}, {0, -0.296706f, 0}, {9.8f, 9.9f, 1}},
    END_OCCLUDERS,
};
// Shared by "MC_VOK11" and "MC_DYU01".
const sCullingSource occ_vok11[] = {
    {{0, 0.4f, 9.5f}, {-1.361357f, 0, 0}, {2.1f, 4.6f, 1}},
    {{0, 0, 6.6f}, {-0.4537856f, 0, 0}, {1, 2.1f, 1}},
    END_OCCLUDERS,
};
// Shared by "mc_vok12" and "MC_VOK12b".
const sCullingSource occ_vok12[] = {
    {{-2.2f, 2.4f, 7.2f}, {0, 0, 0}, {19.16f, 10, 1}},
    {{16.6f, 2.7f, 0.2f}, {0, 1.570796f, 0}, {11.3f, 10, 1}},
    {{-3.7f, 2.6f, -8.3f}, {0, 0, 0}, {20.73f, 10, 1}},
    END_OCCLUDERS,
};
const sCullingSource occ_pro02[] = {
    {{-28.9f, 0, 1}, {0, 1.570796f, 0}, {1, 3, 1}},
    END_OCCLUDERS,
};
const sCullingSource occ_kou01[] = {
    {{10.2f, -1.6f, -2.6f}, {0, -0.6632251f, 0}, {5.6f, 4.3f, 1}},
    END_OCCLUDERS,
};

// Parts drawn last, each list ended by -1 when shorter than 12.
#define LAST(name, ...) const s32 name[] = {__VA_ARGS__, -1}
// The numbers are entry indices in the map's own model, passed on in the order written. The macro
// adds the -1, so a list is written without it.
LAST(last_vok03, 118, 119, 114);
LAST(last_vok04, 124, 123);
LAST(last_vok07, 102, 105);
LAST(last_vok10, 172);
LAST(last_vok12, 164, 165, 163, 162, 167, 138, 147);
LAST(last_vok12b, 163, 87);
LAST(last_kou01, 214, 215, 216);
LAST(last_els10, 93);
LAST(last_els09, 117);
LAST(last_els02, 57, 58, 84, 85);
LAST(last_els02b, 56, 57, 59, 60);
LAST(last_els03, 102, 105);
LAST(last_els04, 70, 71, 74, 75);
LAST(last_els04b, 75, 74, 70, 71);
LAST(last_els01, 63);
LAST(last_vok24, 59);
// Entry 0 is a real part, which is why the end mark is negative and the reading loop tests for >=
// 0.
LAST(last_kou04, 0);
LAST(last_kou05, 61);
LAST(last_dyu16, 32, 30, 62);
LAST(last_dyu15, 156, 157, 155, 158, 136);
LAST(last_dyu13, 22);
LAST(last_dyu12, 18, 195, 196, 74, 75, 66, 65);
LAST(last_dyu10, 98, 78, 17, 325, 67, 66);
LAST(last_dyu07, 58, 59, 62, 63, 68, 69, 66, 67, 26);
LAST(last_dyu04, 274, 273, 272, 255, 252);
LAST(last_kuk02, 113, 114, 115, 116, 117, 118, 119, 93);
LAST(last_kuk11, 158, 21);
LAST(last_kuk12, 70);
LAST(last_kuk16, 90);
LAST(last_gnu06, 236);
LAST(last_gnu05, 36, 37, 42, 43, 44, 45, 46, 47, 55, 56);
LAST(last_gnu04, 32, 34, 26, 31, 33, 48);
// Twelve entries fill a list completely, so reading stops at the count and not at the -1. A
// thirteenth would be left out without notice.
LAST(last_gnu03, 32, 33, 51, 52, 53, 54, 155, 61, 60, 63, 116, 129);
LAST(last_gnu02, 26, 24, 25, 22, 21, 20, 19);
LAST(last_gnu01, 50, 49, 48, 47);
LAST(last_vok13b, 104, 113, 122, 91, 127, 136);
// The same six parts as `last_vok13b` in reverse. Order is part of the data, so the two lists
// cannot be merged.
LAST(last_vok13, 136, 127, 91, 122, 113, 104);
LAST(last_gnk02, 33, 34);
LAST(last_gnk21, 80, 81, 64, 65, 79, 78, 77, 76);
LAST(last_gnk20, 90, 103, 104, 49, 88, 81);
LAST(last_gnk18, 26, 30, 29, 43, 35, 28, 27);
LAST(last_gnk15, 76, 67, 68, 66, 65, 69, 61, 56);
LAST(last_gnk14, 36, 33, 32, 35, 34, 65, 68, 26, 27, 30);
LAST(last_gnk13, 83, 84, 85);
LAST(last_gnk12, 70);
LAST(last_gnk11, 79);
LAST(last_gnk10, 80, 81, 82, 83, 51, 96, 97, 95);
LAST(last_gnk09, 24, 23, 22);
LAST(last_gnk04, 19);
LAST(last_uta17, 36, 34);
LAST(last_uta13, 115, 116, 61, 111, 84, 85, 113, 112, 17);
LAST(last_uta08, 57);
LAST(last_uta07, 63);
LAST(last_uta06, 57);
LAST(last_uta05, 57);
LAST(last_uta04, 60);
LAST(last_uta03, 57);
LAST(last_kas20, 101, 44);
LAST(last_kas19, 103, 100, 104, 101, 102, 99, 106, 17, 112, 113);
LAST(last_kas18, 38, 37, 29, 30, 35, 34, 33, 31);
LAST(last_kas13, 38);
LAST(last_kas12, 71);
LAST(last_kas04, 125, 123, 120, 122, 121, 134, 132);
LAST(last_kas31, 48);
LAST(last_utk04, 54);
LAST(last_utk05, 23);
#undef LAST

// The corners of an occluder before placement.
const ZglVector cullingCornerUpperLeftVector = {-1.0f, 1.0f, 0.0f, 1.0f};
// The corners are one unit from the centre, so scaling by a half-size gives the real ones: 18.9 by
// 11.6 puts this corner at (18.9, 11.6). With w at 1, a matrix's translation moves them too.
const ZglVector cullingCornerUpperRightVector = {1.0f, 1.0f, 0.0f, 1.0f};
const ZglVector cullingCornerLowerRightVector = {1.0f, -1.0f, 0.0f, 1.0f};
const ZglVector cullingCornerLowerLeftVector = {-1.0f, -1.0f, 0.0f, 1.0f};

// The preparation zglCullingCheck last made: occluders depend only on the
// camera's view matrix, so an unchanged one need not be prepared again.
struct Prepared {
  const sCamera *camera;
  // A copy, not a pointer: the camera's matrix can change in place while its address stays the
  // same.
  ZglMatrix view;
  u32 generation;  // of the occluder set it was made for
  bool valid;
};
// Static storage starts zeroed, so `valid` is false and the first check always prepares.
Prepared prepared;

// A missing camera counts as testing switched off, so the checks return 0 before they would read
// its matrix.
bool testing_off(const sCamera *camera) { return occluder::testing_off() || !camera; }

}  // namespace

namespace culling {

// The order runs round the rectangle, so neighbours in the array share an edge. Both ways of
// making a set are given this same array.
const ZglVector *const corner_vectors[4] = {&cullingCornerUpperLeftVector, &cullingCornerUpperRightVector,
                                            &cullingCornerLowerRightVector, &cullingCornerLowerLeftVector};

// Either list may be null where a map has none. The null name closes the table and takes the extra
// element in its size. A new row needs `CULLING_MAP_ROWS` raised with it, or the initialiser no
// longer fits; raising it alone leaves zeroed rows, whose names are also null.
const sCullingMapRow s_aCullingMap[CULLING_MAP_ROWS + 1] = {
    {"MC_VOK03", occ_vok03, last_vok03, 0},   {"mc_vok04", occ_vok04, last_vok04, 0},
    {"MC_VOK07", occ_vok07, last_vok07, 0},   {"MC_VOK10", occ_vok10, last_vok10, 0},
    {"MC_VOK11", occ_vok11, nullptr, 0},      {"mc_vok12", occ_vok12, last_vok12, 0},
    {"MC_VOK12b", occ_vok12, last_vok12b, 0}, {"MC_PRO02", occ_pro02, nullptr, 0},
    {"MC_DYU01", occ_vok11, nullptr, 0},      {"MC_KOU01", occ_kou01, last_kou01, 0},
    {"MC_ELS10", nullptr, last_els10, 0},     {"MC_ELS09", nullptr, last_els09, 0},
    {"mc_els02", nullptr, last_els02, 0},     {"MC_ELS02B", nullptr, last_els02b, 0},
    {"MC_ELS03", nullptr, last_els03, 0},     {"MC_ELS04", nullptr, last_els04, 0},
    {"MC_ELS04B", nullptr, last_els04b, 0},   {"MC_ELS01", nullptr, last_els01, 0},
    {"MC_VOK24", nullptr, last_vok24, 0},     {"MC_KOU04", nullptr, last_kou04, 0},
    {"MC_KOU05", nullptr, last_kou05, 0},     {"MC_DYU16", nullptr, last_dyu16, 0},
    {"MC_DYU15", nullptr, last_dyu15, 0},     {"MC_DYU13", nullptr, last_dyu13, 0},
    {"MC_DYU12", nullptr, last_dyu12, 0},     {"MC_DYU10", nullptr, last_dyu10, 0},
    {"MC_DYU07", nullptr, last_dyu07, 0},     {"Mc_dyu04", nullptr, last_dyu04, 0},
    {"MC_KUK02", nullptr, last_kuk02, 0},     {"MC_KUK11", nullptr, last_kuk11, 0},
    {"MC_KUK12", nullptr, last_kuk12, 0},     {"MC_KUK16", nullptr, last_kuk16, 0},
    {"MC_GNU06", nullptr, last_gnu06, 0},     {"MC_GNU05", nullptr, last_gnu05, 0},
    {"MC_GNU04", nullptr, last_gnu04, 0},     {"MC_GNU03", nullptr, last_gnu03, 0},
    {"MC_GNU02", nullptr, last_gnu02, 0},     {"MC_GNU01", nullptr, last_gnu01, 0},
    {"MC_VOK13B", nullptr, last_vok13b, 0},   {"MC_VOK13", nullptr, last_vok13, 0},
    {"MC_GNK02", nullptr, last_gnk02, 0},     {"MC_GNK21", nullptr, last_gnk21, 0},
    {"MC_GNK20", nullptr, last_gnk20, 0},     {"MC_GNK18", nullptr, last_gnk18, 0},
    {"MC_GNK15", nullptr, last_gnk15, 0},     {"MC_GNK14", nullptr, last_gnk14, 0},
    {"MC_GNK13", nullptr, last_gnk13, 0},     {"MC_GNK12", nullptr, last_gnk12, 0},
    {"MC_GNK11", nullptr, last_gnk11, 0},     {"MC_GNK10", nullptr, last_gnk10, 0},
    {"MC_GNK09", nullptr, last_gnk09, 0},     {"MC_GNK04", nullptr, last_gnk04, 0},
    {"MC_UTA17", nullptr, last_uta17, 0},     {"MC_UTA13", nullptr, last_uta13, 0},
    {"MC_UTA08", nullptr, last_uta08, 0},     {"MC_UTA07", nullptr, last_uta07, 0},
    {"MC_UTA06", nullptr, last_uta06, 0},     {"MC_UTA05", nullptr, last_uta05, 0},
    {"MC_UTA04", nullptr, last_uta04, 0},     {"MC_UTA03", nullptr, last_uta03, 0},
    {"MC_KAS20", nullptr, last_kas20, 0},     {"MC_KAS19", nullptr, last_kas19, 0},
    {"MC_KAS18", nullptr, last_kas18, 0},     {"MC_KAS13", nullptr, last_kas13, 0},
    {"MC_KAS12", nullptr, last_kas12, 0},     {"MC_KAS04", nullptr, last_kas04, 0},
    {"MC_KAS31", nullptr, last_kas31, 0},     {"MC_UTK04", nullptr, last_utk04, 0},
    {"MC_UTK05", nullptr, last_utk05, 0},     {nullptr, nullptr, nullptr, 0},
};

}  // namespace culling

extern "C" {

void zglCullingMapInit(void) { occluder::reset(); }

// `nmlModelLexDataCheck` gives zero for usable data, hence the negation. The name is read from the
// model only in that case; otherwise a null name goes to the selection.
void zglCullingMapSet(const LexModel *map) {
  // The text from byte 16 must be shorter than 32; the name is taken from byte 17.
  const bool usable = !nmlModelLexDataCheck(map);
  occluder::select_map(usable ? map->name : nullptr, LEX_NAME_BYTES, 1, culling::s_aCullingMap, map,
                       culling::corner_vectors);
}

// Takes only the corner vectors, so neither the map table nor a model plays a part in this set.
void zglCullingMapCreate(void) { occluder::create_default(culling::corner_vectors); }

int zglCullingMapDisp(void) { return 0; }
void zglCullingMapDebug(void) {}

// Cheap to call for many spheres in a row: with the same camera, view and occluder set, only the
// first call prepares and the others go straight to the test.
int zglCullingCheck(const sCamera *camera, const ZglVector *sphere) {
  if (testing_off(camera)) return 0;
  Prepared &p = prepared;
  // A changed occluder set is noticed only through this number. Code that replaces the set has to
  // change it too, or spheres would be tested against the old preparation.
  const u32 generation = culling::s_inCulling.generation;
  // The matrix is compared byte by byte, and last because it costs the most. A 0 that became -0
  // counts as a change, which costs a needless preparation but never keeps an outdated one.
  if (!p.valid || p.camera != camera || p.generation != generation ||
      memcmp(&p.view, &camera->view_matrix, sizeof p.view) != 0) {
    occluder::prepare_all(camera->view_matrix);
    p = {camera, camera->view_matrix, generation, true};
  }
  return occluder::test_prepared(camera->view_matrix, *sphere);
}

// Prepares without comparing anything first, even while testing is off. It also records the
// result, so a later `zglCullingCheck` with the same camera and view does not repeat the work.
void zglCullingCheckSeparateInit(const sCamera *camera) {
  if (!camera) return;
  occluder::prepare_all(camera->view_matrix);
  prepared = {camera, camera->view_matrix, culling::s_inCulling.generation, true};
}

// Does not look at whether the preparation fits this camera. `zglCullingCheckSeparateInit` must
// have run for it since its view last changed, with no other camera prepared in between.
int zglCullingCheckSeparate(const sCamera *camera, const ZglVector *sphere) {
  if (testing_off(camera)) return 0;
  return occluder::test_prepared(camera->view_matrix, *sphere);
}

void zglCullingMapLastCheck(void) {
  const sCulling &c = culling::s_inCulling;
  if (!c.last) return;
  // The count is tested before the entry is read, so a full list is never read past its twelfth
  // entry.
  for (int i = 0; i < CULLING_LAST && c.last[i] >= 0; ++i)
    nmlModelSetMapLastEntry((const LexModel *)c.model, c.last[i]);
}

}  // extern "C"
