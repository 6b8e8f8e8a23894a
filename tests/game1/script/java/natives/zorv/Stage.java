// Native declarations of zorv/Stage as scripts declare them.
package zorv;

public class Stage {
  public int peer;
  public int cam0;
  public int id;
  public native void start(int p0, java.lang.Object p1);
  public native void stop();
  public native void play(java.lang.String p0);
  public native void setPartsLast(int p0);
  public native void setPartsLastReset();
  public native void setColor(float p0, float p1, float p2);
  public native void setFade(int p0, int p1, float p2, float p3, float p4);
  public native void setEventFade(int p0, float p1, float p2, float p3, int p4, float p5, float p6, float p7);
  public native void setFrameRender(int p0, int p1);
  public native void setFadeCancel(int p0);
  public native void setVisible(int p0, boolean p1);
  public native void setCFBG(int p0, int p1, float[] p2);
  public native void setEffectRender(int p0);
  public native void renderCommand(int p0);
  public native void setBgColor(float p0, float p1, float p2);
  public native void setBgClip(int p0);
  public native void clrBackBuffer();
}
