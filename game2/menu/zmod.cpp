/*
 * Runs the mod options page, builds and restores save images in memory, and writes the autosave.
 * The page is opened, then stepped and drawn; its option rows read and change the bytes inside the
 * live SaveData record, while its action rows need a second press. Save images come from
 * buildImage, which borrows SaveData for the work and puts it back afterwards. The autosave tick
 * waits for a newly entered scene to settle before it builds an image, adds a thumbnail and
 * checksum, and writes it.
 */
#include "game2/menu/zmod.h"

#include <cstdio>
#include <cstring>

#include "game2/engine/font.h"
#include "game2/engine/pad.h"
#include "game2/engine/sound.h"
#include "game2/field/game_work.h"
#include "game2/menu/party.h"
#include "game2/menu/save_data.h"
#include "game2/ui/frames.h"
#include "platform/console/buttons.h"
#include "platform/console/log.h"
#include "platform/console/saves.h"

namespace {

constexpr u32 SOUND_CURSOR = 0x1000001, SOUND_CONFIRM = 0x1000002, SOUND_CLOSE = 0x1000007;
constexpr s32 MAP_AFTER_RESET = -2, WAIT_IDLE = -1;
constexpr s32 THUMB_QUALITY_FIRST = 100, THUMB_QUALITY_STEP = 25, THUMB_QUALITY_LAST = 25;
constexpr u32 THUMB_BUFFER_BYTES = 30976;

struct Zmod {
  s32 row = 0;
  // Opening the page does not reset this, so the cursor comes back to the row it was left on.
  s32 armed = -1;
  s32 autosaveMap = MAP_AFTER_RESET;
  // Frames still to count down; a negative value means no autosave is pending.
  s32 autosaveWait = WAIT_IDLE;
};
Zmod z;
s32 (*thumbnail)(s32 quality, u8 *out) = saveThumbnailEncode;

// Scratch shared by buildImage and zmodBattleRestore, so its contents hold for one call only and
// neither may run inside the other.
u8 liveImage[SAVE_DATA_BYTES];
// Must last from the snapshot to the restore, which is why the autosave builds into a buffer of
// its own.
u8 battleImage[SAVE_DATA_BYTES];
u8 image[SAVE_DATA_BYTES];
u8 thumbBuffer[THUMB_BUFFER_BYTES];

void sound(u32 code) { seVoiceStartDefault(code); }

// The page: its panel and frame, the rows' labels and values, the help line.
constexpr s32 PAGE_X = 81, PAGE_Y = 72, PAGE_W = 350, PAGE_H = 304;
constexpr u64 PAGE_COLOUR = 0x3F80000080808080ull;
constexpr s32 ROW_Y = 98, ROW_STEP = 18, ACTION_GAP = 6;
constexpr s32 LABEL_X = 105, VALUE_X = 275, HELP_Y = 346;
constexpr s32 CURSOR_X = 97, CURSOR_W = 318;
constexpr u32 PRINT_ORDER = 0xFFFFFFFF;
const char STYLE[] = "$init;$bg2;$shadow+1,+3,000000;$zoom13;$han1;$prop1;$xx0,21;$colc0c0c0;";
const char STYLE_HI[] = "$init;$bg2;$shadow+1,+3,000000;$zoom13;$han1;$prop1;$xx0,21;$colffffff;";
const char *const labels[ZMOD_PAGE_ROWS] = {
    "Difficulty",   "Bonus Rewards", "Battle Speed", "Mash to Fast-Forward", "Infinite HP",     "Infinite EP",
    "One-Hit Kill", "Autosave at Doorways", "Controller", "Load Save",      "Return to Title", "Quit Game"};
const char *const difficultyNames[4] = {"Original", "Easy", "Normal", "Hard"};
const char *const speedNames[2] = {"1x", "2x"};
const char *const offOn[2] = {"Off", "On"};
const char *const layoutNames[3] = {"PlayStation", "Xbox", "Switch"};
const char *const rowHelp[ZMOD_PAGE_ROWS - 1] = {
    "With Original difficulty: x2 EXP and points.",
    "Battles run twice as fast.",
    "Hold or mash Circle or Cross while attacks play.",
    "Enemies can't lower the party's HP.",
    "Enemies can't lower the party's EP.",
    "Party attacks defeat enemies in one hit.",
    "Saves to the Autosaves list after map changes.",
    "Button prompts and confirm button (all saves).",
    "Leave this game and pick a save to load.",
    "Leave this game for the title screen.",
    "Close the game.",
};
const char *const difficultyHelp[4] = {
    "Original rewards and damage.",
    "x4 EXP, Skill Points and Class Points.",
    "x2 EXP, Skill Points and Class Points.",
    "Original rewards; enemies deal double damage.",
};

// The style prefix takes 71 of the 160 bytes, which leaves 88 characters of text before snprintf
// cuts the line.
void print(s32 x, s32 y, const char *text, bool hi) {
  char line[160];
  snprintf(line, sizeof line, "%s%s", hi ? STYLE_HI : STYLE, text);
  zglFontPrint(x, y, PRINT_ORDER, line);
}

// Rows 9 and 10 both raise the same to-title flag; the action requested just before is what tells
// a load from a plain return.
void action(s32 row) {
  if (row == ZMOD_PAGE_ROWS - 1) {
    pc_log("zmod: quit");
    zmodQuitGame();
    return;
  }
  zmodRequestAction(row == ZMOD_FIRST_ACTION_ROW ? ZMOD_ACTION_LOAD : ZMOD_ACTION_TITLE);
  gameWork.flags |= GAME_FLAG_TO_TITLE;
  pc_log("zmod: %s requested", row == ZMOD_FIRST_ACTION_ROW ? "a load" : "the title");
}

void autosave_write() {
  buildImage(image);
  // Tries quality 100, 75, 50 and 25 and keeps the first result that fits the slot. If none fits,
  // the image keeps the thumbnail bytes buildImage gave it.
  for (s32 q = THUMB_QUALITY_FIRST; q >= THUMB_QUALITY_LAST; q -= THUMB_QUALITY_STEP) {
    // The whole slot is copied whatever the encoded length, so without this the tail of a rejected
    // larger try would end up in the save.
    memset(thumbBuffer, 0, sizeof thumbBuffer);
    const s32 n = thumbnail(q, thumbBuffer);
    if (n >= 0 && n <= (s32)SAVE_THUMBNAIL_BYTES) {
      memcpy(image + SAVE_THUMBNAIL_OFFSET, thumbBuffer, SAVE_THUMBNAIL_BYTES);
      break;
    }
  }
  // Summed only once the thumbnail is in place, because a later change to the image could leave
  // the checksum stale.
  u64 sum = 0;
  saveChecksum(image, &sum);
  memcpy(image + SAVE_CHECKSUM_OFFSET, &sum, sizeof sum);
  if (pc_autosave_write(image, (int)sizeof image) != 0)
    pc_log("zmod: the autosave of scene %d was not written; the game goes on", (int)gameWork.currentSceneId);
}

}  // namespace

