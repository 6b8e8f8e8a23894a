// Loops, branches and both kinds of switch.
public class Loops {
  static int[] sums;
  static int[] switched;

  static int dense(int k) {
    switch (k) {
      case 0: return 10;
      case 1: return 11;
      case 2:
      case 3: return 23;
      case 4: return 14;
      case 5: return 15;
      default: return -1;
    }
  }

  static int sparse(int k) {
    switch (k) {
      case -5: return 1;
      case 1: return 2;
      case 100: return 3;
      case 1000: return 4;
      case 65536: return 5;
      default: return 0;
    }
  }

  public static void run() {
    int total = 0;
    for (int i = 0; i < 100; i++) total += i * i;
    int evens = 0;
    for (int i = 0; i < 50; i++) {
      if (i % 2 != 0) continue;
      evens++;
    }
    int w = 1, steps = 0;
    while (w < 100000) {
      w = w * 3 + 1;
      steps++;
    }
    int d = 10, dcount = 0;
    do {
      d -= 3;
      dcount++;
    } while (d > 0);
    int nested = 0;
    outer:
    for (int i = 0; i < 10; i++) {
      for (int j = 0; j < 10; j++) {
        if (i * j > 40) break outer;
        nested += i ^ j;
      }
    }
    long_loop:
    for (;;) {
      break long_loop;
    }
    sums = new int[] {total, evens, w, steps, d, dcount, nested};
    switched = new int[16];
    int[] keys = {-1, 0, 1, 2, 3, 4, 5, 6, -5, 100, 1000, 65536, 7, 101, 999, -6};
    for (int i = 0; i < keys.length; i++) switched[i] = dense(keys[i]) * 10 + sparse(keys[i]);
  }
}
