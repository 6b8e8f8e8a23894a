package zorv;

public class Enepc extends Chr {}