void zmod_thumbnail_for_tests(s32 (*encode)(s32 quality, u8 *out)) {
  thumbnail = encode ? encode : saveThumbnailEncode;
}
s32 zmod_page_row(void) { return z.row; }
s32 zmod_page_armed(void) { return z.armed; }

extern "C" {

sModOptions *zmodOpt(void) {
  static_assert(sizeof(sModOptions) == SAVE_MOD_OPTION_BYTES);
  // Callers get a pointer into the live record, not a copy, so what the page changes through it is
  // carried into the next save image.
  sModOptions *o = (sModOptions *)SaveData.modOptions;
  if (!zmod_options_valid(*o)) zmodOptDefaults(o);
  return o;
}

s32 zmodPointsMul(void) { return zmod_multipliers(*zmodOpt()).points; }
s32 zmodAutosaveOn(void) { return zmodOpt()->autosaveOff == 0; }

void buildImage(u8 *out) {
  // saveWriteImage works on SaveData itself, so the record is set aside first and put back last.
  // `out` must not be liveImage, or the copy to put back would be overwritten.
  memcpy(liveImage, &SaveData, sizeof liveImage);
  saveWriteImage();
  memcpy(out, &SaveData, SAVE_DATA_BYTES);
  memcpy(&SaveData, liveImage, sizeof liveImage);
}

void zmodBattleSnapshot(void) { buildImage(battleImage); }

void zmodBattleRestore(void) {
  // saveReadImage takes its input from SaveData, so the battle image stands in there for the call.
  // The live record then returns with only its event flags replaced, and so keeps mod options
  // changed since the snapshot.
  memcpy(liveImage, &SaveData, sizeof liveImage);
  memcpy(&SaveData, battleImage, sizeof battleImage);
  saveReadImage();
  memcpy(liveImage + offsetof(SaveDataRecord, saveEventFlags), battleImage + offsetof(SaveDataRecord, saveEventFlags),
         SAVE_EVENT_FLAG_BYTES);
  memcpy(&SaveData, liveImage, sizeof liveImage);
}

void zmodAutosaveReset(void) {
  z.autosaveMap = MAP_AFTER_RESET;
  z.autosaveWait = WAIT_IDLE;
}

void zmodAutosaveTick(s32 idle) {
  const s32 scene = gameWork.currentSceneId;
  // Entering a scene starts the count at 30, and the entry frame already counts if idle: 29 is
  // left after it, 1 after the 29th idle frame, and the 30th writes.
  if (scene != z.autosaveMap) {
    // The first scene after a reset or a load never autosaves.
    z.autosaveWait = z.autosaveMap == MAP_AFTER_RESET ? WAIT_IDLE : ZMOD_AUTOSAVE_IDLE_FRAMES;
    z.autosaveMap = scene;
  }
  if (z.autosaveWait < 0) return;
  // A busy frame restarts the count rather than dropping the autosave, so the idle frames must be
  // consecutive.
  if (scene > ZMOD_AUTOSAVE_LAST_SCENE || !idle || ptState.memberCount == 0) {
    z.autosaveWait = ZMOD_AUTOSAVE_IDLE_FRAMES;
    return;
  }
  if (z.autosaveWait >= 2) {
    --z.autosaveWait;
    return;
  }
  // Cleared before the option is looked at: with autosave off the chance is used up, and turning
  // it on later in the same scene writes nothing until the next scene change.
  z.autosaveWait = WAIT_IDLE;
  if (zmodAutosaveOn()) autosave_write();
}

void zmodConfigOpen(void) { z.armed = -1; }

s32 zmodConfigStep(void) {
  const u16 pressed = PadData[0].pressed, repeat = PadData[0].repeat;
  if (pressed & ZGL_PAD_CROSS) {
    sound(SOUND_CLOSE);
    z.armed = -1;
    return 1;
  }
  if (repeat & (ZGL_PAD_UP | ZGL_PAD_DOWN)) {
    // Adding 11 steps back one row without a negative remainder: up from row 0 gives 11, and down
    // from row 11 gives 12 % 12 = 0.
    z.row = (z.row + ((repeat & ZGL_PAD_UP) ? ZMOD_PAGE_ROWS - 1 : 1)) % ZMOD_PAGE_ROWS;
    z.armed = -1;
    sound(SOUND_CURSOR);
    return 0;
  }
  if (z.row >= ZMOD_FIRST_ACTION_ROW) {
    if (!(pressed & ZGL_PAD_CIRCLE)) return 0;
    sound(SOUND_CONFIRM);
    // The first Circle only arms the row and the second runs it. Moving the cursor or closing the
    // page disarms it, so a confirmation can't carry over to another row.
    if (z.armed == z.row) {
      z.armed = -1;
      action(z.row);
    } else {
      z.armed = z.row;
    }
    return 0;
  }
  // Circle steps forward like Right, but on a fresh press only; Left wins when both directions are
  // held.
  const s32 delta = (repeat & ZGL_PAD_LEFT) ? -1 : (repeat & ZGL_PAD_RIGHT) || (pressed & ZGL_PAD_CIRCLE) ? 1 : 0;
  if (!delta) return 0;
  // The difficulty and the layout cycle; the others toggle.
  rowStep(zmodOpt(), z.row, delta);
  sound(SOUND_CURSOR);
  return 0;
}

void zmodConfigDraw(void) {
  menuDrawPanel(PAGE_X, PAGE_Y, PAGE_W, PAGE_H, PAGE_COLOUR);
  menuDrawTitledFrame(PAGE_X + 4, PAGE_Y + 5, PAGE_W - 8, PAGE_H - 10, "  Mod Options");
  for (s32 row = 0; row < ZMOD_PAGE_ROWS; ++row) {
    const s32 y = zmod_page_row_y(row);
    const bool at = row == z.row;
    print(LABEL_X, y, labels[row], at);
    if (const char *v = zmod_page_value(row)) print(VALUE_X, y, v, at);
    if (at) menuPlaceCursor(CURSOR_X, y - 2, CURSOR_W, 1);
  }
  print(LABEL_X, HELP_Y, zmod_page_help(), false);
}
}

// The gap sets the actions apart: row 8 is at 98 + 144 = 242 and row 9 at 98 + 162 + 6 = 266.
s32 zmod_page_row_y(s32 row) { return ROW_Y + ROW_STEP * row + (row >= ZMOD_FIRST_ACTION_ROW ? ACTION_GAP : 0); }

const char *zmod_page_value(s32 row) {
  if (row < 0 || row >= ZMOD_PAGE_ROWS) return nullptr;
  if (row >= ZMOD_FIRST_ACTION_ROW) return row == z.armed ? "Press Circle again" : nullptr;
  const s32 v = rowValue(zmodOpt(), row);
  switch (row) {
    case 0: return difficultyNames[v & 3];
    case 2: return speedNames[v & 1];
    // Three names can't be indexed by a mask as the other rows are, so a value out of range shows
    // the first.
    case 8: return v >= 0 && v < 3 ? layoutNames[v] : layoutNames[0];
    default: return offOn[v & 1];
  }
}

const char *zmod_page_help(void) {
  // Row 0 has a help line for each difficulty, so rowHelp starts at row 1 and is read one lower.
  return z.row == 0 ? difficultyHelp[rowValue(zmodOpt(), 0) & 3] : rowHelp[z.row - 1];
}
