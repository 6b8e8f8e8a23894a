// A script that drives the cameras and edits the field camera's definitions.
import zorv.Camera;
import zorv.Chr;
import zorv.util.Toolkit;

public class CameraScript {
  static native void noteI(int v);
  static native void noteF(float v);

  // Knots the channels read every frame live as long as the class.
  static float[] path = {0, 0, 0, 0, 10, 3, 4, 0, 20, 6, 8, 0};
  static float[] viewPath = {0, 0, 0, 0, 10, 3, 4, 0, 20, 6, 8, 0};
  static float[] fovKeys = {0, 40, 30, 50, 60, 70, 99};
  static float[] longPath = new float[26 * 4];

  public static void angle() {
    Camera.create(0).setCFAngle(-1, -90.0f, 450.0f, 0.0f, 3.0f);
  }

  public static void pedestalAll() {
    Camera.create(0).setCFPedestal(0x0FFFFFFF, 1.0f, 2.0f, 3.0f, 90.0f, 10.0f, 20.0f, 30.0f, 1.0f);
  }

  public static void pedestalFive() {
    Camera.create(0).setCFPedestal(5, 4.0f, 5.0f, 6.0f, 90.0f, 180.0f, 90.0f, 45.0f, 2.0f);
  }

  public static void pedestalKindOne() {
    Camera.create(0).setCFPedestal(5, 4.0f, 5.0f, 6.0f, 90.0f, 180.0f, 90.0f, 45.0f, 1.0f);
  }

  public static void mode() {
    Camera.create(5).change();
    Camera c = Camera.create(1);
    c.setMode(0x104);
    noteI(c.getMode());
  }

  public static void offset() {
    Camera.create(0).setCFOffset(3, 0.0f, 1.0f, 0.0f, 0x12345, 0.1f, -1, 0.2f);
  }

  public static void fogAndCut() {
    Camera c = Camera.create(0);
    c.setFog(2, 1.0f, 2.0f, 3.0f, 4.0f, 10, 20, 30, -1);
    c.setFog(4, 1.0f, 2.0f, 3.0f, 4.0f, 10, 20, 30, 40);
    c.resetFog(4);
    c.setCFPedestalHokan(-1, 1);
    c.setCFPedestalHokan(7, 0);
  }

  public static void lockAndRates() {
    Camera c = Camera.create(0);
    c.setCFLock(9, 5, 1.0f, 2.0f, 3.0f);
    c.setCFHokan(9, 0.25f, 0.5f);
    c.setCFAnglePers(9, 0.0f, 0.0f, 0.0f, 2.0f, 90.0f);
  }

  public static void fov() {
    Camera.create(2).fovSPL(fovKeys, 0);
  }

  public static void transKeys() {
    Camera.create(2).transSPL(path, 0, 0, 60);
  }

  public static void viewKeys() {
    Camera.create(3).viewSPL(viewPath, 0, 0, 60);
  }

  public static void transFree() {
    Camera.create(1).transSPL(viewPath, 0);
  }

  public static void setters() {
    Camera c = Camera.create(4);
    c.setTranslate(1.0f, 2.0f, 3.0f);
    c.setRotate(90.0f, -45.0f, 30.0f);
    c.setFov(60.0f);
    c.setClipRange(0.5f, 900.0f);
    c.start(2, null);
    c.setActive(true);
    noteF(c.getTranslateX());
    noteF(c.getTranslateZ());
    noteF(c.getRotateX());
    noteF(c.getRotateY());
    noteF(c.getRotateZ());
    noteF(c.getFov());
  }

  public static void outside() {
    noteI(Camera.create(8) == null ? 1 : 0);
    noteI(Camera.create(-1) == null ? 1 : 0);
    Camera c = Camera.create(0);
    c.setCFAngle(33, 10.0f, 10.0f, 10.0f, 9.0f);
    c.setCFHokan(0x7FFFFFFF, 0.5f, 0.5f);
    c.setCFPedestal(40, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    c.transSPL(longPath, 1);
    c.fovSPL(fovKeys, 2);
  }

  static Chr target;

  public static void follow() {
    target = new Chr();
    target.id = 0x1007;
    Toolkit.getPeer(target);
    Camera c = Camera.create(6);
    c.transCNS(target, 0.0f, 1.5f, -2.0f);
    c.viewCNS("no character", 0.0f, 0.0f, 0.0f);
  }
}
