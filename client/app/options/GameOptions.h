#pragma once
// The graphic and display options, file "Option.mco": a raw 56-byte little-endian record.
//   0 stamp {5, 3, 24, 0}    6 gamma    10 ground view distance    14 second view distance (kept,
//   unused)    18 / 22 first / second character display distance    26 object detail scale
//   30 shadow mode (0, 1, 8)    34 outline switch    35 display-mode word (kept, not interpreted)
//   39 / 43 screen width / height    47 full-screen switch    48 antialiasing word (low byte is
//   the switch)    52 glow switch    53 unused    54 camera shake    55 aura effects
#include <cstdint>

#include "client/app/options/OptionVersionStamp.h"

constexpr uint32_t kGameOptionsBytes = 56;
constexpr OptionVersionStamp kGameOptionsStamp{5, 3, 24, 0, 0};

struct GameOptions
{
    OptionVersionStamp kStamp = kGameOptionsStamp;
    float fGamma = 1.0f;
    float fGroundViewDistance = 5000.0f;
    float fSecondViewDistance = 5000.0f;
    float fCharDisplayDistance1 = 200.0f;
    float fCharDisplayDistance2 = 500.0f;
    float fObjectDetailScale = 1.0f;
    int32_t iShadowMode = 0;
    uint8_t ucOutline = 1;
    uint32_t uiDisplayModeWord = 0;
    int32_t iScreenWidth = 1024;
    int32_t iScreenHeight = 768;
    uint8_t ucFullScreen = 1;
    uint32_t uiAntialias = 0;
    uint8_t ucGlow = 0;
    uint8_t ucUnused = 0;
    uint8_t ucCameraShake = 1;
    uint8_t ucAuraEffects = 1;
};

// The record's 56 bytes.
void GameOptionsToBytes(const GameOptions& kOptions, uint8_t* pucBytes);
void GameOptionsFromBytes(const uint8_t* pucBytes, GameOptions* pkOptions);

// Limits of values read from a file; a value outside them (or not a number) is replaced by its
// default (the screen size as a pair).
constexpr float kMinGamma = 0.2f;
constexpr float kMaxGamma = 5.0f;
constexpr float kMinViewDistance = 100.0f;
constexpr float kMaxViewDistance = 100000.0f;
constexpr float kMinObjectDetailScale = 0.5f;
constexpr float kMaxObjectDetailScale = 1.5f;
constexpr int32_t kMinScreenWidth = 640;
constexpr int32_t kMinScreenHeight = 480;
constexpr int32_t kMaxScreenSide = 16384;

// Replaces out-of-range values by their defaults: gamma, the view distances, the detail scale,
// the shadow mode (0, 1 or 8), the screen size, and the on/off bytes (0 or 1; the antialiasing
// word's low byte). Answers the number of fields replaced.
int SanitizeGameOptions(GameOptions* pkOptions);
// True when the gamma is a number within [kMinGamma, kMaxGamma].
bool IsGammaInRange(float fGamma);
