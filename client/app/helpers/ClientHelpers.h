#pragma once
// Small services shared by the client: colour conversion (the owner-tracking critical section is
// the engine's NiCriticalSection), the interface-sound shortcuts, the block pool's release, the shared shading resources and the
// shader-library callbacks.
#include "engine/core/math/NiColor.h"
#include "engine/core/object/NiRefObject.h"
#include "engine/core/object/NiRefPtr.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

class NiRenderer;
class ShaderLibrary;

// Each channel byte x 1/255, in red, green, blue, alpha order.
void ColorFromBytes(NiColorRGBA& rkColor, uint8_t uiRed, uint8_t uiGreen, uint8_t uiBlue, uint8_t uiAlpha);

// Interface sound 4 ("interface\SFX_CLICK.wav"), and interface sound 27 for windows opening and
// closing while the framework manager's first (second) window-sound switch is on.
void PlayClickSound();
void PlayWindowOpenSound();
void PlayWindowCloseSound();

// A chain of memory blocks of varying sizes; each block keeps the address and size of the next
// one in its last two words.
struct BlockPool
{
    uint8_t* pucFirst = nullptr;
    size_t uiFirstSize = 0;
    uint8_t* pucCurrent = nullptr;

    // Appends a block of uiSize bytes (at least the two link words) to the chain; null when the
    // size is too small or memory fails.
    uint8_t* AddBlock(size_t uiSize);
    // Frees every block of the chain; first and current become null.
    void ReleaseAll();
};

// The process-wide shading objects the engine set-up makes (the toon-shading object and the
// outline-shading settings); released at shut-down.
struct SharedClientResources
{
    NiRefPtr<NiRefObject> spToonShading;
    NiRefPtr<NiRefObject> spOutlineSettings;
};
SharedClientResources& GetSharedClientResources();
// Releases both and clears them; answers false.
bool ReleaseSharedClientResources();

// The shader factory's callbacks over the engine's shader libraries: the run parser turns the text
// shaders of the folder (recursing when asked) into binary ones and answers how many it parsed;
// the two class-create callbacks clear the out library, then load the binary-shader or the
// effect-file library over the folders (on the renderer when it is the Direct3D one) and answer
// whether one was made.
int ShaderRunParserCallback(const char* pcLibFile, NiRenderer* pkRenderer, const char* pcDirectory, bool bRecurse);
bool ShaderBinaryLibraryCallback(const char* pcLibFile, NiRenderer* pkRenderer, int iDirectoryCount,
                                 char* apcDirectories[], bool bRecurse, ShaderLibrary** ppkLibrary);
bool ShaderEffectLibraryCallback(const char* pcLibFile, NiRenderer* pkRenderer, int iDirectoryCount,
                                 char* apcDirectories[], bool bRecurse, ShaderLibrary** ppkLibrary);
