// A field stage under the fixed camera of LeaderStage that starts the
// disc's field effect (1001, the lamp's glowing fountain) a unit above the
// map's middle, looping.
class LampStage extends zorv.Stage {
  public void init() {
    zorv.Camera.create(0).setCFPedestal(0, 0.0f, 8.0f, 10.0f, 60.0f, 0.0f, 0.0f, -2.0f, 0.0f);
    new zorv.Chr().setPlayer();
    zorv.Effect lamp = new zorv.Effect();
    lamp.id = 1001;
    lamp.pz = -2.0f;
    lamp.py = 1.0f;
    zorv.util.Toolkit.getPeer(lamp);
    lamp.setForceLoop(true);
    lamp.disp(true);
  }
}
