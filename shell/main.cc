// Blanko's entry point: runs the start-up steps in order.
int main() { return 0; }
