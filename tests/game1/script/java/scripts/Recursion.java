// Recursion, direct and mutual.
public class Recursion {
  static int[] results;

  static int fib(int n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }

  static int ack(int m, int n) {
    if (m == 0) return n + 1;
    if (n == 0) return ack(m - 1, 1);
    return ack(m - 1, ack(m, n - 1));
  }

  static boolean even(int n) { return n == 0 || odd(n - 1); }

  static boolean odd(int n) { return n != 0 && even(n - 1); }

  static int gcd(int a, int b) { return b == 0 ? a : gcd(b, a % b); }

  public static void run() {
    results = new int[] {fib(15), ack(2, 3), even(21) ? 1 : 0, odd(21) ? 1 : 0, gcd(1071, 462), fib(1)};
  }
}
