// The demo disc's scenes: two maps joined by a door, the talk, the box, the
// shop, the save point and the two foes, and the events that enter the
// mini-games and come back to the field. Places and colours are the
// disc's (tests/support/game1_demo.h).
//
// The first map (MC_DEMO01, event 1000, the new game's scene): the guide
// who talks, the sliding door to the second map (its touch square,
// locator 0, lies beyond it), the squares of the card game (locator 1), the
// casino (2) and the robot game (3), and a foe that waits where it stands
// (battle 1 of the map's think file: the stronger foe, a lost fight).
// What both stages share (packed with each).
class Demo {
  static void view() {
    // Camera definition 0 a fixed camera: the eye high over the map's near
    // edge, looking at its middle, so the whole floor is in view.
    zorv.Camera.create(0).setCFPedestal(0, 0.0f, 8.0f, 10.0f, 60.0f, 0.0f, 0.0f, -2.0f, 0.0f);
    new zorv.Chr().setPlayer();
    // Kind 1 in battle slot 0 at position 3, where the battle models stand.
    zorv.util.Runtime.setPartyData(0x01010000, 1);
    zorv.util.Runtime.setPartyData(0x00010002, 3);
    // Character 3 (script id 1) in the party and V.A.V.E. 17 (0x2001)
    // ridden: the main menu's V.A.V.E. and V.I.Z. rows open.
    zorv.util.Runtime.setFriend(1);
    zorv.util.Runtime.setTakeVave(0x2001);
  }

  // The first map's touch squares: the door's to the second map, the
  // games' to their events.
  static void kick(int who, int locator) {
    if (who != 100) return;
    if (locator == 0) zorv.util.Runtime.jumpEvent(1011);
    if (locator >= 1 && locator <= 3) zorv.util.Runtime.jumpEvent(1011 + locator);
  }

  static zorv.Uwamono unit(int id, int kind, int serial, float x, float z) {
    zorv.Uwamono u = new zorv.Uwamono();
    u.id = id;
    u.px = x;
    u.pz = z;
    u.ry = 180;  // facing +z, toward the eye and the leader coming up to it
    zorv.util.Toolkit.getPeer(u);
    u.setArgs(0, kind, 2);
    u.setArgs(2, serial, 2);
    return u;
  }

  static zorv.Enepc foe(float x, float z, int preset, int battle) {
    zorv.Enepc e = new zorv.Enepc();
    e.id = 0x4001;
    e.px = x;
    e.pz = z;
    zorv.util.Toolkit.getPeer(e);
    zorv.util.Toolkit.loadResource(e, 0x4001);  // the model the scene loaded
    // The enemy's parameters by their byte offsets in its work area.
    e.setArgs(44, preset, 4);
    e.setArgs(80, battle, 2);
    return e;
  }

}

class DemoStage extends zorv.Stage {
  zorv.Enepc guide;
  zorv.Enepc foe;

  public void init() {
    Demo.view();
    // An enemy record of an id past the enemies' (a zovu model's alias): it
    // takes the talkable flags, waits where it stands and starts no battle.
    guide = new zorv.Enepc();
    guide.id = 0x4903;
    guide.px = -2.5f;
    guide.pz = -1;
    zorv.util.Toolkit.getPeer(guide);
    zorv.util.Toolkit.loadResource(guide, 0x4903);
    guide.setArgs(44, 1, 4);
    guide.talkto("talkGuide");
    // Map part 1, the door, slides toward +x as the leader comes within 3.
    zorv.Uwamono door = new zorv.Uwamono();
    door.id = 1;
    zorv.util.Toolkit.getPeer(door);
    door.setArgs(0, 1, 2);
    door.setArgs(6, 1, 1);
    door.setArgs(7, 1, 1);
    door.setArgs(8, 30, 2);
    door.setArgs(12, 0x40000000, 4);  // width 2
    door.setArgs(16, 0x40200000, 4);  // height 2.5
    door.setArgs(20, 0x3E4CCCCD, 4);  // depth 0.2
    door.setArgs(36, 0x40400000, 4);  // range 3
    foe = Demo.foe(5, -3, 1, 1);  // preset 1 sees and hears nothing
  }

  // Its lines in the font's proportional letters (font(...)), the widths
  // the window measures its English text by (its wait mark follows them).
  public void talkGuide(zorv.Enepc who, zorv.util.Window w) {
    w.print("/[font(Welcome to the demo!)]/[waitkey(0)]/[clear()]");
    w.print("/[font(The door ahead leads to the second map.)]/[waitkey(1)]/[clear()]");
    // The question once the second line has taken its key (its wait leaves
    // 1 in the window's signal).
    while (w.getSignal() != 1) zorv.vm.System.sleep(1);
    zorv.util.Menu ask = zorv.util.Menu.create();
    // The question, an empty string, the answers: the menu is made as wide
    // as the question. A question keeps no markup: the font's code 25 3
    // itself gives its proportional letters.
    ask.addQuery(new String[] {"\u0019\u0003Shall I give you a hint?", "", "/[font(Yes)]", "/[font(No)]"}, 4);
    zorv.vm.System.waitFor(ask);
    if (ask.getSelected() == 0) w.print("/[font(The squares here start the games. Good luck!)]/[waitkey(0);close()]");
    else w.print("/[font(Then find them on your own. Good luck!)]/[waitkey(0);close()]");
    // The talk lasts until its window has closed: a talk handler that
    // returned at once would leave ○ to start the talk again.
    zorv.vm.System.waitFor(w);
  }

  public void KickEvent(int who, int locator) {
    Demo.kick(who, locator);
  }
}

// The second map (MC_DEMO02, event 1011): an item box (serial 5), shop 1,
// a save point, the gate back to the first map (locator 0) and a foe that
// sees, chases and touches the leader (battle 2: a weak foe with a model
// and gains, which the party beats).
class DemoStage2 extends zorv.Stage {
  zorv.Enepc foe;

  public void init() {
    Demo.view();
    Demo.unit(0x7005, 4, 5, 3, 0);   // the item box
    Demo.unit(0x7007, 7, 1, 3, 3);   // shop 1
    Demo.unit(0x7006, 6, 0, -3, 3);  // the save point
    foe = Demo.foe(0, -7, 0, 2);     // preset 0 sees and chases
  }

  public void KickEvent(int who, int locator) {
    if (who == 100 && locator == 0) zorv.util.Runtime.jumpEvent(1000);
  }
}

// Events 1012-1014: a mini-game, then back to the first map's stage (the
// leader at its start): an event scene that ends clears the field's actors,
// the leader's too.
class DemoCard extends zorv.Scene {
  public void play() {
    zorv.util.Runtime.minigameExec(13);
    zorv.util.Runtime.jumpEvent(1000);
  }
}

class DemoCasino extends zorv.Scene {
  public void play() {
    zorv.util.Runtime.minigameExec(14);
    zorv.util.Runtime.jumpEvent(1000);
  }
}

class DemoRobot extends zorv.Scene {
  public void play() {
    zorv.util.Runtime.minigameExec(12);
    zorv.util.Runtime.jumpEvent(1000);
  }
}
