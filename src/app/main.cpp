// The program's entry.

#include <cstdio>

int main() {
    std::puts("The game's windows are not built yet: this build holds the platform layer, the "
              "support library and the game's rules, which scripts/test.sh exercises.");
    return 0;
}
