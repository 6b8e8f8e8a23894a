// A field stage with two enemies that wait where they stand (their
// preset 0: they react to the player, see and hear nothing and pause on)
// and start battle 0 at a touch. The map's touch-square locator kicks
// KickEvent, which queues the second enemy a move to (3, -3).
class EncounterStage extends zorv.Stage {
  zorv.Enepc near, far;

  zorv.Enepc enemy(float x, float z) {
    zorv.Enepc e = new zorv.Enepc();
    e.id = 0x4001;
    e.px = x;
    e.pz = z;
    zorv.util.Toolkit.getPeer(e);
    // The enemy's parameters by their byte offsets in its work area.
    e.setArgs(44, 0, 4);  // preset 0
    e.setArgs(80, 0, 2);  // battle id 0
    return e;
  }

  public void init() {
    // Kind 1 in battle slot 0 at position 1: the battles have a party.
    zorv.util.Runtime.setPartyData(0x01010000, 1);
    zorv.util.Runtime.setPartyData(0x00010002, 1);
    near = enemy(-2.5f, 1.5f);
    far = enemy(3, 1.5f);
  }

  public void KickEvent(int who, int locator) {
    if (who != 100 || locator != 0) return;
    // Command 15, a move of no frames, at the head of the enemy's queue.
    far.setArgs(132, 15, 4);
    far.setArgs(196, 3, 4);
    far.setArgs(260, -3, 4);
    far.setArgs(324, 0, 4);
    far.setArgs(128, 1, 4);
  }
}
