// The program's entry: the game's windows on the screen through SDL.

#include "app/EndSignals.h"
#include "platform/ui/Application.h"
#include "platform/ui/SdlBackend.h"
#include "screens/tavrion.h"

#include <cstdio>
#include <memory>

int main() {
    InstallEndSignals();
    std::unique_ptr<TSdlBackend> backend;
    try {
        backend = std::make_unique<TSdlBackend>();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tavrion: %s\n", e.what());
        return 1;
    }
    Application->SetBackend(std::move(backend));
    return ProgramMain();
}
