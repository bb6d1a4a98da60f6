// The program's entry.

#include <cstdio>

int main() {
    std::puts("The game's windows are not built yet: this build holds the runtime layer only.");
    return 0;
}
