// The Battle Formation page: moving a combatant to another of the six
// positions or replacing it with a reserve, the models walking to their
// places, the floor grid and the spot under the chosen position.
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "game1/engine/matrix_stack.h"
#include "game1/menu/charactor_internal.h"
#include "game1/menu/menu_data.h"
#include "game1/menu/menu_model.h"
#include "game1/menu/print.h"
#include "game1/world/party.h"
#include "platform/console/log.h"

namespace {

constexpr f32 PI = 3.14159265f;
constexpr s32 GUEST = 12, GUEST2 = 11;
// Indexed by formation position 1 to 6. Entry 0 repeats entry 1, so index 0 also gives a real
// place. Positions 1 to 3 run from x = 1 down to -1 at z = 0.6, and 4 to 6 do the same at z =
// -0.6.
const f32 kPositions[7][3] = {{1, 0, 0.6f},  {1, 0, 0.6f},  {0, 0, 0.6f}, {-1, 0, 0.6f},
                              {1, 0, -0.6f}, {0, 0, -0.6f}, {-1, 0, -0.6f}};
const char kAccept[] = "\x1E\x01";

// Laid over a task's work bytes by a cast. Zeroed bytes mean state 0, so clearing the work area
// restarts the spot.
struct SpotWork {
  u8 state, visible;
  u8 pad[2];
  s32 counter;
  f32 position[4];
  f32 intensity, pulse, pulse_step;
};
struct GridWork {
  u8 state, visible;
  u8 pad[2];
  s32 counter;
  f32 scale[4];
  f32 fade;
};
// The tasks cast their work area to these structs, so a field that pushes either one past 112
// bytes must stop the build.
static_assert(sizeof(SpotWork) <= 112 && sizeof(GridWork) <= 112);

// rot and pos are the camera's eased angles and offset, kept between calls. spot and grid are
// copied from the running tasks and read back through the two view functions.
struct FormationState {
  ZglVector rot, pos;
  SpotWork spot;  // a copy for tests
  GridWork grid;
};
FormationState fs;

sCharWork &w() { return char_work(); }

// This block of step numbers covers choosing a place and confirming it. It turns the camera and
// shows the spot, and it dims the models that are not selected.
bool position_steps(u8 step) { return step >= 176 && step <= 191; }
// While the step is in this block the models fade out and the grid shrinks away, then both return
// when the step leaves it.
bool replace_steps(u8 step) { return step >= 192 && step <= 207; }

s32 slot_of(s32 id) {
  const sPartyData *p = PartyDataGet();
  for (s32 i = 0; i < 3; ++i)
    if (p->slot[i].id == id) return i;
  return -1;
}

// Rebuilds MenuCharParty from the party's battle members, at most three. Entries past s.count keep
// old values, so readers must stay below the count. It has to run again after a battle slot
// changes.
void read_combatants() {
  sCharWork &s = w();
  s32 ids[3] = {};
  const s32 n = PartyAttackerGet(ids);
  s.count = 0;
  for (s32 i = 0; i < n && i < 3; ++i) MenuCharParty[s.count++] = (s16)MenuMemberIdChange(ids[i]);
}

// Names end their sentence; the one that already ends in a full stop does not
// get another.
const char *stop_after(const char *name) {
  const size_t n = strlen(name);
  // The length test comes first because an empty name has no last character to look at. An empty
  // name gets the full stop.
  return n && name[n - 1] == '.' ? "" : ".";
}

// Falls back to char_name when the menu text is absent or empty.
const char *name_of(s32 id) {
  const sMenuText *t = MenuTextGet(menu_item_id(MENU_KIND_CHARACTER, id));
  return t && t->text1 && *t->text1 ? t->text1 : char_name(id);
}

void member_step(u8 step) {
  sCharWork &s = w();
  if (step == CHAR_STEP_FORM_MEMBER) {
    // The inner test keeps the modulus from dividing by zero in an empty party. The modulus itself
    // brings an index left over from a larger party back into range: index 2 with two members
    // picks entry 0.
    s.selected = MenuCharParty[s.index % (s.count ? s.count : 1)];
    // Moving to the next number makes the set-up above run once per entry. The other steps of this
    // page use the same pair of numbers.
    MenuWork.ch = CHAR_STEP_FORM_MEMBER + 1;
  }
  char_help("Please select a character.");
  if (s.wait) return;
  const u16 rep = char_repeat();
  // Tested before the empty-party return, so the page can be left even when there is nobody to
  // select.
  if (rep & ZGL_PAD_CROSS) {
    char_go(CHAR_STEP_LEAVE, 0);
    char_sound(CHAR_SOUND_BACK);
    return;
  }
  if (!s.count) return;
  if (rep & ZGL_PAD_CIRCLE) {
    // The two guest ids stop here and never reach the command menu, so the later steps can take it
    // that s.selected is not a guest.
    if (s.selected == GUEST || s.selected == GUEST2) {
      pc_log("menu: guest %d cannot be moved", s.selected);
      char_sound(CHAR_SOUND_REFUSED);
      return;
    }
    char_go(CHAR_STEP_FORM_COMMAND, 8);
    char_sound(CHAR_SOUND_ACCEPT);
    return;
  }
  // s.selected follows the cursor on each call that gets this far, and the command, position and
  // reserve steps all work on it.
  s.index = (s8)MenuSelectMove(s.index, s.count, 1);
  s.selected = MenuCharParty[s.index];
}

void command_step(u8 step) {
  sCharWork &s = w();
  if (step == CHAR_STEP_FORM_COMMAND) MenuWork.ch = CHAR_STEP_FORM_COMMAND + 1;
  static const char *const kHelp[3] = {"Change the battle formation of the combatant.",
                                       "Replace the combatant with reserves.", "Cancel."};
  char_help("%s", kHelp[s.row % 3]);
  if (s.wait) return;
  s.row = (s8)MenuSelectMove(s.row, 3, 0);
  const u16 press = char_pressed();
  if (press & ZGL_PAD_CROSS) {
    char_go(CHAR_STEP_FORM_MEMBER, 8);
    char_sound(CHAR_SOUND_BACK);
  } else if (press & ZGL_PAD_CIRCLE) {
    if (s.row == 1) {
      // Replacing needs at least one reserve and a nonzero answer from the party's lock check for
      // this member.
      if (s.reserve_count > 0 && PartyFriendLockCheck(s.selected, 2)) {
        char_go(CHAR_STEP_FORM_RESERVE, 8);
        char_sound(CHAR_SOUND_ACCEPT);
      } else {
        pc_log("menu: character %d cannot be replaced", s.selected);
        char_sound(CHAR_SOUND_REFUSED);
      }
    } else if (s.row == 2) {
      char_go(CHAR_STEP_FORM_MEMBER, 8);
      char_sound(CHAR_SOUND_BACK);
    } else {
      // Splits the position into row and column so the cursor starts where the member stands.
      // Position 5 gives row (5 - 1 + 3) % 3 = 1 and column 1, and 1 + 3 * 1 + 1 gives 5 again.
      // Adding 3 keeps the remainder from going negative for position 0.
      const s32 pos = PartyAttackPosGet(s.selected);
      s.f_row = (u8)((pos - 1 + 3) % 3);
      s.f_column = pos > 3 ? 1 : 0;
      s.f_position = (u8)(s.f_row + 3 * s.f_column + 1);
      char_go(CHAR_STEP_FORM_POSITION, 16);
      char_sound(CHAR_SOUND_ACCEPT);
    }
  }
}

void position_step(u8 step) {
  sCharWork &s = w();
  if (step == CHAR_STEP_FORM_POSITION) MenuWork.ch = CHAR_STEP_FORM_POSITION + 1;
  char_help("Select a new location for your character and press %s.", kAccept);
  if (s.wait) return;
  const u16 rep = char_repeat(), press = char_pressed();
  // The directions are compared for equality, so two held together move nothing. Adding 2 modulo 3
  // steps back by one without passing below zero: row 0 goes to row 2.
  if (rep == ZGL_PAD_DOWN) {
    s.f_row = (u8)((s.f_row + 2) % 3);
    char_sound(CHAR_SOUND_FORMATION);
  } else if (rep == ZGL_PAD_UP) {
    s.f_row = (u8)((s.f_row + 1) % 3);
    char_sound(CHAR_SOUND_FORMATION);
  } else if (rep == ZGL_PAD_LEFT || rep == ZGL_PAD_RIGHT) {
    // There are two columns, so left and right both flip to the other one.
    s.f_column ^= 1;
    char_sound(CHAR_SOUND_FORMATION);
  }
  // Worked out again on each accepted call, so the spot and the walking models follow the cursor.
  // The result stays within 1 to 6.
  s.f_position = (u8)(s.f_row + 3 * s.f_column + 1);
  if (press & ZGL_PAD_CIRCLE) {
    // Zero means the place is empty. An occupant's id goes through MenuMemberIdChange before the
    // comparison because s.selected holds converted ids.
    const s32 there = PartyAttackPosCheck(s.f_position);
    if (there && MenuMemberIdChange(there) == s.selected) {
      char_sound(CHAR_SOUND_REFUSED);
    } else {
      // An occupied place asks for a swap and an empty one for a plain move. Both go to
      // confirm_step, and target_of reads the step to preview the walk.
      char_go(there ? CHAR_STEP_FORM_SWAP : CHAR_STEP_FORM_MOVE, 4);
      char_sound(CHAR_SOUND_POSITION);
    }
  } else if (press & ZGL_PAD_CROSS) {
    if (!MenuCursorKeepCheck()) s.row = 0;
    char_go(CHAR_STEP_FORM_MEMBER, 4);
    char_sound(CHAR_SOUND_BACK);
  }
}

void confirm_step(u8 step) {
  sCharWork &s = w();
  // The swap has an entry number and a running number, while the move stays on its single number.
  // That is why the swap is recognised by two values.
  const bool swap = step == CHAR_STEP_FORM_SWAP || step == CHAR_STEP_FORM_SWAP + 1;
  if (step == CHAR_STEP_FORM_SWAP) MenuWork.ch = CHAR_STEP_FORM_SWAP + 1;
  // Nothing is written to the party until Circle, so the occupant can be looked up afresh on each
  // call. The name uses the converted id, but PartyAttackPosChange gets the id as the party
  // returned it.
  const s32 other = PartyAttackPosCheck(s.f_position);
  if (swap)
    char_help("Change places with %s?\nPress %s to accept.", char_name(MenuMemberIdChange(other)), kAccept);
  else
    char_help("Move %s here?\nPress %s to accept.", char_name(s.selected), kAccept);
  if (s.wait) return;
  const u16 press = char_pressed();
  if (press & ZGL_PAD_CIRCLE) {
    if (swap)
      PartyAttackPosChange(s.selected, other);
    else
      PartyAttackPosSet(s.selected, s.f_position);
    pc_log("menu: character %d stands at position %d", s.selected, s.f_position);
    char_go(CHAR_STEP_FORM_DONE, 8);
    char_sound(CHAR_SOUND_ACCEPT);
  } else if (press & ZGL_PAD_CROSS) {
    // Party data is unchanged at this point, so leaving the confirm step is enough to make
    // target_of send the models back to their recorded places.
    MenuWork.ch = CHAR_STEP_FORM_POSITION + 1;
    // A cancelled swap sets a new wait. A cancelled move leaves s.wait at the 0 that was needed to
    // get here, so the next call can take input.
    s.wait = swap ? 4 : s.wait;
    char_sound(CHAR_SOUND_BACK);
  }
}

// Swaps a battle member for a reserve. The party slot, leader, reserve list and combatant list
// change together here; the models catch up later in MenuBattleModelMain and replaced_step.
void reserve_step(u8 step) {
  sCharWork &s = w();
  if (step == CHAR_STEP_FORM_RESERVE) {
    if (!MenuCursorKeepCheck()) s.reserve_cursor = 0;
    MenuWork.ch = CHAR_STEP_FORM_RESERVE + 1;
  }
  const s32 out = s.selected, in = MenuCharPartyReser[s.reserve_cursor % CHAR_RESERVE_MAX];
  const char *in_name = name_of(in);
  char_help("Remove %s and replace with %s%s\nPress %s to accept.", name_of(out), in_name, stop_after(in_name), kAccept);
  if (s.wait) return;
  const u16 rep = char_repeat(), press = char_pressed();
  if ((rep == ZGL_PAD_UP || rep == ZGL_PAD_DOWN) && s.reserve_count > 1) {
    // Going up adds the count less one, which wraps without a negative value: with four reserves,
    // cursor 0 goes to (0 + 3) % 4 = 3.
    s.reserve_cursor = (u8)((s.reserve_cursor + (rep == ZGL_PAD_DOWN ? 1 : s.reserve_count - 1)) % s.reserve_count);
    char_sound(CHAR_SOUND_CURSOR);
  } else if (press & ZGL_PAD_CROSS) {
    if (!MenuCursorKeepCheck()) s.row = 0;
    char_go(CHAR_STEP_FORM_COMMAND, 4);
    char_sound(CHAR_SOUND_BACK);
  } else if (press & ZGL_PAD_CIRCLE) {
    const s32 slot = slot_of(out);
    // Checked before anything is written, so a member without a battle slot or an empty reserve
    // entry leaves the party as it was.
    if (slot < 0 || in <= 0) {
      char_sound(CHAR_SOUND_REFUSED);
      return;
    }
    // Leadership must be read while the outgoing member still holds the slot. It is passed on once
    // the newcomer's id is in place.
    const bool led = PartyLeaderCheck(out) != 0;
    PartyDataGet()->slot[slot].id = (u16)in;
    if (led) PartyLeaderSet(in);
    // The outgoing member takes the newcomer's entry in the reserve list. replaced_step reads it
    // back from this same cursor position, so the cursor must not move in between.
    MenuCharPartyReser[s.reserve_cursor % CHAR_RESERVE_MAX] = (s16)out;
    // A request to the outgoing member's model: MenuBattleModelMain compares it with its own id,
    // starts closing and clears it.
    s.close = (u8)out;
    s.new_member = (u16)in;
    // The slot has just changed, so the list of combatants has to be read again before the member
    // step uses it.
    read_combatants();
    char_shared().cards_stale = true;
    s.selected = (s16)in;
    char_go(CHAR_STEP_FORM_REPLACED, 8);
    char_sound(CHAR_SOUND_REPLACED);
  }
}

// Waits for the outgoing model to go and then creates the newcomer's in the same entry. It is
// called repeatedly on one step number until that happens.
void replaced_step() {
  sCharWork &s = w();
  // The outgoing member is found in the reserve entry that reserve_step gave it.
  const s32 out = s.selected == (s16)s.new_member ? MenuCharPartyReser[s.reserve_cursor % CHAR_RESERVE_MAX] : 0;
  const char *in_name = name_of(s.new_member);
  char_help("Remove %s and replace with %s%s", name_of(out), in_name, stop_after(in_name));
  if (s.wait) return;
  // The newcomer's model takes the battle slot's entry.
  const s32 slot = slot_of(s.new_member);
  void **entry = &MenuModelOut[(slot < 0 ? s.index : slot) & 3];
  const sMenuModel *m = (const sMenuModel *)*entry;
  // The entry is still in use while it holds the outgoing character and that model has not reached
  // MM_ENDING. Clearing it sooner would lose the pointer to a model that is still closing.
  if (m && m->character == (u16)out && m->state != MM_ENDING) return;
  *entry = nullptr;
  MenuModelCreate(entry, s.new_member);
  // The entry is tested again because it was set to null above and creation may leave it so.
  if (*entry) MenuModelExtFuncSet((sMenuModel *)*entry, MenuBattleModelMain, nullptr);
  s.wait = 1;
  MenuWork.ch = CHAR_STEP_FORM_BACK;
}

// The coordinate a member's model walks to.
const f32 *target_of(s32 id) {
  const sCharWork &s = w();
  const u8 step = MenuWork.ch;
  // The two guest ids are turned into 19 and 20 for the position lookup; other ids pass through
  // unchanged.
  s32 pos = PartyAttackPosGet(id == GUEST ? 19 : id == GUEST2 ? 20 : id);
  if (pos < 1 || pos > 6) pos = 1;
  const s32 mine = PartyAttackPosGet(s.selected);
  // During the swap question the two models already walk to each other's places. With the selected
  // member at 2 and the other at 5, the first heads for 5 and the second for 2, though the party
  // still records the old places.
  if (step == CHAR_STEP_FORM_SWAP + 1) {
    const s32 other = MenuMemberIdChange(PartyAttackPosCheck(s.f_position));
    if (id == s.selected) pos = s.f_position;
    else if (id == other && mine >= 1 && mine <= 6) pos = mine;
  } else if (step == CHAR_STEP_FORM_MOVE && id == s.selected) {
    pos = s.f_position;
  }
  return kPositions[pos];
}

// Points come as packed x, y, z triples. n must not exceed 30, the size of v and the number of
// grid points.
void project(ZglScreenVertex *out, const f32 *p, s32 n) {
  ZglVector v[30];
  for (s32 i = 0; i < n && i < 30; ++i) v[i] = {p[3 * i], p[3 * i + 1], p[3 * i + 2], 1.0f};
  ZglMatrix unit;
  // A unit matrix is pushed, saved and popped again, so the points are taken as they are and the
  // stack is left as it was found.
  zglMatrixStackPushUnit();
  zglMatrixStackSave(&unit);
  zglMatrixStackPop(1);
  zglRotTransPersN(out, &unit, v, n, 1);
}

// Covers a fixed part of the remaining distance on each call, so movement starts fast and slows
// down. From 0 to 1 with part 0.2 the values run 0.2, 0.36, 0.488.
f32 toward(f32 v, f32 target, f32 part) { return v + (target - v) * part; }

}  // namespace

