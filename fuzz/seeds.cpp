// Writes each fuzz target's seed corpus from the tests' own fixtures:
//   zorv_fuzz_seeds OUTDIR   ->  OUTDIR/<target>/<seed>
// Built and run with the tests (the regression run of each target replays
// these), and by scripts/fuzz.sh before fuzzing.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/memory.h"
#include "platform/gs/gif.h"
#include "platform/gs/gif_queue.h"
#include "platform/gs/gif_record.h"
#include "platform/gs/gs.h"
#include "platform/gs/gs_mem.h"
#include "platform/gs/gs_record_internal.h"
#include "platform/gs/gs_regs.h"
#include "platform/gs/soft/soft.h"
#include "platform/device/vif1.h"
#include "platform/io/autosave.h"
#include "platform/theatre/theatre_internal.h"
#include "support/adx_file.h"
#include "support/anim_data.h"
#include "support/archive.h"
#include "support/arx_encoder.h"
#include "support/class_pack.h"
#include "support/collision_data.h"
#include "support/dds.h"
#include "support/font_file.h"
#include "support/game2_collision.h"
#include "support/game2_files.h"
#include "support/game2_save.h"
#include "support/game2_title_files.h"
#include "support/jpeg_fixture.h"
#include "support/lex_model.h"
#include "support/script_rig.h"
#include "support/seds_effect.h"
#include "support/smdm_sequence.h"
#include "support/swdm_bank.h"
#include "support/theatre_fixture.h"
#include "support/tsd_rig.h"
#include "support/gif_packet.h"
#include "support/game_disc.h"
#include "support/iso.h"
#include "support/irx_module.h"
#include "support/korg_module.h"
#include "support/light_pack.h"
#include "support/sb_asm.h"
#include "support/game2_motion.h"
#include "support/game2_scene_files.h"
#include "support/motion_files.h"
#include "support/pxy_model.h"
#include "support/r3k_asm.h"
#include "support/txd_table.h"
#include "support/uwamono_tables.h"
#include "platform/console/gif_tag.h"

