// The quest-path information menu of the main menu: 36 paths (side quests)
// on a grid with their message pages and details, and the profiles of 50
// citizens; texts from two tagged text files of the field-info designer's
// folder. Also the tagged-text reader and the line functions the treasure
// list shares.
#pragma once
#include "platform/console/types.h"

constexpr s32 YG2_PATHS = 36, YG2_CITIZENS = 50;
constexpr s32 YG2_GRID_COLUMNS = 6;
constexpr u8 YG2_QUEST_NEW = 0x10;
constexpr s32 YG2_PROGRESS_FULL = 128, YG2_PROGRESS_STEP = 15;
constexpr s32 YG2_HELP_BYTES = 256;
constexpr u32 YG2_TEXT_FILE_BYTES = 192 * 1024;  // a longer text file is not read
constexpr u32 YG2_PATH_BYTES = 128;
constexpr const char *YG2_SOURCE = "yg2path";
constexpr u32 YG2_RENDER_HOOK_SLOT = 9;  // the render step's slot the page draws from
constexpr s32 YG2_LEAVE_FRAMES = 10;
constexpr s32 YG2_SERVICE_POLLS = 4096;  // polls of the disc service a page's read waits at most

enum : u8 { YG2_MODE_MENU = 0, YG2_MODE_GRID = 1, YG2_MODE_PATH = 2, YG2_MODE_CITIZENS = 3 };
enum : u8 { YG2_CHOICE_ACHIEVEMENTS = 0, YG2_CHOICE_PROFILES = 1 };
enum : u8 { YG2_QUEST_NONE = 0, YG2_QUEST_IN_PROGRESS = 1, YG2_QUEST_SUCCESS = 2, YG2_QUEST_FAILED = 3 };

struct Yg2QuestMessage {
  char subject[31];
  char location[17];
  char client[17];
  char inProgress[257];
  char success[257];
  char failure[257];
  char successDetail[1025];
  char failureDetail[1025];
};
static_assert(sizeof(Yg2QuestMessage) == 2886);

struct Yg2CitizenRecord {
  char name[17];
  char sex[7];
  char age[17];
  char hobby[23];
  char profile[151];
};
static_assert(sizeof(Yg2CitizenRecord) == 215);

// One field of a record: its tag (the part before "%" is looked for), its
// offset and its size.
struct Yg2TagField {
  const char *tag;
  u32 offset, bytes;
};

// What a tagged file's read met: a tag not found, a text cut to its field.
struct Yg2TagReport {
  s32 missing = 0, cut = 0;
};

struct Yg2PathState {
  u8 mode, choice;
  s32 path, citizen;
  u8 detailOpen;
  s32 detailPath;
  f32 cursorX, cursorY, cursorTargetX, cursorTargetY;
  s32 modelMode;
  u8 leave;  // the main choice asked to leave
};

extern "C" {
extern Yg2QuestMessage yg2PathQuestMessages[YG2_PATHS];
extern Yg2CitizenRecord yg2PathCitizenRecords[YG2_CITIZENS];
extern const Yg2TagField yg2PathQuestFields[8];
extern const Yg2TagField yg2PathCitizenFields[5];
extern const u8 yg2PathPortraitIndexTable[YG2_PATHS];
extern Yg2PathState yg2PathState;
extern s32 yg2PathScroll, yg2PathImageFade;
extern char yg2PathHelpText[YG2_HELP_BYTES];
extern struct RevealRange yg2PathMessageRange;

void yg2PathInit(void);
// The menu's own frame loop; returns when the player leaves.
void yg2PathRun(void);
s32 yg2PathGetCitizenFlag(s32 i);
void yg2PathClearProgress(void);
void yg2PathResetAll(void);

// The next occurrence of the tag's part before "%" in [text, end), its
// quoted text into out (room bytes with the NUL; Shift-JIS made EUC-JP,
// a longer text cut at a whole character). The position after the closing
// quote, or null when the tag or its quotes are missing (out is then "").
const char *yg2PathReadTaggedText(const char *text, const char *end, const char *tag, char *out, s32 room,
                                  Yg2TagReport *report);
// Records one after another, each field by its tag; the report counts what
// was missing or cut.
Yg2TagReport yg2PathReadRecords(const char *text, u32 size, void *records, u32 record_bytes, s32 count,
                                const Yg2TagField *fields, s32 nfields);
s32 yg2TextCompareLine(const char *line, const char *text);
const char *yg2TextNextLine(const char *text);
const char *yg2TextFindLine(const char *text, const char *line);

// The steps of the loop, each on the pad's this-frame words.
void yg2PathHandleMenuInput(u16 pressed, u16 repeat);
void yg2PathHandleGridInput(u16 pressed, u16 repeat);
void yg2PathHandlePathInput(u16 pressed, u16 repeat);
void yg2PathHandleCitizenInput(u16 pressed, u16 repeat);
// The next entry (step 1 or -1) of `count` for which `shown` holds, round
// the end; `from` when no other does.
s32 yg2PathFindWrapped(s32 from, s32 count, s32 step, s32 (*shown)(s32 i));
s32 yg2PathFindNextPath(s32 from);
s32 yg2PathFindPrevPath(s32 from);
void yg2PathShowPathMessage(void);
void yg2PathEaseCursor(void);
void yg2PathCellPosition(s32 i, s32 *x, s32 *y);
// 1 when read; else the assertion report is logged and 0 given.
s32 yg2PathLoadQuestMessages(void);
s32 yg2PathLoadCitizens(void);
// Both texts and every file of the page there: 1; else 0 after the report.
s32 yg2PathLoadScene(void);
// The page as it stands: its texts under the page's style, the help line.
void yg2PathDraw(void);
}

// A tagged file of the field-info folder read whole and its records taken;
// the assertion report ("pBuf", source, line) and false when it cannot be.
bool yg2PathLoadTaggedFile(const char *name, const char *source, u32 line, void *records, u32 record_bytes, s32 count,
                           const Yg2TagField *fields, s32 nfields);
// A file there (of the field-info folder when `in_folder`), else the
// assertion report of `what` and false.
bool yg2PathFilePresent(const char *path, bool in_folder, const char *what, const char *source, u32 line);

// A text under a style's markup, its line feeds kept.
constexpr u32 YG2_STYLE_BYTES = 96;
void yg2PathDrawText(s32 x, s32 y, const char *text, const char *style);

struct PadPort;
struct ZglPacket;
// A field-info page's own loop: `load` (false: the page is left at once,
// said), then each frame `step` on the pad (false leaves) while `draw`
// draws it from the render step's slot; TRIANGLE and the soft reset leave
// from anywhere, then 10 frames run out.
void yg2PathRunPage(const char *what, bool (*load)(void), bool (*step)(const PadPort &pad),
                    void (*draw)(ZglPacket *packet));

struct CdWithinCalls;
// The disc calls the page reads with (null: the engine's), for tests.
void yg2_path_disc_bind(const CdWithinCalls *calls);

// The sound of the last step (0 none), for tests.
u32 yg2_path_last_sound(void);
