// A field stage that sets the leader as its player and makes the map's
// camera definition 0 a fixed camera: the eye high over the map's near
// edge, looking at the map's middle, so that the leader's run and turn
// show on the screen.
class LeaderStage extends zorv.Stage {
  public void init() {
    zorv.Camera.create(0).setCFPedestal(0, 0.0f, 8.0f, 10.0f, 60.0f, 0.0f, 0.0f, -2.0f, 0.0f);
    new zorv.Chr().setPlayer();
  }
}
