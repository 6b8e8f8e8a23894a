// Native declarations of zorv/Effect as scripts declare them.
package zorv;

public class Effect {
  public int peer;
  public int id;
  public int[] args;
  public float px, py, pz, rx, ry, rz;
  public native void call(int p0);
  public native void disp(boolean p0);
  public native void setScale(float p0, float p1, float p2);
  public native zorv.util.Vector4f getScale();
  public native void getTranslate();
  public native void setTranslate();
  public native void getRotate();
  public native void setRotate();
  public native void setCaster(zorv.Chr p0);
  public native void setTarget(zorv.Chr p0);
  public native void setCaster(zorv.Unit p0);
  public native void setTarget(zorv.Unit p0);
  public native void setTransOffset(float p0, float p1, float p2);
  public native int getForceLoop();
  public native void setForceLoop(boolean p0);
  public native int getClip();
  public native void setClip(boolean p0);
  public native void clearEffect();
  public native void setMotion(boolean p0);
  public native void noAttach(boolean p0);
}
