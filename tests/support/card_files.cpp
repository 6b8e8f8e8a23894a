/*
 * Builds the card game's data as a synthetic disc: a card table, flat coloured plates as models,
 * one small picture reused for the textures, effect animations, computer decks and fixture sounds.
 * Models and pictures are first written to a host buffer by the console-memory writers and then
 * copied out as strings. card_files gathers named files according to its options, and
 * card_game_disc puts them into a single archive. The deck file and the effect files are not part
 * of that list and are built by separate calls.
 */
#include "support/card_files.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "support/lex_model.h"
#include "support/nml_vu1.h"
#include "support/sound_fixture.h"

namespace zt {

namespace {

constexpr uint32_t TRIANGLE_STRIP = 4;

void put32(std::string &s, size_t at, uint32_t v) { memcpy(&s[at], &v, 4); }

std::string bytes(const std::vector<uint8_t> &v) { return std::string(v.begin(), v.end()); }

// What a writer of console memory puts at a 16-byte aligned host buffer,
// up to `end`.
template <typename W>
std::string written(size_t room, W &&write) {
  // The 16 spare bytes pay for rounding the start up: an address ending in 8 moves up by 8 and the
  // full room is still there.
  std::vector<uint8_t> buffer(room + 16, 0);
  const uint32_t base = ((uint32_t)(uintptr_t)buffer.data() + 15) & ~15u;
  const uint32_t end = write(base);
  if (end < base || end - base > room) throw std::runtime_error("card_files: a model past its buffer");
  return std::string((const char *)(uintptr_t)base, end - base);
}

}  // namespace

const float CARD_FIXTURE_TITLE_RGBA[4] = {240, 40, 40, 128};
const float CARD_FIXTURE_BG_RGBA[4] = {40, 40, 120, 128};
const float CARD_FIXTURE_MENU_RGBA[4] = {40, 200, 40, 128};
const float CARD_FIXTURE_WINDOW_RGBA[4] = {200, 200, 40, 128};

// The values follow from the index, so a test can work them out: card 13 has kind 2, hp 1 + 13 %
// 12 = 2 and atk 13 % 9 = 4. The identity is one byte and starts again from 0 at card 256.
CardDat card_dat_cards(int n) {
  static const uint8_t kinds[3] = {1, 2, 4};
  CardDat d;
  for (int k = 0; k < n; ++k) {
    CardFileCard c;
    c.kind = kinds[k % 3];
    c.hp = (uint8_t)(1 + k % 12);
    c.atk = (uint8_t)(k % 9);
    c.identity = (uint8_t)k;
    c.listName = "Card " + std::to_string(k);
    c.title = "Title " + std::to_string(k);
    c.body = "Body " + std::to_string(k);
    d.cards.push_back(c);
  }
  return d;
}

std::string card_dat_file(const CardDat &d) {
  const size_t n = d.cards.size();
  // The strings follow the fixed part: with two cards it takes 16 + 72 = 88 bytes, so the first
  // name starts at 88, and "Card 0" with its ending zero puts the first title at 95.
  std::string f(16 + 36 * n, '\0');
  // A negative count means the real number of cards; another value is written as given, so the
  // header can disagree with the records.
  const uint16_t count = (uint16_t)(d.count < 0 ? n : (size_t)d.count);
  memcpy(&f[0], &count, 2);
  // An id longer than 12 bytes is cut and then has no ending zero; a shorter one is followed by
  // zeros.
  memcpy(&f[4], d.id.data(), d.id.size() < 12 ? d.id.size() : 12);
  auto text = [&f](const std::string &t) -> uint32_t {
    // Offset 0 stands for no text. It cannot clash with a real string, since those start after the
    // 16-byte header.
    if (t.empty()) return 0;
    const uint32_t at = (uint32_t)f.size();
    f += t;
    f += '\0';
    return at;
  };
  for (size_t k = 0; k < n; ++k) {
    const CardFileCard &c = d.cards[k];
    const size_t r = card_dat_record((int)k);
    f[r + 0] = (char)c.kind;
    f[r + 2] = (char)c.typeFlags;
    memcpy(&f[r + 4], c.need, 4);
    memcpy(&f[r + 12], c.offer, 4);
    const uint8_t small[8] = {c.cost, c.setPoints, c.hp, c.attackType, c.atk, c.interval, c.rarity, c.identity};
    memcpy(&f[r + 16], small, 8);
    // Each call makes the file longer and may move its storage, so records are reached by index
    // and no pointer into them is kept across these calls.
    const uint32_t name = text(c.listName), title = text(c.title), body = text(c.body);
    put32(f, r + 24, name);
    put32(f, r + 28, title);
    put32(f, r + 32, body);
  }
  // Pokes come after the records and strings, so they can overwrite either. One past the end
  // lengthens the file with zeros first.
  for (const auto &p : d.pokes) {
    if (p.first + 4 > f.size()) f.resize(p.first + 4, '\0');
    put32(f, p.first, p.second);
  }
  // The cut comes last and so applies to the poked file too; 0 leaves the length alone.
  if (d.cut) f.resize(d.cut);
  return f;
}

std::string card_plate_file(float x0, float y0, float x1, float y1, float z, const float rgba[4]) {
  LexModelDesc d = rigid_model(1);
  d.name = "plate";
  d.radius = 8.0f;
  std::vector<NmlVertex> v;
  // Strip order, not a walk around the edge: the two triangles share the diagonal from (x1, y0) to
  // (x0, y1). Swapping the last two corners would fold the plate.
  const float corners[4][2] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
  for (const auto &c : corners) v.push_back({{c[0], c[1], z, 1}, {rgba[0], rgba[1], rgba[2], rgba[3]}, {0, 0, 1, 0}});
  nml_vu1_drawn_part(d.parts[0], v, TRIANGLE_STRIP);
  // White, as the renderer leaves a part drawn with no multiply colour set.
  for (float &k : d.parts[0].material[3]) k = 1.0f;
  return written(8192, [&d](uint32_t at) { return write_lex(at, d).end; });
}

std::string card_picture_file() {
  ZtxImageDesc image;
  image.width_word = 8;
  image.height = 8;
  image.data.assign(16, 0x80808080u);
  return written(4096, [&image](uint32_t at) { return write_ztx(at, {image}); });
}

std::vector<ArcFile> card_effect_files(const float rgba[4], int frames) {
  struct Anim {
    const char *name;
    uint32_t frame;
    int shown;
  };
  static const Anim anims[] = {{"atac_a.bin", 5248, 15}, {"atac_b.bin", 5248, 15}, {"atac_c.bin", 5248, 15},
                               {"atac_d.bin", 5248, 15}, {"flas.bin", 5248, 30},   {"bom.bin", 5248, 11},
                               {"zan.bin", 7552, 13},    {"shot.bin", 7552, 16},   {"rang.bin", 7552, 11},
                               {"misl.bin", 7552, 15}};
  const std::string plate = card_plate_file(-0.5f, -0.5f, 0.5f, 0.5f, 0.0f, rgba);
  std::vector<ArcFile> files = {{"carddata/effect/effect0.lex", plate}, {"carddata/effect/effect1.lex", plate}};
  const std::string picture = card_picture_file();
  for (const Anim &a : anims) {
    // A negative frame count takes the animation's own number from the table, while 0 gives an
    // empty file.
    const int n = frames < 0 ? a.shown : frames;
    // The last block ends with its picture.
    std::string data(n ? (size_t)(n - 1) * a.frame + picture.size() : 0, '\0');
    // The replaced span is as long as the picture, so the file keeps its size. The picture is at
    // most 4096 bytes, less than the smallest step of 5248, so it stays within its block.
    for (int k = 0; k < n; ++k) data.replace((size_t)k * a.frame, picture.size(), picture);
    files.push_back({std::string("carddata/effect/") + a.name, data});
  }
  return files;
}

std::string card_cpu_deck_file(const std::vector<uint8_t> &ids) {
  // The fields end exactly with the record: 40 ids from 48 reach 88, and 40 types from there reach
  // 128. Deck 2 starts at 256 and has its ids at 304.
  constexpr size_t DECKS = 48, RECORD = 128, NAME = 32, THRESHOLDS = 32, IDS = 48, TYPES = 88;
  std::string f(DECKS * RECORD, '\0');
  for (size_t n = 0; n < DECKS; ++n) {
    char *r = &f[n * RECORD];
    snprintf(r, NAME, "Deck %zu", n);
    memset(r + THRESHOLDS, 99, 6);
    memset(r + IDS, 0xFF, 40);
    // Every deck gets the same ids. Those past the fortieth are ignored, and slots left over keep
    // 0xFF.
    for (size_t i = 0; i < ids.size() && i < 40; ++i) r[IDS + i] = (char)ids[i];
    memset(r + TYPES, 0, 40);
  }
  return f;
}

std::vector<ArcFile> card_files(const CardFiles &o) {
  const std::string picture = card_picture_file();
  std::vector<ArcFile> files;
  if (o.dat_present) files.push_back({"carddata/card.dat", card_dat_file(o.dat)});
  if (o.graphics) files.push_back({"carddata/CARDGRAP.BIN", std::string(3000, '\x5A')});
  files.push_back({"carddata/title/NewTitle.lex", card_plate_file(-0.8f, -0.3f, 0.8f, 0.3f, 0.0f, CARD_FIXTURE_TITLE_RGBA)});
  files.push_back({"carddata/title/NewTitle.ztx", picture});
  files.push_back({"carddata/title/window1.lex", card_plate_file(-2.0f, -0.2f, 2.0f, 0.2f, 0.0f, CARD_FIXTURE_WINDOW_RGBA)});
  files.push_back({"carddata/title/window.bin", picture});
  files.push_back({"carddata/title/menu1.lex", card_plate_file(-0.5f, -0.12f, 0.5f, 0.12f, 0.0f, CARD_FIXTURE_MENU_RGBA)});
  files.push_back({"carddata/title/menu2.lex", card_plate_file(-0.5f, -0.12f, 0.5f, 0.12f, 0.0f, CARD_FIXTURE_MENU_RGBA)});
  files.push_back({"carddata/title/menu.bin", picture});
  for (const char *theme : {"m_game", "m_card", "m_help"}) {
    files.push_back({std::string("carddata/title/") + theme + ".lex",
                     card_plate_file(-0.3f, -0.3f, 0.3f, 0.3f, 0.0f, CARD_FIXTURE_MENU_RGBA)});
    files.push_back({std::string("carddata/title/") + theme + ".ztx", picture});
  }
  for (int bg = 1; bg <= 6; ++bg) {
    const std::string name = "carddata/game/BG" + std::to_string(bg);
    // Each background its own bytes: its red tells them apart.
    const float rgba[4] = {CARD_FIXTURE_BG_RGBA[0] + (float)(bg - 1), CARD_FIXTURE_BG_RGBA[1], CARD_FIXTURE_BG_RGBA[2],
                           CARD_FIXTURE_BG_RGBA[3]};
    files.push_back({name + ".lex", card_plate_file(-4.0f, -3.0f, 4.0f, 3.0f, -0.5f, rgba)});
    files.push_back({name + ".ztx", picture});
  }
  files.push_back({"sound/sed/Minicard.SWD", bytes(sound_fixture_bank())});
  files.push_back({"sound/sed/Minicard.SED", bytes(sound_fixture_effects())});
  files.push_back({"sound/smd/Oxamode.SWD", bytes(sound_fixture_bank())});
  files.push_back({"sound/smd/Oxamode.SMD", bytes(sound_fixture_sequence())});
  files.push_back({"holvard/snd/smd/BATTLE1.SWD", bytes(sound_fixture_bank())});
  files.push_back({"holvard/snd/smd/BATTLE1.SMD", bytes(sound_fixture_sequence())});
  files.push_back({"holvard/snd/smd/JINGLE1.SMD", bytes(sound_fixture_sequence())});
  return arc_files_with(std::move(files), o.extra);
}

GameDisc card_game_disc(const CardFiles &o) {
  GameDisc disc;
  disc.archives = {{"ZORVANEL.00", card_files(o)}};
  return disc;
}

}  // namespace zt
