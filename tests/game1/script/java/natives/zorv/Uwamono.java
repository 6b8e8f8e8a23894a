package zorv;

public class Uwamono extends Unit {}
