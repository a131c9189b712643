/*
 * Moves the game options between their struct and a fixed-size byte record, and repairs values
 * outside their limits. The writer and the reader name the same fields in the same order, and that
 * order alone defines the record's layout. Reading stores whatever the bytes hold;
 * SanitizeGameOptions is the separate step that puts defaults in place of unusable values and
 * counts the replacements.
 */
#include "client/app/options/GameOptions.h"

#include <cmath>

#include "client/app/options/OptionRecordFields.h"

// A field added, removed or moved here needs the same change in GameOptionsFromBytes, or every
// field after it is read from the wrong place. pucBytes must have room for kGameOptionsBytes.
void GameOptionsToBytes(const GameOptions& kO, uint8_t* pucBytes)
{
    ByteWriter kOut(std::span<uint8_t>(pucBytes, kGameOptionsBytes));
    PutOptionStamp(kOut, kO.kStamp);
    PutOptionField(kOut, kO.fGamma);
    PutOptionField(kOut, kO.fGroundViewDistance);
    PutOptionField(kOut, kO.fSecondViewDistance);
    PutOptionField(kOut, kO.fCharDisplayDistance1);
    PutOptionField(kOut, kO.fCharDisplayDistance2);
    PutOptionField(kOut, kO.fObjectDetailScale);
    PutOptionField(kOut, kO.iShadowMode);
    PutOptionField(kOut, kO.ucOutline);
    PutOptionField(kOut, kO.uiDisplayModeWord);
    PutOptionField(kOut, kO.iScreenWidth);
    PutOptionField(kOut, kO.iScreenHeight);
    PutOptionField(kOut, kO.ucFullScreen);
    PutOptionField(kOut, kO.uiAntialias);
    PutOptionField(kOut, kO.ucGlow);
    PutOptionField(kOut, kO.ucUnused);
    PutOptionField(kOut, kO.ucCameraShake);
    PutOptionField(kOut, kO.ucAuraEffects);
    PadOptionRecord(kOut, kGameOptionsBytes);
}

// Expects kGameOptionsBytes readable bytes. What the writer adds after the last field is not read
// back.
void GameOptionsFromBytes(const uint8_t* pucBytes, GameOptions* pkO)
{
    ByteReader kIn(pucBytes, kGameOptionsBytes);
    GameOptions& kO = *pkO;
    GetOptionStamp(kIn, &kO.kStamp);
    GetOptionField(kIn, &kO.fGamma);
    GetOptionField(kIn, &kO.fGroundViewDistance);
    GetOptionField(kIn, &kO.fSecondViewDistance);
    GetOptionField(kIn, &kO.fCharDisplayDistance1);
    GetOptionField(kIn, &kO.fCharDisplayDistance2);
    GetOptionField(kIn, &kO.fObjectDetailScale);
    GetOptionField(kIn, &kO.iShadowMode);
    GetOptionField(kIn, &kO.ucOutline);
    GetOptionField(kIn, &kO.uiDisplayModeWord);
    GetOptionField(kIn, &kO.iScreenWidth);
    GetOptionField(kIn, &kO.iScreenHeight);
    GetOptionField(kIn, &kO.ucFullScreen);
    GetOptionField(kIn, &kO.uiAntialias);
    GetOptionField(kIn, &kO.ucGlow);
    GetOptionField(kIn, &kO.ucUnused);
    GetOptionField(kIn, &kO.ucCameraShake);
    GetOptionField(kIn, &kO.ucAuraEffects);
}

bool IsGammaInRange(float fGamma)
{
    // The finite test turns away NaN and infinities; both limits themselves are valid.
    return std::isfinite(fGamma) && fGamma >= kMinGamma && fGamma <= kMaxGamma;
}

namespace
{
// Puts in the default rather than the nearest limit, so a value just above fMax does not become
// fMax. The bool result adds 1 to the caller's count when a value was replaced.
bool ReplaceGameFloat(float* pfValue, float fMin, float fMax, float fDefault)
{
    if (std::isfinite(*pfValue) && *pfValue >= fMin && *pfValue <= fMax)
        return false;
    *pfValue = fDefault;
    return true;
}

bool ReplaceGameSwitch(uint8_t* pucValue, uint8_t ucDefault)
{
    // Switches are stored as whole bytes, so a record can hold 2 to 255; these become the default,
    // not 1.
    if (*pucValue <= 1)
        return false;
    *pucValue = ucDefault;
    return true;
}
}

// Checks each value on its own, so one bad value does not cost the player the other settings. The
// stamp, uiDisplayModeWord and ucUnused are left as read.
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
    // The character distances may go down to 0, unlike the two view distances above, which start
    // at kMinViewDistance.
    iReplaced += ReplaceGameFloat(&kO.fCharDisplayDistance1, 0.0f, kMaxViewDistance, kDefaults.fCharDisplayDistance1);
    iReplaced += ReplaceGameFloat(&kO.fCharDisplayDistance2, 0.0f, kMaxViewDistance, kDefaults.fCharDisplayDistance2);
    iReplaced += ReplaceGameFloat(&kO.fObjectDetailScale, kMinObjectDetailScale, kMaxObjectDetailScale,
                                  kDefaults.fObjectDetailScale);
    // The accepted modes are not a continuous range: 2 to 7 are replaced just as negative values
    // are.
    if (kO.iShadowMode != 0 && kO.iShadowMode != 1 && kO.iShadowMode != 8)
    {
        kO.iShadowMode = kDefaults.iShadowMode;
        ++iReplaced;
    }
    // Width and height are judged and replaced as a pair, so a good width is never combined with a
    // default height. The pair adds 1 to the count, not 2.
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
    // Only the low byte is tested, but the whole word is replaced: 0x0100 passes with its upper
    // bits kept, while 0x0102 becomes the default.
    if ((kO.uiAntialias & 0xFF) > 1)
    {
        kO.uiAntialias = kDefaults.uiAntialias;
        ++iReplaced;
    }
    return iReplaced;
}
