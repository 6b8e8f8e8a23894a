// A field stage whose camera definition 1 is a fixed camera: the eye high
// over the map's far edge, looking at the map's middle.
class CameraAreaStage extends zorv.Stage {
  public void init() {
    zorv.Camera.create(0).setCFPedestal(1, 0.0f, 6.0f, 8.0f, 60.0f, 0.0f, 0.0f, 0.0f, 0.0f);
  }
}
