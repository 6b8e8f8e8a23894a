// Class initialisers that nest: InitA's needs InitB's.
public class InitA {
  static int a = InitB.b + 1;
  static int after = InitB.twice(a);
}
