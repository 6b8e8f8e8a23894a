// Main classes of the event packs zorvanel1's process tests put on the
// synthetic disc: each event's play starts what its test follows.
class BattleEvent extends zorv.Scene {
  public void play() {
    // Kind 1 in battle slot 0 at position 1: the battle has a party.
    zorv.util.Runtime.setPartyData(0x01010000, 1);
    zorv.util.Runtime.setPartyData(0x00010002, 1);
    zorv.util.Runtime.execBattle(1, 0);
  }
}

class CasinoEvent extends zorv.Scene {
  public void play() {
    zorv.util.Runtime.minigameExec(14);
  }
}

class RobotEvent extends zorv.Scene {
  public void play() {
    zorv.util.Runtime.minigameExec(12);
  }
}

class CardEvent extends zorv.Scene {
  public void play() {
    zorv.util.Runtime.minigameExec(13);
  }
}

class GameOverEvent extends zorv.Scene {
  public void play() {
    zorv.util.Runtime.jumpCF(9999, 0);
  }
}

class FightEvent extends zorv.Scene {
  public void play() {
    // Kind 1 in battle slot 0 at position 1 against monster set 1 of the
    // map's think file.
    zorv.util.Runtime.setPartyData(0x01010000, 1);
    zorv.util.Runtime.setPartyData(0x00010002, 1);
    zorv.util.Runtime.execBattle(1, 1);
  }
}

// As FightEvent, with two of item 1 to use in the battle.
class ItemFightEvent extends zorv.Scene {
  public void play() {
    zorv.util.Runtime.addItem(0, 1);
    zorv.util.Runtime.addItem(0, 1);
    zorv.util.Runtime.setPartyData(0x01010000, 1);
    zorv.util.Runtime.setPartyData(0x00010002, 1);
    zorv.util.Runtime.execBattle(1, 1);
  }
}

class MailEvent extends zorv.Scene {
  public void play() {
    zorv.util.Runtime.mailExec(1);
  }
}

// Kind 1 at position 3 against monster set 2 (the battle models' foe,
// also at 3): both stand in front of the arena's walls.
class ModelFightEvent extends zorv.Scene {
  public void play() {
    zorv.util.Runtime.setPartyData(0x01010000, 1);
    zorv.util.Runtime.setPartyData(0x00010002, 3);
    zorv.util.Runtime.execBattle(1, 2);
  }
}
