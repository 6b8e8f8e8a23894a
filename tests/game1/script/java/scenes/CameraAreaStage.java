// A field stage whose camera definition 1 is a fixed camera: the eye high
// over the map's near edge, looking at the point where the far edge stops
// the leader. The leader is the stage's player.
class CameraAreaStage extends zorv.Stage {
  public void init() {
    zorv.Camera.create(0).setCFPedestal(1, 0.0f, 6.0f, 8.0f, 60.0f, 0.0f, 0.0f, -4.0f, 0.0f);
    new zorv.Chr().setPlayer();
  }
}
