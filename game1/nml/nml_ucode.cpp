// The seven VU1 programs as the packet builder uses them: which one a block
// needs, its upload by reference, and the entry each pass variant starts at.
#include <cmath>
#include <cstring>

#include "game1/nml/nml_internal.h"
#include "game1/nml/nml_microcode.h"
#include "game1/nml/nml_packet.h"
#include "platform/console/log.h"

namespace {

// Entry addresses in bytes; MSCAL takes them divided by 8. A 0 is a variant
// the program does not have.
const u16 s_aUcodeEnvAdr[12] = {0x5B0, 0x8E0, 0xD60, 0x1228, 0x1790, 0x1A88, 0x1EC0, 0x2338, 0x2850, 0x2BE8, 0x3058, 0x3510};
const u16 s_aUcodeEnvFaceAdr[12] = {0x870,  0xCF0,  0x11B8, 0x1720, 0x1A18, 0x1E50,
                                    0x22C8, 0x27E0, 0x2B78, 0x2FE8, 0x34A0, 0x39F8};
const u16 s_aUcodeEnvBackAdr[12] = {0x8A8,  0xD28,  0x11F0, 0x1758, 0x1A50, 0x1E88,
                                    0x2300, 0x2818, 0x2BB0, 0x3020, 0x34D8, 0x3A30};
const u16 s_aUcodeEnvZbufAdr[12] = {0x5B0,  0x5B0,  0x5B0,  0x5B0,  0x1790, 0x1790,
                                    0x1790, 0x1790, 0x2850, 0x2850, 0x2850, 0x2850};
// Six values are given; the other six entries are zero, which start_row takes as nothing to start.
// The shorter tables below work the same way.
const u16 s_aUcodeAdr[12] = {0xBD8, 0xDE0, 0x1418, 0x16F8, 0x1B08, 0x1F60};
const u16 s_aUcodeFaceAdr[12] = {0xF90, 0x11E0, 0x1648, 0x1A58, 0x1EB0, 0x23A8};
const u16 s_aUcodeBackAdr[12] = {0x12D8, 0x1320, 0x16A0, 0x16A0, 0x16A0, 0x16A0};
const u16 s_aUcodeZbufAdr[12] = {0xBD8, 0xDE0, 0x1418, 0x1418, 0x1418, 0x1418};
const u16 s_aUcodeProAdr[12] = {0x8A8, 0xBB8, 0xE78, 0x11E8, 0x1498, 0x1838};
const u16 s_aUcodeProFaceAdr[12] = {0x8A8, 0xBB8, 0xE78, 0x11E8, 0x1498, 0x1838};
const u16 s_aUcodeAddEnvAdr[12] = {0x6F8,  0xA48,  0xEE8,  0x13D0, 0x1958, 0x1C70,
                                   0x20C8, 0x2560, 0x2A98, 0x2E50, 0x32E0, 0x37B8};
const u16 s_aUcodeAddEnvFaceAdr[12] = {0x9D8,  0xE78,  0x1360, 0x18E8, 0x1C00, 0x2058,
                                       0x24F0, 0x2A28, 0x2DE0, 0x3270, 0x3748, 0x3CC0};
const u16 s_aUcodeAddEnvBackAdr[12] = {0xA10,  0xEB0,  0x1398, 0x1920, 0x1C38, 0x2090,
                                       0x2528, 0x2A60, 0x2E18, 0x32A8, 0x3780, 0x3CF8};
const u16 s_aUcodeAddEnvZbufAdr[12] = {0x6F8,  0x6F8,  0x6F8,  0x6F8,  0x1958, 0x1958,
                                       0x1958, 0x1958, 0x2A98, 0x2A98, 0x2A98, 0x2A98};
const u16 s_aUcodeAddAdr[12] = {0xCA0, 0x1170, 0x13B8, 0x1718, 0x1AE0};
const u16 s_aUcodeAddFaceAdr[12] = {0xEE0, 0x1F48, 0x2070, 0x2198, 0x2438};
const u16 s_aUcodeAddBackAdr[12] = {0x1128, 0x2620, 0x2620, 0x2620, 0x2620};
// Index 1 is what entry_index gives a mapped, unskinned part under program 6; its 0 means that
// such a part is not drawn in this pass.
const u16 s_aUcodeTexEnvAdr[12] = {0xD68, 0, 0x6F0, 0x8B0, 0xAB8};
const u16 s_aUcodeDropAdr[12] = {0xC80, 0, 0x6F0, 0x8F8, 0xA98};
// Fills the table slots of programs that have no entry for a row, so that every lookup has an
// array to read.
const u16 s_aUcodeNoneAdr[12] = {};

constexpr int ROWS = 6;
// Rows: 0 depth pre-pass, 1 front faces, 2 back faces, 3 normal, 4 and 5 the
// second and first halves of a transparent draw. Columns: programs 1-7.
const u16 *const s_aUcodeTbl[ROWS][NML_PROGRAMS] = {
    {s_aUcodeEnvZbufAdr, s_aUcodeZbufAdr, s_aUcodeNoneAdr, s_aUcodeAddEnvZbufAdr, s_aUcodeNoneAdr, s_aUcodeNoneAdr,
     s_aUcodeNoneAdr},
    {s_aUcodeEnvFaceAdr, s_aUcodeFaceAdr, s_aUcodeProFaceAdr, s_aUcodeAddEnvFaceAdr, s_aUcodeAddFaceAdr,
     s_aUcodeTexEnvAdr, s_aUcodeDropAdr},
    {s_aUcodeEnvBackAdr, s_aUcodeBackAdr, s_aUcodeNoneAdr, s_aUcodeAddEnvBackAdr, s_aUcodeAddBackAdr,
     s_aUcodeTexEnvAdr, s_aUcodeDropAdr},
    {s_aUcodeEnvAdr, s_aUcodeAdr, s_aUcodeProAdr, s_aUcodeAddEnvAdr, s_aUcodeAddAdr, s_aUcodeTexEnvAdr,
     s_aUcodeDropAdr},
    {s_aUcodeEnvAdr, s_aUcodeFaceAdr, s_aUcodeProFaceAdr, s_aUcodeAddEnvAdr, s_aUcodeAddFaceAdr, s_aUcodeTexEnvAdr,
     s_aUcodeDropAdr},
    {s_aUcodeNoneAdr, s_aUcodeBackAdr, s_aUcodeNoneAdr, s_aUcodeNoneAdr, s_aUcodeAddBackAdr, s_aUcodeTexEnvAdr,
     s_aUcodeDropAdr},
};

// bad_size_told uses bit 1 << type, so each program's bad size record is logged once rather than
// at every upload attempt.
struct UcodeState {
  u32 bad_size_told;  // bit per program
  bool normals_built;
  ZglVector normals[NML_NORMALS];
};
UcodeState s;

constexpr u32 VIF_FLUSH = vif_code(VIF_CMD_FLUSH);

// The pole, seven rings of 16 directions from +z towards +x, the other pole;
// x and z to three decimals.
void build_normals() {
  // One pole, 7 x 16 ring directions and the other pole make 114 entries, so NML_NORMALS must be
  // at least that.
  static const double ring_y[7] = {-0.866, -0.707, -0.5, 0.0, 0.5, 0.707, 0.866};
  ZglVector *n = s.normals;
  *n++ = {0.0f, -1.0f, 0.0f, 1.0f};
  for (double y : ring_y) {
    const double r = std::sqrt(1.0 - y * y);
    for (int k = 0; k < 16; ++k) {
      // The ring's radius keeps each vector at about unit length. On the y 0.5 ring the radius is
      // 0.866, so k 4 (90 degrees) gives x 0.866 and z 0.
      const double a = 22.5 * k * M_PI / 180.0;
      *n++ = {(f32)(std::round(r * std::sin(a) * 1000.0) / 1000.0), (f32)y,
              (f32)(std::round(r * std::cos(a) * 1000.0) / 1000.0), 1.0f};
    }
  }
  *n = {0.0f, 1.0f, 0.0f, 1.0f};
  s.normals_built = true;
}

// size[0] counts quadwords and bytes counts bytes: a 1600 byte packet accepts sizes 1 to 100, and
// 0 is refused. The type indexes the table unchecked, so it must be 1-7.
bool usable(s32 type) {
  const NmlProgramPacket &pr = nml_program_packets[type - 1];
  return pr.size[0] && pr.size[0] <= pr.bytes / 16;
}

// The program packet by reference; its size record (disc data) must fit
// the packet. False when it does not: nothing is resident then.
bool send_program(s32 type) {
  const NmlProgramPacket &pr = nml_program_packets[type - 1];
  if (!usable(type)) {
    if (!(s.bad_size_told & 1u << type)) {
      s.bad_size_told |= 1u << type;
      pc_log("nml: VU1 program %d's size record says %u quadwords (its packet holds %u): not sent", type, pr.size[0],
             pr.bytes / 16);
    }
    return false;
  }
  return nml_ref(pr.packet, pr.size[0]);
}

// The order of the tests is the priority: a layout with both the projection and the drop pass
// flags gets program 3. The part itself matters only once none of the three special passes
// applies.
s32 program_for(const LexPart *part, const NmlLayout *l) {
  const u32 f = l->flags;
  if (f & NML_F_TEXMAP_PASS) return 6;
  if (f & NML_F_PROJECTION) return 3;
  if (f & NML_F_DROP_PASS) return 7;
  if (f & (NML_F_GLOBAL_POINT | NML_F_POINT_LIGHT)) {
    if (part->flags & LEX_PART_SKINNED) return 4;
    const u32 m = part->material_flags;
    // Under point lighting an unskinned part stays on program 2 only if it has a map and lacks the
    // point light flag; otherwise it takes program 5.
    return (m & LEX_MAT_MAP) && !(m & LEX_MAT_POINT_LIGHT) ? 2 : 5;
  }
  return (part->flags & LEX_PART_SKINNED) ? 1 : 2;
}

// The index into the resident program's address table.
u32 entry_index(s32 type, const LexPart *part, const NmlLayout *l) {
  const u32 p = part->flags, m = part->material_flags, r = l->render_level;
  // Eye parts override the render level: its switches for reflection and specular do not apply to
  // them.
  const bool e = nml_is_eye(part, l);
  const bool refl = (m & LEX_MAT_REFLECTION) && (!(r & NML_RL_NO_REFLECTION) || e);
  const bool specular = (m & LEX_MAT_SPECULAR) && (!(r & NML_RL_SPECULAR_OFF) || e);
  const bool first_specular = (m & LEX_MAT_SPECULAR_B) || ((r & NML_RL_SPECULAR_A) && !e);
  const bool skinned = p & LEX_PART_SKINNED;
  const bool map = m & LEX_MAT_MAP;
  // LEX_PART_SKIN_A wins when both skin flags are set.
  const u32 variant = (p & LEX_PART_SKIN_A) ? 1 : (p & LEX_PART_SKIN_B) ? 2 : 0;
  // Each skin variant owns four consecutive entries: plain, two kinds of specular, then
  // reflection. Variant 2 with reflection gives 8 + 3 = 11, the last entry of the twelve-entry
  // tables. Reflection wins over specular.
  auto shine = [&](u32 base) { return refl ? base + 3 : specular ? base + (first_specular ? 1 : 2) : base; };
  switch (type) {
    case 1:
    case 4:
      return shine(4 * variant);
    case 2:
      // Program 2 uses 0 and 1 for mapped parts, 2 for plain, 3 and 4 for specular and 5 for
      // reflection, so a map hides any shine.
      if (map) return (p & LEX_PART_SHAPE) ? 1 : 0;
      if (refl) return 5;
      if (specular) return first_specular ? 3 : 4;
      return 2;
    case 3: {
      if (map) {
        // The second projection, when there is one, decides alone; the first is not looked at
        // then.
        const NmlProReal *q = l->projection2 ? l->projection2 : l->projection;
        return q && q->in_use ? 4 : 3;
      }
      return skinned ? variant : 5;
    }
    case 5:
      if (map) return 0;
      if (refl) return 4;
      if (m & LEX_MAT_SPECULAR) {
        // The bool counts as 1, so 3 drops to 2 when the render level asks for the first kind of
        // specular and the part is no eye.
        if (!(r & NML_RL_SPECULAR_OFF) || e) return (m & LEX_MAT_SPECULAR_B) ? 2 : 3 - ((r & NML_RL_SPECULAR_A) && !e);
        return 1;
      }
      return 1;
    case 6:
      // Program 6 tests skinning before the map and program 7 the reverse: a part with both gets
      // variant + 2 here and 1 there.
      if (skinned) return variant + 2;
      return map ? 1 : 0;
    default:  // 7
      if (map) return 1;
      if (skinned) return variant + 2;
      return 0;
  }
}

void start_row(s32 row, const LexPart *part, const NmlLayout *l) {
  const u32 addr = nml_entry_address(row, part, l);
  // Without an entry neither the start code nor the vertex data goes into the packet.
  if (!addr) return;
  // The address is in bytes and the code takes units of 8: 0xBD8 is sent as 0x17B.
  nml_code(vif_code(VIF_CMD_MSCAL, 0, addr / 8));
  nmlPacketAddTransData(part);
}

}  // namespace

