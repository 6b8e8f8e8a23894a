// Scripts of the system natives' tests: each notes what it saw.
import zorv.util.Format;
import zorv.vm.Math;
import zorv.vm.System;
import zorv.vm.Thread;

public class SysScript {
  static native void note(int v);
  static native void noteF(float v);
  static native void noteS(String s);

  static int ticks;
  static Thread worker;
  static int[] ints = {1, 2, 3, 4};
  static int[] other = new int[4];
  static Object target;

  public static void sleep3() {
    note(1);
    System.sleep(3);
    note(2);
  }

  public static void sleepNegative() {
    note(1);
    System.sleep(-3);
    note(2);
  }

  public static void waitForTarget() {
    note(1);
    System.waitFor(target);
    note(2);
  }

  static Thread fake;

  public void tick() {
    while (true) {
      ticks++;
      System.sleep(0);
    }
  }

  public static void startWorker() {
    worker = Thread.create();
    worker.setTarget(new SysScript(), "tick");
    worker.start();
  }

  public static void stopWorker() {
    worker.stop();
  }

  public static void badThread() {
    note(1);
    fake.start();
    note(2);
  }

  public static void copies() {
    System.arraycopy(ints, 0, other, 1, 2);
    note(other[0]);
    note(other[1]);
    note(other[2]);
    note(other[3]);
    // Overlapping ranges of one array move as a whole.
    System.arraycopy(ints, 0, ints, 1, 3);
    note(ints[0] * 1000 + ints[1] * 100 + ints[2] * 10 + ints[3]);
  }

  public static void overrun() {
    int[] a = {5, 6, 7, 8};
    int[] b = new int[2];
    System.arraycopy(a, 1, b, 0, 3);
    note(b[0]);
    System.arraycopy(a, -1, b, 0, 1);
    note(b[0]);
    System.arraycopy(a, 0, null, 0, 1);
    note(9);
  }

  public static void maths() {
    noteF(Math.sin(0.0f));
    noteF(Math.cos(0.0f));
    noteF(Math.atan2(1.0f, 1.0f));
    noteF(Format.intBitsToFloat(1065353216));
    note(Format.floatToIntBits(1.0f));
    note(Format.toInt(null) == 0 ? 1 : 0);
  }

  public static void texts() {
    noteS(Format.toString('A'));
    String one = Format.toString(1);
    String two = Format.toString(2);
    note(one == two ? 1 : 0);
    noteS(one);
    noteS(Format.toString(-42));
    noteS(Format.toString(true));
    noteS(Format.toString(1.5f));
  }

  public static void signal() {
    System.methodSignal(0);
    note(1);
    System.methodSignal(3);
    note(2);
  }
}