namespace {

std::string out_dir;
int failures;

void put(const char *target, const char *name, const std::string &bytes) {
  const std::string dir = out_dir + "/" + target;
  mkdir(dir.c_str(), 0755);
  std::ofstream o(dir + "/" + name, std::ios::binary);
  o.write(bytes.data(), (std::streamsize)bytes.size());
  if (!o) {
    fprintf(stderr, "zorv_fuzz_seeds: cannot write %s/%s\n", dir.c_str(), name);
    ++failures;
  }
}

std::string file_bytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void iso_seeds() {
  const std::vector<zt::IsoFile> files = {{"SYSTEM.CNF", "BOOT2 = cdrom0:\\SLUS_971.03;1\r\nVER = 1.00\r\n", ""},
                                          {"IOP/SIO2MAN.IRX", zt::pattern(3000, 1), ""},
                                          {"DATA/FILE.BIN", zt::pattern(5000, 2), ""},
                                          {"ZORVANEL.00", zt::pattern(2048, 3), ""}};
  const std::string one = zt::iso_image(files);
  if (!one.empty()) put("iso", "single_layer.iso", file_bytes(one));
  zt::DualLayerImage dual = zt::dual_layer_image(files, {{"ZORVANEL.00", zt::pattern(4096, 4), ""}});
  if (!dual.path.empty()) put("iso", "dual_layer.iso", file_bytes(dual.path));
  if (one.empty() || dual.path.empty()) ++failures;
}

// A recording made by the recorder itself: a few frames of packets, without
// the GS memory (the fuzz target lays that in).
void gif_seeds() {
  gif_threaded = 0;
  gs_set_workers_for_tests(0);
  gs_soft_init();
  gs_regs_reset();
  gs_record_reset();
  const std::string path = out_dir + "/recording.tmp";
  gs_record_start(path.c_str(), 3);
  gs_record_frame(1);
  zt::GifPacket p;
  p.tag(1, false, zt::GIF_PACKED, 1, 0xE)
      .add(zt::ad(GS_REG_FRAME_1, 0x000A0000))
      .tag(3, true, zt::GIF_PACKED, 2, 0x41, true, 3)  // RGBAQ, XYZF2; a triangle
      .add({0x80402010, 0x3F800000})
      .add(zt::packed_xyzf2(0x8000, 0x8000, 0, 0, false))
      .add({0x80402010, 0x3F800000})
      .add(zt::packed_xyzf2(0x8800, 0x8000, 0, 0, false))
      .add({0x80402010, 0x3F800000})
      .add(zt::packed_xyzf2(0x8000, 0x8800, 0, 0, false));
  for (u32 f = 2; f <= 4; ++f) {
    gif_transfer_now(1, p.q.data(), (u32)p.q.size());
    gs_record_frame(f);
  }
  gs_record_reset();
  std::string rec = file_bytes(path);
  remove(path.c_str());
  if (rec.size() < 12 + GS_MEM_BYTES) {
    fprintf(stderr, "zorv_fuzz_seeds: the recording holds %zu bytes\n", rec.size());
    ++failures;
    return;
  }
  put("gif_replay", "three_frames.rec", rec.substr(0, 12) + rec.substr(12 + GS_MEM_BYTES));
}

void pad_seeds() {
  put("autopad", "two_presses", "570:CIRCLE/120,600:START+CROSS");
  put("autopad", "sticks", "0:LSLEFT+UP/2,10:R1+L2+SQUARE+TRIANGLE/0,12:select");
  put("autopad", "bad", "x:CIRCLE,5:,:/,99999999999:START/99999999999");
  put("control", "commands",
      "CIRCLE+R1/2\nshot first\nrecord rec 4\nevent 12\nfight\ngameover\ntrace 5\ntrace\nSTART\n");
  put("control", "refused", "shot ../x\nrecord a/b 3\nrecord x -1\nshot \n\n\nLSUP/99999999999\n");
}

void card_seeds() {
  put("memcard_names", "save_file", std::string("\0BASLUS-00000/BASLUS-00000", 26));
  put("memcard_names", "listing", std::string("\1BASLUS-*", 9));
  put("memcard_names", "climbs", std::string("\0/../x/../../y", 14));
  put("memcard_names", "nested", std::string("\0a/b/./c//d", 11));
  put("mod_options", "taken", std::string("M\2\1\0\1\0\1\0\1", 9));
  put("mod_options", "bad_difficulty", std::string("M\7\1\0\1\0\1\0\1", 9));
  put("mod_options", "short", "M\1");
}

// The tests' VIF1 chains: unpacks of each kind, DIRECT to the GIF, MPG.
void vif_seeds() {
  std::vector<u32> w = {
      0x01000404,                                   // STCYCL 4 4
      0x05000000,                                   // STMOD 0
      0x20000000, 0xFFFF0000,                       // STMASK
      0x30000000, 1, 2, 3, 4,                       // STROW
      0x6C020010, 1, 2, 3, 4, 5, 6, 7, 8,           // UNPACK V4-32, 2 at 16
      0x65040020, 0x00010002, 0x00030004,           // UNPACK S-16 unsigned... (V2-16, 4)
      0x4A010008, 0x000002FF, 0x8000033C,           // MPG 1 instruction at 8
      0x50000002,                                   // DIRECT 2
      0x00008001, 0x10000000, 0x0000000E, 0,        // tag: 1 loop, A+D, EOP
      0x000A0000, 0, 0x4C, 0,                       // FRAME_1
      0x07001234,                                   // MARK
      0x10000000, 0x11000000, 0x13000000,           // FLUSHE, FLUSH, FLUSHA
  };
  std::string s((const char *)w.data(), w.size() * 4);
  put("vif1", "commands", s);
  std::vector<u32> cut = {0x6C040000, 1, 2};  // an UNPACK whose data stop short
  put("vif1", "cut_short", std::string((const char *)cut.data(), cut.size() * 4));
}

// Capacity byte, then the stream: packed text, a pattern, a cut stream.
void arx_seeds() {
  const std::string text = zt::pattern(6000, 9) + std::string(3000, 'a');
  const std::string packed = zt::arx_encode(text);
  put("arx", "packed", std::string(1, '\x20') + packed);
  put("arx", "small_room", std::string(1, '\x01') + packed);
  put("arx", "cut", std::string(1, '\x20') + packed.substr(0, packed.size() / 2));
}

std::string bytes_of(const std::vector<u8> &v) { return std::string(v.begin(), v.end()); }

// Archive files as the disc tests lay them out: plain and packed files,
// folders down and up again.
void archive_seeds() {
  const zt::Archive a = zt::archive({{"font0.tex", zt::pattern(3000, 1)},
                                     zt::arc_packed_file("sound/sed/REGIST.SWD", zt::pattern(4000, 2) + std::string(4000, 'a')),
                                     {"big.bin", zt::pattern(9000, 3)},
                                     {"a/b/x", zt::pattern(100, 4)},
                                     {"c/y", zt::pattern(200, 5)}});
  put("archive", "five_files", a.bytes);
  // The same files with the second game's coded names.
  const zt::Archive coded = zt::archive({{"font0.tex", zt::pattern(3000, 1)},
                                         {"font1.tex", zt::pattern(300, 7)},
                                         {"big.bin", zt::pattern(9000, 3)},
                                         {"a/b/x", zt::pattern(100, 4)},
                                         {"c/y", zt::pattern(200, 5)}},
                                        zt::ArcNames::coded);
  put("archive", "five_files_coded", coded.bytes);
  using zt::arc_file_entry;
  using zt::arc_folder_entry;
  std::string deep(1, '\1');
  for (int i = 0; i < 3; ++i) deep += arc_folder_entry("d" + std::to_string(i), 0);
  deep += arc_file_entry("after", 1, 22) + arc_folder_entry("up", 2) + arc_file_entry("ok", 1, 11, true, 40);
  deep += '\0';
  deep.resize(2048, '\0');
  put("archive", "folders", deep + zt::pattern(4096, 6));
}

// The second game's synthetic disc with its two archives, and a disc whose
// archive's directory claims more sectors than its file has.
void disc_names_seeds() {
  const std::string disc = zt::game_disc_image(zt::game2_disc(1));
  if (!disc.empty()) put("disc_names", "game2_disc1.iso", file_bytes(disc));
  std::string arc(3 * 2048, '\0');
  const std::string entries = zt::arc_folder_entry(std::string("\0SE\0", 4), 0) +
                              zt::arc_file_entry(std::string("\0SE0001.VAG\0", 12), 1, 10) +
                              zt::arc_file_entry("\x41" "2", 2, 10);
  arc[0] = (char)255;
  arc.replace(1, entries.size(), entries);
  const std::string claims = zt::iso_image({{"ZORVANEL.00", arc, ""}, {"KEEP.BIN", zt::pattern(100, 1), ""}});
  if (!claims.empty()) put("disc_names", "claims_255_sectors.iso", file_bytes(claims));
  if (disc.empty() || claims.empty()) ++failures;
}

// ADX files of ffmpeg's encoder, mono and stereo, at 48,000 and 44,100 Hz,
// and headers of our own: loops of versions 3 and 4, a loop past the
// samples, more samples claimed than the file holds.
void adx_seeds() {
  const std::string mono = zt::adx_tone(1, 48000, 0.2), stereo = zt::adx_tone(2, 44100, 0.2);
  if (mono.empty() || stereo.empty()) {
    ++failures;
    return;
  }
  const uint32_t total = zt::adx_total_samples(mono);
  put("adx", "mono_48000.adx", mono);
  put("adx", "stereo_44100.adx", stereo);
  put("adx", "loop_v3.adx",
      zt::adx_reheader(mono, {.version = 3, .header_offset = 44, .loop = true, .loop_start = 100, .loop_end = total}));
  put("adx", "loop_v4.adx",
      zt::adx_reheader(stereo, {.version = 4, .loop = true, .loop_start = 0, .loop_end = 640}));
  put("adx", "loop_past_end.adx", zt::adx_reheader(mono, {.loop = true, .loop_start = 10, .loop_end = total + 1}));
  put("adx", "claims_more.adx", zt::adx_reheader(mono, {.total_samples = total * 8}));
}

// The fixture classes' packs, and a small pack of two classes.
void class_seeds() {
  put("class_pack", "lang", zt::fixture_lang_pack());
  put("class_pack", "classes", zt::fixture_classes_pack());
  std::vector<zt::PackFile> two;
  for (const zt::PackFile &f : zt::class_files(zt::java_fixture_dir("classes")))
    if (f.name == "Recursion.class" || f.name == "Strings.class") two.push_back(f);
  put("class_pack", "two_classes", zt::pdb_pack(two));
  if (two.size() != 2) {
    fprintf(stderr, "zorv_fuzz_seeds: the fixture classes are missing\n");
    ++failures;
  }
}

// A bank, a sequence, a sequence as an effect and an effect file, each
// after its kind byte.
void sound_seeds() {
  put("sound", "rig_bank", std::string(1, '\0') + bytes_of(zt::tsd_rig_bank_file()));
  zt::SwdmBank b;
  b.number = 7;
  for (int w = 0; w < 2; ++w) {
    zt::SwdmWave wave;
    wave.adpcm.assign(16 * 4, (u8)(0x11 * (w + 1)));
    wave.adpcm[1] = 0;
    wave.loop_offset = 16;
    b.waves.push_back(wave);
  }
  zt::SwdmProgram prog;
  prog.zones = {zt::SwdmZone{0, 60, 0, 63}, zt::SwdmZone{1, 72, 64, 127}};
  prog.lfo[0].flags = 1;
  prog.lfo[0].depth = 100;
  prog.lfo[0].period = 10;
  b.programs = {prog, zt::SwdmProgram{}};
  b.programs[1].present = false;
  put("sound", "two_waves", std::string(1, '\0') + bytes_of(zt::swdm_build(b).bytes));
  zt::SmdmSequence seq;
  seq.id = 5;
  seq.bank = zt::TSD_RIG_BANK;
  zt::SmdmEvents e;
  e.cmd(0xAC, {0}).note(100, 0, 0, 24).delta(12).note(90, 1, 4, 48).delta(48).cmd(0xE0, {100}).note(80, -1, 7, 12);
  seq.tracks.push_back(zt::SmdmTrack{0, 0, e.bytes()});
  zt::SmdmEvents e2;
  e2.cmd(0xAC, {0}).note(70, 0, 2, 96).delta(96);
  seq.tracks.push_back(zt::SmdmTrack{1, 0, e2.bytes()});
  const std::string smdm = bytes_of(zt::smdm_build(seq).bytes);
  put("sound", "sequence", std::string(1, '\1') + smdm);
  put("sound", "sequence_effect", std::string(1, '\2') + smdm);
  zt::SedsFile fx;
  fx.id = 3;
  fx.bank = zt::TSD_RIG_BANK;
  zt::SedsEffect one;
  one.tracks = {zt::seds_note_track(0, 40), zt::seds_note_track(5, 20)};
  zt::SedsEffect none;
  none.present = false;
  fx.effects = {one, none, one};
  put("sound", "effects", std::string(1, '\3') + bytes_of(zt::seds_build(fx).bytes));
}

// Models and a texture written by the renderer tests' writers (each after
// its kind byte; offsets in them count from the model).
void model_seeds() {
  constexpr u32 AT = 0x00400000;
  auto model = [&](const char *name, const zt::LexModelDesc &d) {
    const zt::LexLayout l = zt::write_lex(AT, d);
    put("model", name, std::string(1, '\0') + std::string((const char *)(uintptr_t)AT, l.end - AT));
  };
  model("rigid", zt::rigid_model(3));
  model("skinned", zt::skinned_model(3, 2));
  const zt::ZtxImageDesc image{16, 16, 0, std::vector<u32>(16 * 16 / 4, 0xFF)};
  const u32 end = zt::write_ztx(AT, {image, image});
  put("model", "texture", std::string(1, '\1') + std::string((const char *)(uintptr_t)AT, end - AT));
}

// Texture files: the fixtures' (runs of pixels, indexed pictures and their
// palettes) and one without images.
void ztx_seeds() {
  const zt::ZtxImageDesc image{16, 16, 0, std::vector<u32>(16 * 16 / 4, 0xFF)};
  put("ztx", "two_runs", zt::ztx_file({image, image}));
  put("ztx", "empty", zt::ztx_file({}));
  put("ztx", "indexed", zt::ztx_file({zt::ztx_indexed(zt::ZTX_PSMT8, 0xF0000, 0x3C00, 8, 64, 32, std::vector<u8>(64 * 32, 3), true),
                                      zt::ztx_palette(0xF0000, 0x3F80 * 64, std::vector<u32>(256, 0x80FFFFFF))}));
}

// Packs of both versions: constant, keyed and empty curves on joints, an
// empty slot, ranges and names.
void anim_seeds() {
  zt::CurveSet set;
  set.duration = 30;
  set.end = 30;
  set.attrs = {zt::attr_name("skeleton"), zt::attr_play_range(0, 1, 0, 30), zt::attr_loop_range(0, 5, 25)};
  set.stream = zt::CurveStream()
                   .joint(0x8002, 0x020F, 1, 2, 3)
                   .constant(1)
                   .constant(2)
                   .keyed({{0, 0, 0.0f}, {0, 32768, 1.0f, 0.5f, 0.5f}, {0, 65535, 2.0f}})
                   .constant(4)
                   .constant(5)
                   .joint(0, 0)
                   .joint(0x8000, 0x1)
                   .empty()
                   .end_joints()
                   .data();
  for (u16 version : {1, 2}) {
    zt::AnimPack p;
    p.version = version;
    p.data_base = version == 2 ? 0x20 : 0;
    zt::CurveSet v = set;
    v.version = version;
    p.entries = {zt::curve_set(v), {}, zt::curve_set(v)};
    p.attrs = {0x10007, 0x2, 0xABCD0003};
    put("anim", version == 1 ? "pack_v1" : "pack_v2", bytes_of(zt::anim_pack(p)));
  }
}

void hd_seeds() {
  put("hd_index", "names",
      "0123456789abcdef-00001493.dds\nabc-def-r64x32-00000294.dds\nabc-00000000.DDS\nabc-r16x8-00000013.dds\n"
      "d pc-port\nabc-def-r0028000800500010-00000014.dds\nabc-r0028000800500010-00000000.dds\nu\n"
      "d soft-shadow\nabc-def-00000013.dds\nabc-0000C013.dds\nabc-00000013.png\nreadme.txt\n"
      "abc-00000013.dds\n");
  const u32 fcc = 0x4, rgb = 0x40, alpha = 0x1;
  put("dds", "bc1", zt::dds_file(zt::DdsFormat{8, 8, 1, fcc, "DXT1"}, zt::repeat_blocks(zt::bc1_block(0xF800), 8, 8)));
  put("dds", "bc3_mips",
      zt::dds_file(zt::DdsFormat{8, 8, 4, fcc, "DXT5"},
                   zt::repeat_blocks(zt::bc3_block(0x07E0, 0x80), 8, 8) + zt::bc3_block(1, 2) + zt::bc3_block(3, 4) +
                       zt::bc3_block(5, 6)));
  zt::DdsFormat bc7{4, 4, 1, fcc, "DX10"};
  bc7.dxgi = 98;
  put("dds", "bc7", zt::dds_file(bc7, zt::bc7_block(0x7F, 0x7F, 0x7F, 0x7F, 1)));
  put("dds", "argb32",
      zt::dds_file(zt::DdsFormat{2, 2, 1, rgb | alpha, nullptr, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
                   std::string(16, '\x40')));
  put("dds", "rgb24", zt::dds_file(zt::DdsFormat{2, 2, 1, rgb, nullptr, 24, {0xFF0000, 0xFF00, 0xFF, 0}},
                                   std::string(12, '\x20')));
}

// Baseline files of each sampling, with restarts, after the four bytes that
// choose the output (a 32 x 16 buffer, 16-bit pixels, GS memory).
void jpeg_seeds() {
  zt::FlatJpeg j;
  j.width = 32;
  j.height = 16;
  const std::string plain = zt::flat_jpeg(j, [](int m) { return 30 + 20 * m; });
  put("jpeg", "444_buffer", std::string("\x20\x10\x00\x00", 4) + plain);
  put("jpeg", "444_gs", std::string("\x40\x40\x82\x10", 4) + plain);
  j.sampling = 0x21;
  j.restart = 1;
  put("jpeg", "422_restarts", std::string("\x20\x10\x01\x00", 4) + zt::flat_jpeg(j, [](int m) { return 200 - m; }));
  j.sampling = 0x22;
  j.restart = 0;
  j.end_marker = false;
  put("jpeg", "420_no_end", std::string("\x20\x10\x00\x00", 4) + zt::flat_jpeg(j, [](int m) { return 7 * m; }));
}

// Card folders entry by entry ([kind][slot][length][bytes], the kinds of
// card_listing_fuzz.cpp): two good slots, a FIFO and a folder in slot
// files' places, links back to the card and out of it, a slot linked to
// another, a loose file.
void card_listing_seeds() {
  const std::string save = zt::save_record(zt::SaveFields{0x100003e8}).substr(0, 200);
  auto entry = [](int kind, int slot, const std::string &bytes) {
    return std::string{(char)kind, (char)slot, (char)bytes.size()} + bytes;
  };
  put("card_listing", "two_slots", entry(0, 0, save) + entry(0, 1, save));
  put("card_listing", "fifo_and_folder", entry(1, 0, "") + entry(2, 3, "") + entry(0, 1, save));
  put("card_listing", "links_round", entry(3, 47, "") + entry(4, 48, "") + entry(5, 2, "") + entry(0, 3, save));
  put("card_listing", "links_out", entry(6, 5, "outside") + entry(6, 6, "") + entry(7, 0, "notes.txt"));
}

// Save records: a good one (sealed by the target, first byte 1), one with a
// set ether of 0x7fff, one cut short, one unsealed.
void save_record_seeds() {
  const std::string good = zt::save_record(zt::SaveFields{0x100003e8});
  put("save_record", "good", "\1" + good);
  std::string ether = good;
  zt::save_put(&ether, 66564 + 142, 0x7fff, 2);  // orgData, the first block's first set ether
  put("save_record", "ether_7fff", "\1" + ether);
  put("save_record", "short", "\1" + good.substr(0, 5000));
  put("save_record", "unsealed", std::string(1, '\0') + ether);
}

// A sidecar of scene keys, and a save record made in a scene a row resumes.
void theatre_seeds() {
  std::string side(1, '\0');
  for (int i = 0; i < 4; ++i) side += std::string(pc_theatre::key(i)) + (i & 1 ? "\r\n" : "\n");
  put("theatre_saves", "sidecar", side + "not-a-key\n" + std::string(100, 'k'));
  for (int i = 0; i < pc_theatre::SCENES; ++i) {
    const s32 id = pc_theatre::scene(i).resume_scene;
    if (!id) continue;
    std::string rec(PC_SAVE_RECORD_SIZE, '\0');
    memcpy(&rec[66048], &id, 4);
    put("theatre_saves", "save_record", std::string(1, '\1') + rec);
    return;
  }
  fprintf(stderr, "zorv_fuzz_seeds: no scene is resumed from a save\n");
  ++failures;
}

// Collision blocks of each layout kind, the synthetic map's, and one with
// a mesh group list cut short.
void undu_seeds() {
  zt::ColMesh floor;
  floor.attributes = {{{0, 0}}, {{1, 0}}, {{0x4300, 0}}};
  zt::add_flat(floor, -2, -2, 1, 4, 4, 0.0f, 0);
  zt::add_flat(floor, 2, -2, 1, 1, 4, 0.5f, 1);
  zt::add_grid(floor, -2, 2, 1, 5, 1, [](float x, float) { return x / 4; }, 2);
  zt::ColMesh camera;
  zt::add_flat(camera, -2, -2, 2, 3, 3, 0.0f);
  for (int kind = 0; kind <= 2; ++kind) {
    zt::CollisionData d;
    d.kind = kind;
    d.ground = {floor, camera};
    d.camera = {camera};
    d.groups.resize(3);
    d.groups[1].points = {{{0, 0, 0, 0}}, {{1, 0, 1, 0}}};
    if (kind == 2) d.mesh_groups = {{floor}, {}, {camera}, {floor}, {floor}};
    put("undu", ("kind" + std::to_string(kind) + ".id").c_str(), zt::collision_block(d));
  }
  put("undu", "MC_ELS01.id", zt::els01_collision());
  zt::CollisionData d;
  d.ground = {floor};
  d.mesh_groups = {{floor}};
  std::string cut = zt::collision_block(d);
  cut.append(8, '\0');
  zt::put_u32(cut, 16, (uint32_t)cut.size() - 8);
  put("undu", "list_cut_short.id", cut);
}

// The second game's collision blocks: the walking fixture, a large mesh,
// random ground, the demo disc's map, and the fixture cut short.
void undu2_seeds() {
  const std::string fixture = zt::undu2_block(zt::undu2_fixture());
  put("undu2", "fixture.id", fixture);
  put("undu2", "large.id", zt::undu2_block(zt::undu2_large(3100)));
  zt::Undu2Block random;
  random.groups.push_back({0x100, 0, {zt::undu2_random_grid(5, 12, 10)}, {}});
  put("undu2", "random.id", zt::undu2_block(random));
  put("undu2", "map7001.id", zt::game2_map7001_id());
  put("undu2", "cut.id", fixture.substr(0, fixture.size() / 2));
}

// Packs of the browser tests: two scenes' previews, a picture of another
// size, none.
void theatre_pak_seeds() {
  const std::string preview = zt::jpeg_picture(pc_theatre::PREVIEW_W, pc_theatre::PREVIEW_H, zt::preview_pixel);
  put("theatre_pak", "two_scenes", zt::theatre_pak({{pc_theatre::key(0), preview}, {pc_theatre::key(1), preview}}));
  put("theatre_pak", "other_size", zt::theatre_pak({{pc_theatre::key(0), zt::jpeg_picture(64, 32, zt::preview_pixel)}}));
  put("theatre_pak", "empty", zt::theatre_pak({}));
}

// The second game's font file whole, cut inside its texture, and cut
// inside its width table.
void game2_font_seeds() {
  const std::string font = zt::font2_file(zt::font2_fixture());
  put("game2_font", "font1", font);
  put("game2_font", "cut_texture", font.substr(0, 100000));
  put("game2_font", "cut_widths", font.substr(0, 491584 + 300));
}

// The demo disc's light pack whole, cut inside its last light, with a light
// count past its records, and a pack of one curve of many keys.
void light_pack_seeds() {
  zt::LxyLayout layout;
  std::string room = zt::lxy_pack(zt::LXY_ROOM_NAME, zt::lxy_room_lights(), &layout);
  put("light_pack", "room", room);
  put("light_pack", "cut", room.substr(0, room.size() - 40));
  std::string counted = room;
  counted[48] = 40;
  put("light_pack", "overcounted", counted);
  zt::LxyLight curve = zt::lxy_light(3, {0, 1, 0}, {0, 0, 0}, {1, 3, 0}, {1, 1, 1, 1});
  for (int c : {(int)zt::LXY_COLOUR, zt::LXY_POS + 1, (int)zt::LXY_INTENSITY}) {
    curve.ch[c].code = zt::LxyCode::Curve;
    curve.ch[c].first = 0;
    curve.ch[c].last = 200;
    for (int k = 0; k < 40; ++k) curve.ch[c].keys.push_back({5.0f * k, 0.025f * k, 0.01f, -0.01f});
  }
  put("light_pack", "curves", zt::lxy_pack("ROOM", {curve, curve}));
}

// Script images from the assembler with their libraries: natives,
// switches, calls, threads and messages; one cut inside its code, one
// tolerant with an import no owner has.
std::string sb_input(const zt::SbAsmImage &image, const std::vector<uint8_t> &library, bool tolerant = false,
                     size_t cut = 0) {
  const size_t n = image.bytes.size() - cut;
  const uint32_t head = (uint32_t)n | (tolerant ? 1u << 24 : 0);
  std::string out((const char *)&head, 4);
  out.append((const char *)image.bytes.data(), n);
  out.append((const char *)library.data(), library.size());
  return out;
}

void sb_image_seeds() {
  const std::vector<uint8_t> lib = zt::sb_library({"hello", "world"});
  const zt::SbAsmImage scene = zt::sb_assemble(
      ".import sin math sin\n.import rnd math random\n.entry worker worker\n.globals 16\n"
      " push worker\n spawn\n top: push 9000\n push 1\n const1\n native sin\n push 0\n stg\n"
      " push 1\n push 1\n push 6\n push 1\n const2\n native rnd\n switch other, 1:one, 3:three, 6:top\n"
      " one: enter\n push 4\n call f\n drop\n three: push 0\n push worker\n send\n yield\n jmp top\n"
      " other: push 2\n wait\n jmp top\n f: pushl 0\n push 0x200001\n mul\n retv\n"
      " worker: push 4\n push worker\n recv\n jz idle\n push 8\n incg\n idle: yield\n jmp worker\n");
  put("sb_image", "scene", sb_input(scene, lib));
  put("sb_image", "no_library", sb_input(scene, {}));
  put("sb_image", "cut_code", sb_input(scene, lib, false, 4 * 16 + 9));
  const zt::SbAsmImage gone = zt::sb_assemble(".import x nobody x\n push 1\n push 1\n const1\n native x\n end\n");
  put("sb_image", "tolerant", sb_input(gone, lib, true));
  put("sb_image", "strict", sb_input(gone, lib, false));
  // No globals: the code runs to the image's last byte.
  const zt::SbAsmImage bare = zt::sb_assemble(" push 1\n drop\n end\n nop\n");
  put("sb_image", "code_at_end", sb_input(bare, {}));
  // The demo disc's cut-scene: the "cfe" natives with their texts.
  put("sb_image", "cutscene", sb_input(zt::sb_assemble(zt::game2_cutscene_image_source(0x10001, 7001)),
                                       zt::sb_library(zt::game2_cutscene_texts())));
  // The "runtime" natives with texts, absent arguments and counts far past the boxes.
  put("sb_image", "runtime",
      sb_input(zt::sb_assemble(
                   ".import num runtime setNumber\n.import item runtime Item\n"
                   ".import adx runtime adx\n.import bgm runtime bgm\n.import jump runtime jumpCF\n.globals 2\n"
                   " push 5\n push 1\n push 8\n push 1\n push 12\n push 1\n push 3\n native num\n drop\n"
                   " push 2\n push 1\n push 7\n push 1\n push 0x7fffffff\n push 1\n push 1\n push 1\n push 4\n"
                   " native item\n drop\n push 0x200000\n push 3\n push 1\n native adx\n drop\n"
                   " push 0x200001\n push 3\n push 1\n native bgm\n drop\n"
                   " push 7\n push 1\n push 0\n push 0\n push 2\n native jump\n drop\n end\n"),
               zt::sb_library({"../stream", "music"})));
}

// Scene resource scripts with the scene images beside them: the demo
// disc's scenes, a script cut before its end, and an image whose mapjump
// case calls another native first.
std::string scene_input(const std::string &text, const std::string &image) {
  const uint32_t n = (uint32_t)text.size();
  return std::string((const char *)&n, 4) + text + image;
}

void scene_script2_seeds() {
  std::string script[2], image[2];
  for (const zt::Game2File &f : zt::game2_scene_files()) {
    const int k = f.path.find("7002") != std::string::npos;
    if (f.path.size() > 4 && f.path.compare(f.path.size() - 4, 4, ".txt") == 0) script[k] = f.data;
    if (f.path.size() > 3 && f.path.compare(f.path.size() - 3, 3, ".sb") == 0) image[k] = f.data;
  }
  put("scene_script2", "scene7001", scene_input(script[0], image[0]));
  put("scene_script2", "scene7002", scene_input(script[1], image[1]));
  put("scene_script2", "cut", scene_input(script[0].substr(0, script[0].size() / 2), ""));
  const std::vector<uint8_t> other = zt::sb_assemble(
      ".import jump runtime jumpCF\n.import sin math sin\n.entry mapjump mj\n yield\n end\n"
      "mj: jmp sw\nc1: push 5\n push 1\n native sin\n push 7003\n push 1\n native jump\n end\n"
      "sw: switch done, 1:c1, 4:done\ndone: end\n").bytes;
  put("scene_script2", "other_native",
      scene_input(zt::scn_text({"enefoot pc001", "foot kon,sno,grs", "bgm a,b"}), std::string(other.begin(), other.end())));
}

// Each motion format behind its selector byte: a skeleton with joints,
// faces, dynamics and locators; an animation with curves of every key type
// on every track kind, whole and cut inside its last key; a table of two;
// node points of both layouts.
void motion_seeds() {
  auto with = [](char kind, const std::string &bytes) { return std::string(1, kind) + bytes; };
  zt::ZhrDesc skeleton;
  skeleton.group2 = 1;
  skeleton.group3 = 1;
  skeleton.collisions = 2;
  put("motion_files", "hierarchy", with(0, zt::zhr_file(skeleton)));
  zt::ZacBlock j;
  j.mask = 0x1FF;
  for (int ch = 0; ch < 9; ++ch)
    j.curves.push_back({{0, 0, 1}, {1, 2, 2}, {2, 4, 3, 0.5f}, {3, 6, 4, 0.1f, 0.2f}, {0x8005, 8, 5, 0.3f, 0.4f},
                        {1, 10, 6}});
  zt::ZacDesc anim;
  anim.joints = {j, j};
  anim.group2 = {j};
  anim.faces = {j};
  anim.dynamics = {j};
  anim.group3 = {j};
  anim.visibility = {{{{0, 1}, {5, 0}}}};
  const std::string a = zt::zac_file(anim);
  put("motion_files", "animation", with(1, a));
  size_t used = a.size();
  while (used > 0 && a[used - 1] == 0) --used;
  put("motion_files", "animation_cut", with(1, a.substr(0, used - 2)));
  zt::ZacDesc old = anim;
  old.version = 1.3f;
  put("motion_files", "animation_old", with(1, zt::zac_file(old)));
  put("motion_files", "table", with(2, zt::anim_table({a, zt::zac_file(old)})));
  put("motion_files", "points_1_0", with(3, zt::epf_file(1.0f, {{0, 1, {1, 2, 3}, {0, 0, 0}}})));
  put("motion_files", "points_1_1", with(3, zt::epf_file(1.1f, {{4, 1, {1, 2, 3}, {0, 0, 0}}, {2, 0, {0, 0, 0}, {1, 0, 0}}})));
  // Dynamics chains with every collision kind and a cross link.
  zt::ZhrDesc chains;
  chains.simulation = {zt::ZhrDynamics{}, zt::ZhrDynamics{}};
  chains.simulation[0].spheres = {0};
  chains.simulation[0].planes = {0};
  chains.simulation[1].capsules = {0};
  chains.spheres = {{1, 0.5f, 0, {0, 0, 0}}};
  chains.planes = {zt::ZhrShape{}};
  chains.capsules = {zt::ZhrShape{}};
  chains.link_groups = {{5, {{1.0f, 6}}}};
  put("motion_files", "chains", with(0, zt::zhr_file(chains)));
  zt::SceneCollision scene;
  scene.spheres = {{1, {0, 0, 0}}};
  scene.planes = {zt::SceneShape{}};
  scene.cylinders = {zt::SceneShape{}};
  scene.dir_winds = {{1, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0, 3}};
  scene.point_winds = {{1, 0, 0, 0, 0, 0, 0, 1, 0, 2, 1, 0}};
  put("motion_files", "scene_collision", with(4, zt::scene_collision(scene)));
  // The demo disc's set.
  const char kinds[] = {0, 1, 2};
  const std::vector<zt::ArcFile> demo = zt::game2_motion_entries();
  for (size_t i = 0; i < demo.size(); ++i)
    put("motion_files", ("demo_" + std::to_string(i)).c_str(), with(kinds[i], demo[i].data));
}

// The map object tables as the field object records read them: a u16
// length of the resource table, the table, then the entry table (a model).
std::string uwamono_rows_input(const std::string &rows, const std::string &table) {
  std::string out(2, '\0');
  out[0] = (char)(rows.size() & 0xFF);
  out[1] = (char)(rows.size() >> 8);
  return out + rows + table;
}

// The fixture map's tables, and its rows without their end row.
void uwamono_rows_seeds() {
  const std::string table = zt::map_object_table(zt::fixture_map_object_entries());
  put("uwamono_rows", "fixture_map", uwamono_rows_input(zt::map_object_rows(zt::fixture_map_object_rows()), table));
  put("uwamono_rows", "no_end_row",
      uwamono_rows_input(zt::map_object_rows(zt::fixture_map_object_rows(), false), table));
}

// The demo disc's water model, two grids (one of 256 columns), grids too
// small to simulate or draw, and the water model cut inside its block.
// Map sets as their blocks: the header's words offsets from the block's
// start. The demo disc's map (model with its object table, texture, ground,
// script data with the image inside them), a picture map with and without
// its alpha plane, script data whose image lies past them.
std::string map_set(const std::vector<std::pair<int, std::string>> &files, uint32_t image_offset) {
  std::string b(64, '\0');
  for (const auto &[word, bytes] : files) {
    b.resize((b.size() + 63) & ~size_t(63), '\0');
    const uint32_t at = (uint32_t)b.size();
    memcpy(&b[4 * word], &at, 4);
    b += bytes;
  }
  memcpy(&b[4 * 5], &image_offset, 4);
  return b;
}

void map_set2_seeds() {
  const std::string script(2048, '\x11');
  put("map_set2", "demo",
      map_set({{0, zt::game2_map_model()}, {1, zt::txy_box_texture()}, {3, zt::game2_map7001_id()}, {4, script}},
              1024));
  put("map_set2", "image_outside", map_set({{0, zt::game2_map_model()}, {4, script}}, 4096));
  zt::FlatJpeg j;
  j.width = 48;
  j.height = 16;
  const std::string picture = zt::jfif_marked(zt::flat_jpeg(j, [](int mcu) { return mcu * 40; }));
  std::string alpha = picture;
  alpha.resize((alpha.size() + 63) & ~size_t(63), '\0');
  alpha += std::string(48 * 16, '\xC8');
  put("map_set2", "picture", map_set({{1, alpha}}, 0));
  put("map_set2", "picture_no_alpha", map_set({{1, picture}, {3, zt::game2_map7001_id()}}, 0));
}

void water_block_seeds() {
  const std::string water = zt::pxy_water_model();
  put("water_block", "demo", water);
  zt::PxyModelDesc d = zt::pxy_water_desc();
  zt::PxyWaterItemDesc wide;
  wide.columns = 256;
  wide.rows = 2;
  wide.flags = 0x6;
  d.water.push_back(wide);
  put("water_block", "two_grids", zt::pxy_model(d));
  d = zt::pxy_water_desc();
  d.water[0].columns = 2;
  d.water.push_back(d.water[0]);
  d.water[1].columns = 1;
  d.water[1].rows = 3;
  put("water_block", "small", zt::pxy_model(d));
  put("water_block", "cut", water.substr(0, water.size() - 40));
}

// The demo disc's box and its texture, a skinned model of tracks cut
// inside its last track, and a box stored scrambled.
void pxy_model_seeds() {
  put("pxy_model", "box", zt::pxy_box_model());
  put("pxy_model", "box_texture", zt::txy_box_texture());
  zt::PxyModelDesc d = zt::pxy_box_desc();
  d.joints = 70;
  d.nodes[0].palette = {1, 2, 70, 0};
  d.tracks = {zt::PxyTrackDesc{0, 30, 0, 0, 0, {{0, 0, 0, 0}, {30, 1, 0, 0}}},
              zt::PxyTrackDesc{0, 30, 64, 1, 1, {}}};
  const std::string tracked = zt::pxy_model(d);
  put("pxy_model", "tracks", tracked);
  put("pxy_model", "tracks_cut", tracked.substr(0, tracked.size() - 8));
  d = zt::pxy_box_desc();
  d.scrambled = true;
  put("pxy_model", "scrambled", zt::pxy_model(d));
  zt::TxyDesc two;
  two.channels = {{zt::TxyImageDesc{}, zt::TxyImageDesc{}}, {zt::TxyImageDesc{}}};
  put("pxy_model", "texture_two_channels", zt::txy_block(two));
}

// The second game's save records: one made in the scene that resumes
// elsewhere with every flag bit set, one cut inside its progress record.
void caption2_seeds() {
  put("caption2", "times", "; captions\r\n0 First\r\n0:10:15 [base/read] a\\nb\r\n+30 @shown\n");
  put("caption2", "ruby", std::string("5 ") + std::string(300, '[') + "a/b]\n6 [x/y][p/q]\n");
  put("caption2", "bad", "1x2 a\n99999999 b\n+ c\n\n;\n");
}

void title_files2_seeds() {
  std::string t(64, '\0');
  const u32 w[4] = {12, 0, 10, 25};
  memcpy(&t[0], w, sizeof w);
  put("title_files2", "three", t + std::string(30, 'x'));
  const u32 bad[3] = {8, 0xFFFFFFF0u, 7};
  put("title_files2", "outside", std::string((const char *)bad, sizeof bad) + std::string(70, 'y'));
  // A cut list after its block count: two models, two actors.
  const u8 cut[] = {14, 0, 7, 0, 2, 255, 0, 1, 2, 3, 255};
  put("title_files2", "cut", std::string((const char *)cut, sizeof cut) + std::string(64, '\0'));
  put("title_files2", "titlebg2", zt::game2_titlebg2_bin());
}

void dev_lists2_seeds() {
  put("dev_lists2", "list", "se_sys.vsf\r\nse_field.vsf\r\n\r\nbgm01.smf\n");
  put("dev_lists2", "sfd", "op01.sfd\nend.sfd");
  put("dev_lists2", "long", std::string(5000, 'a') + "\n.b\r\r\n");
}

void game_work_seeds() {
  zt::Game2SaveFields f;
  f.current_scene = 7057;
  f.flags = 0xFFFFFFFF;
  const std::string record = zt::game2_save_record(f);
  put("game_work", "scene_7057", record);
  put("game_work", "cut", record.substr(0, zt::GAME2_SAVE_GAME_WORK + 100));
}

// The demo disc's MainMenu.txd, cut short, and tables whose offsets lead
// out of their bytes or into texts without an end.
void txd_seeds() {
  const std::string menu = zt::game2_main_menu_txd();
  put("txd", "main_menu", menu);
  put("txd", "cut", menu.substr(0, 2100));
  put("txd", "two", zt::txd_table({"Items", "Equip"}));
  std::string out = zt::txd_table({"A", "B"});
  out[4] = (char)0xF0;  // entry 1 past the end
  put("txd", "out", out);
  std::string open = zt::txd_table({"Open"});
  open.back() = 'x';  // no end to the text
  put("txd", "unended", open);
}

// The demo disc's Tutorial.txd, cut short, and commands without their
// arguments or with bad ones.
void tutorial_txd_seeds() {
  const std::string tutorial = zt::game2_tutorial_txd();
  put("tutorial_txd", "fixture", tutorial);
  put("tutorial_txd", "cut", tutorial.substr(0, tutorial.size() / 2));
  put("tutorial_txd", "bare", zt::txd_table({"*", "%a", "%c", "%c9", "%f7", "%g", "%j", "%t9", "%m8", "%l5", "%k"}));
  put("tutorial_txd", "loop", zt::txd_table({"*", "%r", "%b", "%j00", "%s", "Pick one.", "A", "B", "%e"}));
}

// The engine tests' font file whole and cut short.
void font_seeds() {
  const std::string font = zt::font_file(zt::font_fixture());
  put("font", "font1", font);
  put("font", "cut", font.substr(0, font.size() / 3));
}

// The module host's test module, and a module with every relocation type.
void irx_seeds() {
  const std::vector<u8> &sum = zt::korg_sum_module().file;
  put("irx", "sum_module", std::string(sum.begin(), sum.end()));
  // Every relocation type, a high half with two low halves.
  zt::IrxModule m;
  const std::vector<u32> code = zt::r3k_asm("lui t0, 1\naddiu t0, t0, 32\nlw t1, 48(t0)\n.word 0x1234\njal 0x40\nnop\n", 0);
  m.sections.push_back({.name = ".text", .flags = zt::IRX_ALLOC | zt::IRX_EXEC, .bytes = zt::irx_bytes(code)});
  m.sections.push_back({.name = ".bss", .type = zt::IRX_NOBITS, .addr = 0x20, .size = 0x40});
  m.sections.push_back(
      {.name = ".rel.text", .type = zt::IRX_REL, .flags = 0, .relocs = {{0, 5}, {4, 6}, {8, 6}, {12, 2}, {16, 4}}, .info = 1});
  const std::vector<u8> f = zt::irx_write(m);
  put("irx", "relocations", std::string(f.begin(), f.end()));
}

}  // namespace

void enepc_params2_seeds() {
  const std::string sets = zt::game2_enemy_params();
  put("enepc_params2", "fixture", sets);
  put("enepc_params2", "part", sets + std::string(20, '\x7F'));
  put("enepc_params2", "short", sets.substr(0, 47));
}

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: zorv_fuzz_seeds OUTDIR\n");
    return 2;
  }
  out_dir = argv[1];
  mkdir(out_dir.c_str(), 0755);
  pc_memory_init();
  iso_seeds();
  gif_seeds();
  pad_seeds();
  card_seeds();
  vif_seeds();
  arx_seeds();
  archive_seeds();
  disc_names_seeds();
  adx_seeds();
  class_seeds();
  sound_seeds();
  model_seeds();
  ztx_seeds();
  anim_seeds();
  hd_seeds();
  jpeg_seeds();
  theatre_seeds();
  undu_seeds();
  undu2_seeds();
  theatre_pak_seeds();
  font_seeds();
  game2_font_seeds();
  light_pack_seeds();
  sb_image_seeds();
  scene_script2_seeds();
  pxy_model_seeds();
  uwamono_rows_seeds();
  motion_seeds();
  game_work_seeds();
  dev_lists2_seeds();
  caption2_seeds();
  title_files2_seeds();
  txd_seeds();
  irx_seeds();
  card_listing_seeds();
  save_record_seeds();
  water_block_seeds();
  map_set2_seeds();
  enepc_params2_seeds();
  tutorial_txd_seeds();
  return failures ? 1 : 0;
}