void char_formation_setup(void) {
  if (MenuTask_XMX) {
    // Zeroed work puts both tasks back in state 0, so the grid and spot run through their opening
    // again.
    for (zglTaskFunc f : {tskCharLineField, tskCharSpotLight})
      if (sTask *t = zglTaskEntryPrev(MenuTask_XMX, f, nullptr)) memset(t->work, 0, sizeof t->work);
  }
  for (s32 i = 0; i < 3; ++i)
    if (sMenuModel *m = (sMenuModel *)MenuModelOut[i]) MenuModelExtFuncSet(m, MenuBattleModelMain, nullptr);
}

// Runs one call of the current step. The paired numbers are an entry step and the running step it
// turns into.
void char_formation_step(u8 step) {
  switch (step) {
    case 160:
    case 161: member_step(step); break;
    case 162:
    case 163: command_step(step); break;
    case 178:
    case 179: position_step(step); break;
    case 180:
    case 181:
    case 182: confirm_step(step); break;
    case CHAR_STEP_FORM_DONE:
      if (!w().wait) char_go(CHAR_STEP_FORM_COMMAND, 8);
      break;
    case 194:
    case 195: reserve_step(step); break;
    case CHAR_STEP_FORM_REPLACED: replaced_step(); break;
    case CHAR_STEP_FORM_BACK:
      if (!w().wait) char_go(CHAR_STEP_FORM_COMMAND, 4);
      break;
  }
}

