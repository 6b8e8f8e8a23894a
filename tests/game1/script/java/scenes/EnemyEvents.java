// An event scene whose play places one field enemy: a route of four
// points, walked in a loop with a pause at its points.
class EnemyEvent extends zorv.Scene {
  public void play() {
    zorv.Enepc e = new zorv.Enepc();
    e.id = 0x4001;
    e.px = -2;
    e.pz = -2;
    zorv.util.Toolkit.getPeer(e);
    float[] route = {-2, 0, -2, 2, 0, -2, 2, 0, 1, -2, 0, 1};
    // The enemy's parameters by their byte offsets in its work area.
    e.setArgs(48, route, 8);
    e.setArgs(42, 3, 2);   // behaviour 3: the script's route, looped
    e.setArgs(8, 0x3E800000, 4);  // walk speed 0.25
    e.setArgs(24, 35, 2);  // pauses of 35 frames
    e.setArgs(26, 1, 2);   // a pause every route point
    e.setArgs(30, 0, 2);   // no threats
    e.setArgs(20, 0, 4);   // blind
    e.setArgs(100, 0, 4);  // deaf
    // The scene, and its enemy with it, last while the test watches.
    while (true) zorv.vm.System.sleep(60);
  }
}
