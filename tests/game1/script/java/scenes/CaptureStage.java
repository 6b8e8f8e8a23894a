// A field stage that captures every frame shown, the whole screen, into the
// capture folder "cap". The leader is the stage's player.
class CaptureStage extends zorv.Stage {
  public void init() {
    new zorv.Chr().setPlayer();
    zorv.util.Runtime.CaptureStart("cap", 0);
  }
}
