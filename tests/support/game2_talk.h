// The demo disc with a conversation of our own in scene 7001: its script
// waits for SELECT, then a speaker of ours talks (the text window, its name
// and English text), sets quest 1, asks a yes/no choice, opens the number
// entry and then a shop list of two rows; it also opens the main menu's
// quest-path and treasure-list commands, whose pages read the field-info
// folder's files here.
#pragma once
#include <string>
#include <vector>

#include "support/game_disc.h"

namespace zt {

// Its texts, in the order the script shows them.
inline const char *const G2_TALK_SPEAKER = "Mira";
inline const char *const G2_TALK_GREETING = "[Mira]Welcome to the harbour, traveller. The tide is low today.";
inline const char *const G2_TALK_QUESTION = "[Mira]Will you find my lost lamp?";
inline const char *const G2_TALK_CHOICES = "Yes\nNo";
inline const char *const G2_TALK_COUNT = "[Mira]How many lamps do you see?";
inline const char *const G2_TALK_SHOP = "[Mira]Take a look at my wares.";
inline const char *const G2_TALK_WARES[2] = {"Rope", "Lantern Oil"};
constexpr int G2_TALK_COSTS[2] = {30, 120};
constexpr int G2_TALK_QUEST = 1;
constexpr int G2_TALK_ENTRY_START = 3, G2_TALK_ENTRY_DIGITS = 2;
constexpr int G2_TALK_PATH_COMMAND_FLAG = 232;      // the menu's quest-path command
constexpr int G2_TALK_TREASURE_COMMAND_FLAG = 231;  // and its treasure-list command
// Quest 1's record of QuestMes.txt.
inline const char *const G2_QUEST_SUBJECT = "The lost lamp";
inline const char *const G2_QUEST_LOCATION = "Old Harbour";
inline const char *const G2_QUEST_CLIENT = "Mira";
inline const char *const G2_QUEST_IN_PROGRESS = "Find the lamp Mira lost on the quay.";
// The field-info folder's name on it, and the file the page shows a
// citizen's portrait from (a test removes it).
inline const char *const G2_FIELD_INFO_FOLDER = "fieldinfo";
inline const char *const G2_PORTRAIT_FILE = "fieldinfo/img/citizen/c01.ztx";

// The conversation's opening, shared with the demo disc's scene 7001: the
// natives it imports (samp's padRead as "pad" is the scene's own), and its
// steps from the label "talk": SELECT awaited, the greeting (library text
// `texts`) until CIRCLE, quest 1 set, the question (`texts` + 1) with its
// yes/no list (`texts` + 2), the choice stored in global `choice`. Global
// `busy` (when not -1) is non-zero from SELECT until 30 frames after the
// choice.
std::string game2_talk_imports();
std::string game2_talk_opening(int texts, int choice, int busy);

// Scene 7001's image source with the conversation.
std::string game2_talk_scene_source();
std::vector<std::string> game2_talk_texts();

#if defined(__i386__)
// `portrait`: with the first portrait in the field-info folder.
GameDisc game2_talk_disc(bool portrait = true);
#endif

}  // namespace zt