// The same pose that camera_move eases toward outside the position steps, so the page opens
// without a glide.
void char_formation_camera_reset(void) {
  fs.rot = {-PI / 4, 0.0f, 0.0f, 0.0f};
  fs.pos = {-1.7f, -0.2f, 1.5f, 1.0f};
}

void char_formation_camera_move(sCamera *c) {
  const bool in = position_steps(MenuWork.ch);
  const ZglVector rot = in ? ZglVector{-PI / 2, 0.0f, PI / 2, 0.0f} : ZglVector{-PI / 4, 0.0f, 0.0f, 0.0f};
  const ZglVector pos = in ? ZglVector{-1.8f, -0.3f, 1.0f, 1.0f} : ZglVector{-1.7f, -0.2f, 1.5f, 1.0f};
  // Each call closes a tenth of the gap, so entering or leaving the position steps swings the view
  // instead of cutting.
  fs.rot.x = toward(fs.rot.x, rot.x, 0.1f), fs.rot.y = toward(fs.rot.y, rot.y, 0.1f);
  fs.rot.z = toward(fs.rot.z, rot.z, 0.1f);
  fs.pos.x = toward(fs.pos.x, pos.x, 0.1f), fs.pos.y = toward(fs.pos.y, pos.y, 0.1f);
  fs.pos.z = toward(fs.pos.z, pos.z, 0.1f);
  c->angles = {fs.rot.x, fs.rot.y, fs.rot.z, 0.0f};
  // The camera orbits the grid at 6.5 from the offset point.
  ZglVector far{0, 0, 6.5f, 1}, off = fs.pos, a, b;
  // The distance vector and the offset go through the same rotation, so the offset turns with the
  // view. The pop leaves the matrix stack as it was.
  zglMatrixStackPushUnit();
  zglMatrixStackRotY(fs.rot.y);
  zglMatrixStackRotX(fs.rot.x);
  zglMatrixStackRotZ(fs.rot.z);
  zglMatrixStackMulVector(&a, &far);
  zglMatrixStackMulVector(&b, &off);
  zglMatrixStackPop(1);
  c->position = {a.x + b.x, a.y + b.y, a.z + b.z, 1.0f};
}

