// Main classes of the event packs zorvanel1's process tests put on the
// synthetic disc: each event's play starts what its test follows.
class BattleEvent extends zorv.Scene {
  public void play() {
    zorv.util.Runtime.execBattle(1, 0);
  }
}

class CasinoEvent extends zorv.Scene {
  public void play() {
    zorv.util.Runtime.minigameExec(14);
  }
}

class CardEvent extends zorv.Scene {
  public void play() {
    zorv.util.Runtime.minigameExec(13);
  }
}
