/*
 * Converts the game's display options to and from a fixed-size byte block and replaces values that
 * are out of range. GameOptionsToBytes and GameOptionsFromBytes walk the same fields in the same
 * order, starting with the version stamp. Reading accepts whatever the bytes hold, so
 * SanitizeGameOptions should follow it before the values are used. The sanitizer takes its
 * replacements from a default-constructed GameOptions and reports how many it made.
 */
#include "client/app/GameOptions.h"

#include <cmath>

#include "client/app/OptionRecordStream.h"

// This sequence is the stored layout. A change to it needs the same change in GameOptionsFromBytes
// and a matching kGameOptionsBytes, because CopyOptionBytes cuts or zero-fills to that size.
void GameOptionsToBytes(const GameOptions& kO, uint8_t* pucBytes)
{
    EngineMemoryStream kStream;
    PutOptionStamp(kStream, kO.kStamp);
    PutOptionField(kStream, kO.fGamma);
    PutOptionField(kStream, kO.fGroundViewDistance);
    PutOptionField(kStream, kO.fSecondViewDistance);
    PutOptionField(kStream, kO.fCharDisplayDistance1);
    PutOptionField(kStream, kO.fCharDisplayDistance2);
    PutOptionField(kStream, kO.fObjectDetailScale);
    PutOptionField(kStream, kO.iShadowMode);
    PutOptionField(kStream, kO.ucOutline);
    PutOptionField(kStream, kO.uiDisplayModeWord);
    PutOptionField(kStream, kO.iScreenWidth);
    PutOptionField(kStream, kO.iScreenHeight);
    PutOptionField(kStream, kO.ucFullScreen);
    PutOptionField(kStream, kO.uiAntialias);
    PutOptionField(kStream, kO.ucGlow);
    PutOptionField(kStream, kO.ucUnused);
    PutOptionField(kStream, kO.ucCameraShake);
    PutOptionField(kStream, kO.ucAuraEffects);
    CopyOptionBytes(kStream, pucBytes, kGameOptionsBytes);
}

// The caller must supply kGameOptionsBytes readable bytes; no length is passed.
void GameOptionsFromBytes(const uint8_t* pucBytes, GameOptions* pkO)
{
    EngineMemoryStream kStream(pucBytes, kGameOptionsBytes);
    GameOptions& kO = *pkO;
    GetOptionStamp(kStream, &kO.kStamp);
    GetOptionField(kStream, &kO.fGamma);
    GetOptionField(kStream, &kO.fGroundViewDistance);
    GetOptionField(kStream, &kO.fSecondViewDistance);
    GetOptionField(kStream, &kO.fCharDisplayDistance1);
    GetOptionField(kStream, &kO.fCharDisplayDistance2);
    GetOptionField(kStream, &kO.fObjectDetailScale);
    GetOptionField(kStream, &kO.iShadowMode);
    GetOptionField(kStream, &kO.ucOutline);
    GetOptionField(kStream, &kO.uiDisplayModeWord);
    GetOptionField(kStream, &kO.iScreenWidth);
    GetOptionField(kStream, &kO.iScreenHeight);
    GetOptionField(kStream, &kO.ucFullScreen);
    GetOptionField(kStream, &kO.uiAntialias);
    GetOptionField(kStream, &kO.ucGlow);
    GetOptionField(kStream, &kO.ucUnused);
    GetOptionField(kStream, &kO.ucCameraShake);
    GetOptionField(kStream, &kO.ucAuraEffects);
}

// Both limits are allowed; NaN and infinities fail.
bool IsGammaInRange(float fGamma)
{
    return std::isfinite(fGamma) && fGamma >= kMinGamma && fGamma <= kMaxGamma;
}

namespace
{
// Returns true when the value was replaced, which the caller adds to its count as 1. The limits
// themselves are kept.
bool ReplaceGameFloat(float* pfValue, float fMin, float fMax, float fDefault)
{
    if (std::isfinite(*pfValue) && *pfValue >= fMin && *pfValue <= fMax)
        return false;
    *pfValue = fDefault;
    return true;
}

// Only 0 and 1 are kept; a stored 2 becomes the default, not 1.
bool ReplaceGameSwitch(uint8_t* pucValue, uint8_t ucDefault)
{
    if (*pucValue <= 1)
        return false;
    *pucValue = ucDefault;
    return true;
}
}

// Returns 0 when nothing changed and at most 14, since the screen size counts once. The stamp,
// uiDisplayModeWord and ucUnused are left as read.
int SanitizeGameOptions(GameOptions* pkO)
{
    const GameOptions kDefaults;
    GameOptions& kO = *pkO;
    int iReplaced = 0;
    if (!IsGammaInRange(kO.fGamma))
    {
        kO.fGamma = kDefaults.fGamma;
        ++iReplaced;
    }
    iReplaced += ReplaceGameFloat(&kO.fGroundViewDistance, kMinViewDistance, kMaxViewDistance,
                                  kDefaults.fGroundViewDistance);
    iReplaced += ReplaceGameFloat(&kO.fSecondViewDistance, kMinViewDistance, kMaxViewDistance,
                                  kDefaults.fSecondViewDistance);
    // The character distances may go down to 0, unlike the view distances above, which have their
    // own minimum.
    iReplaced += ReplaceGameFloat(&kO.fCharDisplayDistance1, 0.0f, kMaxViewDistance, kDefaults.fCharDisplayDistance1);
    iReplaced += ReplaceGameFloat(&kO.fCharDisplayDistance2, 0.0f, kMaxViewDistance, kDefaults.fCharDisplayDistance2);
    iReplaced += ReplaceGameFloat(&kO.fObjectDetailScale, kMinObjectDetailScale, kMaxObjectDetailScale,
                                  kDefaults.fObjectDetailScale);
    // The accepted modes are not a range: 2 to 7 are refused although 8 is valid.
    if (kO.iShadowMode != 0 && kO.iShadowMode != 1 && kO.iShadowMode != 8)
    {
        kO.iShadowMode = kDefaults.iShadowMode;
        ++iReplaced;
    }
    // Width and height are replaced as a pair, so that a good width is not combined with a default
    // height.
    if (kO.iScreenWidth < kMinScreenWidth || kO.iScreenWidth > kMaxScreenSide || kO.iScreenHeight < kMinScreenHeight ||
        kO.iScreenHeight > kMaxScreenSide)
    {
        kO.iScreenWidth = kDefaults.iScreenWidth;
        kO.iScreenHeight = kDefaults.iScreenHeight;
        ++iReplaced;
    }
    iReplaced += ReplaceGameSwitch(&kO.ucOutline, kDefaults.ucOutline);
    iReplaced += ReplaceGameSwitch(&kO.ucFullScreen, kDefaults.ucFullScreen);
    iReplaced += ReplaceGameSwitch(&kO.ucGlow, kDefaults.ucGlow);
    iReplaced += ReplaceGameSwitch(&kO.ucCameraShake, kDefaults.ucCameraShake);
    iReplaced += ReplaceGameSwitch(&kO.ucAuraEffects, kDefaults.ucAuraEffects);
    // Only the low byte is tested, but the whole word is replaced: 0x0100 stays, while 0x0102
    // becomes the default.
    if ((kO.uiAntialias & 0xFF) > 1)
    {
        kO.uiAntialias = kDefaults.uiAntialias;
        ++iReplaced;
    }
    return iReplaced;
}