u32 nml_entry_address(s32 row, const LexPart *part, const NmlLayout *layout) {
  // The resident program picks the column, so the part's program must have been made resident
  // first. After a failed upload the type is -1 and the result 0, which leaves the part undrawn.
  const s32 type = nml::s_nProgType;
  if (row < 0 || row >= ROWS || type < 1 || type > (s32)NML_PROGRAMS) return 0;
  return s_aUcodeTbl[row][type - 1][entry_index(type, part, layout)];
}

// Reads the table for a given program and index, whichever program is resident; arguments out of
// range give 0.
u32 nml_ucode_address(s32 row, s32 type, s32 index) {
  if (row < 0 || row >= ROWS || type < 1 || type > (s32)NML_PROGRAMS || index < 0 || index >= NML_UCODE_INDEXES) return 0;
  return s_aUcodeTbl[row][type - 1][index];
}

const ZglVector *nml_normal_table(void) {
  // Built on first use and kept; later calls return the same array.
  if (!s.normals_built) build_normals();
  return s.normals;
}

bool nml_name_has(const char *field, u32 field_bytes, const char *what) {
  // The name may fill its whole field with no terminator, so the search is bounded by the field's
  // size. It is case-sensitive.
  const size_t n = strnlen(field, field_bytes);
  return memmem(field, n, what, strlen(what)) != nullptr;
}

