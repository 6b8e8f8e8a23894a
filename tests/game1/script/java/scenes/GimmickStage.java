// A stage on the gimmick map: an item box (serial 5) turned to face the
// leader, 1.5 ahead of where he starts, an automatic door (map part 1,
// 3.5 ahead) that slides 2 to the side when he comes within 3, and a
// breakable wall (map part 2) that the map's touch square (at x -2.5)
// breaks. The camera is the follow view, so UP runs the leader toward -z.
class GimmickStage extends zorv.Stage {
  zorv.Uwamono wall;

  public void init() {
    zorv.Camera.create(0).setCFPedestal(1, 0.0f, 6.0f, 8.0f, 60.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    zorv.Uwamono box = new zorv.Uwamono();
    box.id = 0x7005;
    box.px = 0;
    box.pz = -1.5f;
    box.ry = 180;
    zorv.util.Toolkit.getPeer(box);
    // The map objects' parameters by their byte offsets in their blocks.
    box.setArgs(0, 4, 2);  // an item box
    box.setArgs(2, 5, 2);  // serial 5
    zorv.Uwamono door = new zorv.Uwamono();
    door.id = 1;
    zorv.util.Toolkit.getPeer(door);
    door.setArgs(0, 1, 2);            // a door
    door.setArgs(6, 1, 1);            // slides toward +x
    door.setArgs(7, 1, 1);            // automatic
    door.setArgs(8, 30, 2);           // opens in 30 frames
    door.setArgs(12, 0x40000000, 4);  // width 2
    door.setArgs(16, 0x40000000, 4);  // height 2
    door.setArgs(20, 0x3E4CCCCD, 4);  // depth 0.2
    door.setArgs(36, 0x40400000, 4);  // range 3
    wall = new zorv.Uwamono();
    wall.id = 2;
    zorv.util.Toolkit.getPeer(wall);
    wall.setArgs(0, 2, 2);  // a breakable
    wall.setArgs(2, 0, 2);   // kind 0
    wall.setArgs(60, 5, 4);  // lingers 5 frames: hidden from the third
  }

  public void KickEvent(int who, int locator) {
    if (who == 100 && locator == 0) wall.setArgs(4, 2, 1);  // the break signal
  }
}
