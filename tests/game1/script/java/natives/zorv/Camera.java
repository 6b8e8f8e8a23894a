// Native declarations of zorv/Camera as scripts declare them.
package zorv;

public class Camera {
  public native float getRotateX();
  public native float getRotateY();
  public native float getRotateZ();
  public native float getTranslateX();
  public native float getTranslateY();
  public native float getTranslateZ();
  public native void fovSPL(float[] p0, int p1);
  public native void change();
  public native void rotateSPL(float[] p0, int p1);
  public native void rotateSPL(float[] p0, int p1, int p2, int p3);
  public native void setActive(boolean p0);
  public static native Camera create(int p0);
  public native void transCNS(java.lang.Object p0, float p1, float p2, float p3);
  public native void transSPL(float[] p0, int p1);
  public native void transSPL(float[] p0, int p1, int p2, int p3);
  public native void viewCNS(java.lang.Object p0, float p1, float p2, float p3);
  public native void viewSPL(float[] p0, int p1);
  public native void viewSPL(float[] p0, int p1, int p2, int p3);
  public native void rollSPL(float[] p0, int p1);
  public native void setRotate(float p0, float p1, float p2);
  public native void setRoll(float p0);
  public native void setTranslate(float p0, float p1, float p2);
  public native void setFov(float p0);
  public native float getFov();
  public native void setView(float p0, float p1, float p2);
  public native void start(int p0, java.lang.Object p1);
  public native void setCFAngle(int p0, float p1, float p2, float p3, float p4);
  public native void setCFAnglePers(int p0, float p1, float p2, float p3, float p4, float p5);
  public native void setCFHokan(int p0, float p1, float p2);
  public native void setCFLock(int p0, int p1, float p2, float p3, float p4);
  public native void setCFOffset(int p0, float p1, float p2, float p3, int p4, float p5, int p6, float p7);
  public native void setMode(int p0);
  public native int getMode();
  public native void setCFPedestal(int p0, float p1, float p2, float p3, float p4, float p5, float p6, float p7, float p8);
  public native void setCFPedestalHokan(int p0, int p1);
  public native void changeID(int p0, int p1, int p2);
  public native void setFog(int p0, float p1, float p2, float p3, float p4, int p5, int p6, int p7, int p8);
  public native void resetFog(int p0);
  public native void setClipRange(float p0, float p1);
}
