#pragma once
// What the sound manager needs from subsystems built elsewhere (the application window, the own
// character and the game's random numbers), as hooks that those subsystems install at start-up.
// An empty hook answers the default given with it. Main thread only.
#include <cstdint>
#include <functional>

class NiPoint3;

struct SoundServices
{
    // The game window handle published at start-up; 0 when empty.
    std::function<uintptr_t()> getWindowHandle;
    // The own character's position (x, y on the ground, z up); false (nothing written) while
    // there is no own character, and when empty.
    std::function<bool(NiPoint3* pkPosition)> getPlayerPosition;
    // The game's random numbers (0 and up); std::rand when empty.
    std::function<int()> random;
};

// The process-wide hooks (replace members to install them).
SoundServices& GetSoundServices();

// The hook's answers, or the defaults above.
uintptr_t SoundWindowHandle();
bool SoundPlayerPosition(NiPoint3* pkPosition);
int SoundRandom();
