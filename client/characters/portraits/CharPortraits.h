#pragma once
// Character portraits: the pictures the status, target, party and quest windows show for a
// character. A player's portrait is its head, rendered offscreen (64 x 64; the own character's
// 128 x 128) from a temporary model of the same class line, gender, face, hair and hair colour,
// through the model's "Haduri0<k>" camera on the class line's background colour. A monster's or
// NPC's is the picture "game\MobPortrait\<name>.png" (or ".tga") of its MobViewInfo row from the
// menu folder. Anything that cannot be made gives the shared blank portrait (one black texel).
//
// The caches own every texture they return (windows must not release them) and keep them until
// ReleaseCharModelCache: after a device reset and when a game state is left. A failed player
// portrait is tried again at its next request. Main thread only.
#include <cstdint>

class Char;
class NiSourceTexture;
class NiTexture;
class RenderToTexture;

#include <functional>
#include <memory>

struct PortraitHooks
{
    // The view k (1 to 3) of the "Haduri%02d" camera; the run-time random choice when unset.
    std::function<int32_t()> kPickView;
};
PortraitHooks& GetPortraitHooks();

// Appearance key: bits 0-5 class line, bit 6 gender (1 male), 7-14 face, 15-22 hair, 23-30 colour.
uint32_t MakePortraitKey(uint8_t ucClassLine, uint8_t ucGender, uint8_t ucFace, uint8_t ucHair, uint8_t ucHairColour);
// The first FaceInfo row (its first byte is the face number) whose byte pair for the class line
// and gender equals (a, b); null when none (or the line has no pair).
const uint8_t* FindFaceInfoRow(int32_t iClassLine, uint8_t ucGenderBit, uint8_t ucFirst, uint8_t ucSecond);
// A character's appearance key (its face number 0 when no FaceInfo row matches).
uint32_t GetCharPortraitKey(const Char& kChar);

// A new character of the appearance, assembled, standing at the origin facing -y, never
// registered; null when it cannot be made. The caller deletes it.
Char* CreatePortraitChar(uint8_t ucClass, uint8_t ucGender, uint8_t ucFace, uint8_t ucHair, uint8_t ucHairColour);
// A 2^n-pixel square portrait rendered on the current renderer (nothing drawn when the character
// cannot be made); null without a renderer or target.
std::unique_ptr<RenderToTexture> RenderCharPortrait(uint8_t ucClass, uint8_t ucGender, uint8_t ucFace, uint8_t ucHair,
                                                    uint8_t ucHairColour, uint32_t uiSizeExponent);

NiTexture* GetPlayerPortrait(uint8_t ucClassLine, uint8_t ucGender, uint8_t ucFace, uint8_t ucHair, uint8_t ucHairColour);
NiTexture* GetMobPortrait(uint16_t usMobId);
NiTexture* GetCharPortrait(const Char& kChar);
NiTexture* GetOwnPortrait(const Char& kMainChar);
// Every portrait and the blank portrait released.
void ReleaseCharModelCache();
// The shared blank portrait: a 1 x 1 texture (0, 0, 0, 255) made on first use.
NiSourceTexture* GetBlankPortraitTexture();

// For tests: the cache sizes and the own portrait's key (-1 when none).
size_t GetPlayerPortraitCount();
size_t GetMobPortraitCount();
int64_t GetOwnPortraitKey();
