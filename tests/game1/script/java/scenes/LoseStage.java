// A field stage on map 0 with one enemy that waits where it stands (preset
// 0) and starts battle 1 of the map's think file: the stronger foe of the
// fight disc variant.
class LoseStage extends zorv.Stage {
  zorv.Enepc foe;

  public void init() {
    // Kind 1 in battle slot 0 at position 1.
    zorv.util.Runtime.setPartyData(0x01010000, 1);
    zorv.util.Runtime.setPartyData(0x00010002, 1);
    foe = new zorv.Enepc();
    foe.id = 0x4001;
    foe.px = 3;
    foe.pz = 3;
    zorv.util.Toolkit.getPeer(foe);
    foe.setArgs(44, 0, 4);  // preset 0
    foe.setArgs(80, 1, 2);  // battle id 1
  }
}
