// A stage that places a crate ahead of where the leader starts: a map
// object of box shape, 3 wide, 1 high and 0.6 deep, turned 30 degrees. The
// camera is the follow view, so UP runs the leader toward -z.
class CrateStage extends zorv.Stage {
  public void init() {
    zorv.Camera.create(0).setCFPedestal(1, 0.0f, 6.0f, 8.0f, 60.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    zorv.Uwamono c = new zorv.Uwamono();
    c.id = 0x7001;
    c.px = 0;
    c.pz = -2;
    c.ry = 30;
    zorv.util.Toolkit.getPeer(c);
    // The map object's parameters by their byte offsets in its block.
    c.setArgs(0, 3, 2);            // a trap, harmless here
    c.setArgs(45, 2, 1);           // box shape
    c.setArgs(12, 0x40400000, 4);  // width 3
    c.setArgs(16, 0x3F800000, 4);  // height 1
    c.setArgs(20, 0x3F19999A, 4);  // depth 0.6
  }
}
