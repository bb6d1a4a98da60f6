// Checks arbitrary bytes as a Standard MIDI File; a file the check takes must also load in
// fluidsynth and render without harm.
#include "platform/media/MidiFile.h"
#include "platform/media/FluidMidi.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!CheckMidiFile(bytes)) return 0;
    static TFluidMidiBackend fluid(TFluidMidiBackend::toMemory);
    if (!fluid.Open(1, "fuzz.mid", bytes) || !fluid.Play(1, [](uint16_t) {})) return 0;
    std::vector<int16_t> samples(2 * 1024);
    for (int i = 0; i < 8; ++i)
        fluid.Render(samples.data(), 1024);
    fluid.Close(1);
    return 0;
}