sCharSpotView char_spot_view(void) {
  return {fs.spot.state, fs.spot.visible, fs.spot.intensity, fs.spot.pulse,
          {fs.spot.position[0], fs.spot.position[1], fs.spot.position[2]}};
}
sCharGridView char_grid_view(void) { return {fs.grid.state, fs.grid.visible, fs.grid.fade}; }

extern "C" {

// Per-call work of one battle model. page_step 0 places it, 1 starts the fade-in, 20 is the normal
// display, 22 is dimmed, 24 is faded out, and 30 and 31 close it. It walks toward target_of
// throughout.
void MenuBattleModelMain(sMenuModel *m, void *) {
  sCharWork &s = w();
  const u8 step = MenuWork.ch;
  // Without an actor there is nothing to fade or move, so leaving the page breaks the unit
  // directly.
  if (!m->actor) {
    if (step == CHAR_STEP_LEAVE) MenuModelUnitBreak(m);
    return;
  }
  sMenuActorBlock *b = menu_actor_block(m->actor);
  if (!b->initialised) return;
  const s32 id = MenuMemberIdChange(m->character);
  const f32 *t = target_of(id);
  if (step == CHAR_STEP_LEAVE || (s.close && s.close == id)) {
    // The request is cleared by the model it names, so that it is acted on once.
    if (s.close == id) s.close = 0;
    // Raised only from below 30, so a close already at step 31 is not sent back to its start.
    if (m->page_step < 30) m->page_step = 30;
  }
  switch (m->page_step) {
    case 0:
      // The first placement is direct; otherwise the model would be seen walking in from wherever
      // the actor began.
      for (s32 i = 0; i < 3; ++i) b->navel[i] = t[i];
      m->page_step = 1;
      break;
    case 1:
      MenuModelUnitOpen(m, MM_DRAW_FADE_IN);
      m->page_step = 20;
      break;
    case 20:
      if (position_steps(step) && id != s.selected) {
        MenuModelUnitOpen(m, MM_DRAW_DIM);
        m->page_step = 22;
      } else if (replace_steps(step)) {
        MenuModelUnitOpen(m, MM_DRAW_FADE_OUT);
        m->page_step = 24;
      }
      break;
    case 22:
    case 24:
      // Both states return through 20. A change from position steps to replace steps therefore
      // brightens the model for one call and starts the fade-out on the next.
      if ((m->page_step == 22 && !position_steps(step)) || (m->page_step == 24 && !replace_steps(step))) {
        MenuModelUnitOpen(m, MM_DRAW_FADE_IN);
        m->page_step = 20;
      }
      break;
    case 30:
    case 31: menu_model_close_steps(m, MM_DRAW_FADE_OUT); break;
  }
  for (s32 i = 0; i < 3; ++i) b->navel[i] = toward(b->navel[i], t[i], 0.2f);
}

s32 tskCharSpotLight(sTask *task) {
  SpotWork &t = *(SpotWork *)task->work;
  const sCharWork &s = w();
  const u8 step = MenuWork.ch;
  if (step == CHAR_STEP_SWITCH || s.mode == 0) {
    zglTaskWaitRemove(task);
    return 0;
  }
  const f32 *at = kPositions[s.f_position >= 1 && s.f_position <= 6 ? s.f_position : 1];
  // State 0 prepares, 2 waits hidden, 10 shows the spot and 20 fades it, after which 2 can show it
  // again.
  switch (t.state) {
    case 0: t.visible = 0, t.state = 2; break;
    case 2:
      if (position_steps(step)) {
        t.intensity = 0, t.pulse = 1.04f, t.pulse_step = 1.0f / 24;
        // The spot starts right under the chosen place. Later changes of place make it slide
        // there, by 0.4 of the gap per call.
        for (s32 i = 0; i < 3; ++i) t.position[i] = at[i];
        t.visible = 1, t.state = 10;
      }
      break;
    case 10:
      // Steps of one eighth reach full intensity in eight calls, and state 20 takes it down at the
      // same rate.
      t.intensity = fminf(t.intensity + 0.125f, 1.0f);
      if (!position_steps(step)) t.state = 20;
      break;
    case 20:
      t.intensity -= 0.125f;
      if (t.intensity <= 0) t.intensity = 0, t.visible = 0, t.state = 2;
      break;
  }
  t.pulse += t.pulse_step;
  // The direction is tested along with the limit, so a pulse still past the limit does not turn
  // round twice. 1.04 + 1/24 is about 1.08 and flips the step; the next value, 1.04, is already
  // falling and is left alone.
  if ((t.pulse_step > 0 && t.pulse >= 1) || (t.pulse_step < 0 && t.pulse <= 0)) t.pulse_step = -t.pulse_step;
  // Copied before the early return so that a hidden spot is reported too. The copy at the end adds
  // the position moved below.
  fs.spot = t;
  if (!t.visible) return 0;
  for (s32 i = 0; i < 3; ++i) t.position[i] = toward(t.position[i], at[i], 0.4f);
  ZglScreenVertex v;
  project(&v, t.position, 1);
  sPrintCircle c{};
  // The shift drops four fraction bits and the subtraction removes the drawing offset: a raw x of
  // 32768 becomes 2048 - 1792 = 256.
  c.x = (s16)((v.x >> 4) - 1792), c.y = (s16)((v.y >> 4) - 1824);
  c.z = (u32)v.z;
  c.r = 160, c.g = 160, c.b = 96, c.a = 128;
  // At full intensity the radius swings between about 48 and 64. While fading, the spot shrinks as
  // the first term falls; its centre alpha stays the same.
  c.radius = (s32)(48 * t.intensity + 16 * t.pulse);
  c.segments = 32;
  c.rim_r = 160, c.rim_g = 160, c.rim_b = 96, c.rim_a = 0;
  endPrintDirectCircle(&c);
  fs.spot = t;
  return 0;
}

s32 tskCharLineField(sTask *task) {
  GridWork &t = *(GridWork *)task->work;
  const sCharWork &s = w();
  const u8 step = MenuWork.ch;
  if (step == CHAR_STEP_SWITCH || s.mode == 0) {
    zglTaskWaitRemove(task);
    return 0;
  }
  // The fade drops evenly and stops at zero, while the width and depth ease toward zero.
  auto fade_out = [&t]() {
    t.fade = fmaxf(t.fade - 0.02f, 0.0f);
    t.scale[0] = toward(t.scale[0], 0, 0.2f), t.scale[2] = toward(t.scale[2], 0, 0.2f);
  };
  // Leaving overrides whatever a shown grid is doing. State 99 fades it and then removes the task.
  if (step == CHAR_STEP_LEAVING && t.state != 99 && t.state >= 10) t.state = 99;
  switch (t.state) {
    case 0:
      t.counter = 8;
      t.scale[0] = 0, t.scale[1] = 1, t.scale[2] = 0, t.scale[3] = 1;
      t.fade = 0, t.visible = 0, t.state = 2;
      break;
    case 2:
      // The counter starts at 8, so the grid stays hidden through seven calls here and appears on
      // the eighth.
      if (--t.counter <= 0) t.visible = 1, t.state = 10;
      break;
    case 10:
      t.fade = fminf(t.fade + 0.02f, 1.0f);
      t.scale[0] = toward(t.scale[0], 1, 0.2f), t.scale[2] = toward(t.scale[2], 1, 0.2f);
      if (t.fade >= 1) t.state = 20;
      break;
    case 20:
      if (replace_steps(step)) t.state = 30;
      break;
    case 30:
      fade_out();
      // Goes back to 10 and not 20, so the grid grows again from the fade and scale it had
      // reached.
      if (!replace_steps(step)) t.state = 10;
      break;
    case 99:
      fade_out();
      if (t.fade <= 0) {
        // The usual copy further down is skipped on this path, so the final faded state is stored
        // before the task goes.
        fs.grid = t;
        zglTaskWaitRemove(task);
        return 0;
      }
      break;
  }
  fs.grid = t;
  if (!t.visible) return 0;
  f32 p[30 * 3];
  for (s32 i = 0; i < 6; ++i)
    for (s32 j = 0; j < 5; ++j) {
      f32 *q = &p[3 * (i * 5 + j)];
      // Lines stand at x = 2.5 to -2.5 in steps of 1 and z = 2.4 to -2.4 in steps of 1.2. The six
      // formation places fall in the middle of cells: x = 1 lies between 1.5 and 0.5, z = 0.6
      // between 1.2 and 0.
      q[0] = (2.5f - i) * t.scale[0], q[1] = 0, q[2] = (2.4f - 1.2f * j) * t.scale[2];
    }
  ZglScreenVertex v[30];
  project(v, p, 30);
  // Alpha for the points along a line, zero at both ends so the grid melts away at its border. It
  // is multiplied by the fade: 120 at fade 0.5 gives 60.
  static const u8 kAlong5[5] = {0, 64, 120, 64, 0}, kAlong6[6] = {0, 64, 120, 120, 64, 0};
  // A zero Z ends a line, so no real point carries one.
  auto point = [&](sPrintGsPoint &g, const ZglScreenVertex &sv, u8 alpha) {
    g = {(u32)sv.x, (u32)sv.y, (u32)(sv.z ? sv.z : 1), 0, 96, 160, 160, (u8)(alpha * t.fade)};
  };
  for (s32 i = 0; i < 6; ++i) {
    // One entry more than the five points, for the zero entry that ends the line. The lines the
    // other way need seven for the same reason.
    sPrintGsPoint line[6];
    for (s32 j = 0; j < 5; ++j) point(line[j], v[i * 5 + j], kAlong5[j]);
    line[5] = {0, 0, 0, 0, 0, 0, 0, 0};
    endPrintDirectLine(line);
  }
  for (s32 j = 0; j < 5; ++j) {
    sPrintGsPoint line[7];
    for (s32 i = 0; i < 6; ++i) point(line[i], v[i * 5 + j], kAlong6[i]);
    line[6] = {0, 0, 0, 0, 0, 0, 0, 0};
    endPrintDirectLine(line);
  }
  return 0;
}

}  // extern "C"
