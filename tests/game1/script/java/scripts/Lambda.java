// A class the machine refuses: its pool holds a method handle.
public class Lambda {
  public static Runnable make() { return () -> {}; }
}