bool nml_is_eye(const LexPart *part, const NmlLayout *layout) {
  // The name counts only on a layout with the face flag; a part called "eye" elsewhere is an
  // ordinary part.
  return (layout->flags & NML_F_FACE) &&
         (nml_name_has(part->name, LEX_NAME_FIELD, "lenz") || nml_name_has(part->name, LEX_NAME_FIELD, "eye"));
}

void nml_program_resident(s32 type) {
  // Uploads happen only on a change of program, so consecutive parts with the same program share
  // one upload.
  if (nml::s_nProgType == type) return;
  if (!send_program(type)) {
    // Nothing counts as resident now, so the next request for any program tries to send it again.
    nml::s_nProgType = -1;
    return;
  }
  nml::s_nProgType = type;
  // Programs 3 and 5 also get the normal table, sent again at each switch to one of them.
  if (type == 3 || type == 5) nml_upload(NML_VU1_NORMALS, nml_normal_table(), NML_NORMALS);
}

bool nml_program_usable(s32 type) { return type >= 1 && type <= (s32)NML_PROGRAMS && usable(type); }

extern "C" {

void nmlPacketAddTransMicrocode(const LexPart *part, const NmlLayout *layout) {
  nml_program_resident(program_for(part, layout));
}

void nmlPacketAddTransData(const LexPart *part) {
  // The offset counts from the start of the part, and the length is turned into whole quadwords.
  // The flush below is added even for a part with no vertices.
  if (part->vertex_bytes > 0) nml_ref((const u8 *)part + part->vertex_offset, (u32)part->vertex_bytes / 16);
  nml_code(VIF_FLUSH);
}

void nmlPacketAddExecProg(const LexPart *part, const NmlLayout *layout, s32 alpha, s32 prepass) {
  const u32 p = part->flags, f = layout->flags;
  // Row 3, one normal pass, unless a test below chooses otherwise; -1 means no second pass. The
  // first match wins, so the depth pre-pass ignores the part's face flags.
  s32 rows[2] = {3, -1};
  if (prepass) {
    rows[0] = 0;
  } else if ((p & LEX_PART_FRONT) || (f & NML_F_STATUS_256)) {
    rows[0] = 1;
  } else if ((p & LEX_PART_BACK) || (f & NML_F_STATUS_512)) {
    rows[0] = 2;
  } else if (p & LEX_PART_DOUBLE) {
    // Back faces go first so that the front faces are drawn over them.
    rows[0] = 2;
    rows[1] = 1;
  } else if (alpha && !(p & LEX_PART_ONE_PASS) && !(f & NML_F_ZWRITE) && !(layout->render_level & NML_RL_ONE_PASS)) {
    // Programs 1, 3 and 4 have no entries in row 5, so for them only row 4 draws.
    rows[0] = 5;  // back faces before front faces
    rows[1] = 4;
  }
  start_row(rows[0], part, layout);
  if (rows[1] >= 0) {
    // start_row adds nothing when its entry is 0, so this flush keeps the two passes apart on its
    // own.
    nml_code(VIF_FLUSH);
    start_row(rows[1], part, layout);
  }
}

}  // extern "C"

// Sends program 2 whatever is resident: the flush's first upload.
void nml_program_reset(void) {
  // -1 matches no program, which defeats the already-resident test and forces the upload.
  nml::s_nProgType = -1;
  nml_program_resident(2);
}

void nml_ucode_reset_for_tests(void) { s.bad_size_told = 0; }
