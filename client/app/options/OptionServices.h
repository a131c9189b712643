#pragma once
// What the option files need from subsystems built elsewhere, as hooks that those subsystems
// install at start-up. An empty hook does nothing (or answers "missing"). Main thread only.
#include <cstdint>
#include <functional>

struct GameOptions;

// A device gamma ramp: 256 levels per channel.
struct GammaRamp
{
    uint16_t ausRed[256] = {};
    uint16_t ausGreen[256] = {};
    uint16_t ausBlue[256] = {};
};

struct OptionServices
{
    // The renderer's device takes a gamma ramp.
    std::function<void(const GammaRamp& kRamp)> setGammaRamp;
    // The outline-shading settings take the outline switch.
    std::function<void(uint8_t ucOutline)> setOutlineShading;
    // The character manager re-applies outline shading to every character.
    std::function<void(uint8_t ucOutline)> reapplyOutlineShading;
    // Finds a screen effect by name and sets its property when that property is boolean; answers
    // the property's result, or 0 when the effect or a boolean property of that name is missing.
    std::function<int(const char* pcEffect, const char* pcProperty, bool bValue)> setScreenEffectBool;
    // The own character's name; null or empty while there is no own character.
    std::function<const char*()> getOwnCharacterName;
    // The current screen size in pixels.
    std::function<void(int* piWidth, int* piHeight)> getScreenSize;
    // Puts an options record into force as the in-game state does on entry (gamma, view distance,
    // detail scale, shadow mode, outline); the option panels call it with their edited record.
    std::function<void(const GameOptions& kRecord)> applyGameOptions;
};

// The process-wide hooks (replace members to install them).
OptionServices& GetOptionServices();
