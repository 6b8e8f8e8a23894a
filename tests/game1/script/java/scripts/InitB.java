public class InitB {
  static int b = compute();

  static int compute() {
    int s = 0;
    for (int i = 0; i < 10; i++) s += i;
    return s - 4;
  }

  static int twice(int v) { return v * 2; }
}
