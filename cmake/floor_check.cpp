// Links one platform library whole against the floors below it; never run.
int main() { return 0; }
