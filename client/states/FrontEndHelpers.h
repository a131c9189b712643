#pragma once
// Small operations of the front-end states that other parts of the client use too: a texture
// from an image file, placing a rectangle at a fraction of an area, key release and press tests,
// the checks applied to character names, and two small records. No state; main thread only.
#include <cstddef>
#include <cstdint>

#include "engine/core/object/NiRefPtr.h"

class NiInputKeyboard;
class NiNode;
class NiSourceTexture;
class PgWin;
class PgWinBut;

// The two lights of the front-end scenes' figures: an ambient light of the grey level (white
// diffuse, no specular) and a white directional light (no ambient, no specular), both switched on,
// lighting the node and hung under it.
void AttachFigureLights(NiNode* pkNode, float fAmbientGrey);

// The background's "Avatar01" and "Avatar_Face" (each only when it is a node) taken from where
// they hang and hung under the parent; the two references get them (null when missing).
void TakeFigureNodes(NiNode* pkBackground, NiNode* pkParent, NiRefPtr<NiNode>& rspAvatar, NiRefPtr<NiNode>& rspFace);

// A frame without an image of its own made as large as its two turn buttons reach: the buttons
// moved so that the nearer one starts at the frame's corner, the frame's size their far edges.
void FitFrameToTurnButtons(PgWin* pkFrame, PgWinBut* pkLeft, PgWinBut* pkRight);

// The image read through the current image converter, as a texture that prefers the renderer's
// default layout, smooth alpha and no mip-maps; null for a null path, without a converter or when
// the file cannot be read.
NiRefPtr<NiSourceTexture> LoadTextureFromImageFile(const char* pcPath);

// The top-left corner that puts a w x h rectangle's centre at (fx, fy) of a W x H area:
// x = trunc(fx x (W - 1)) - w div 2 (y likewise), then clamped so the rectangle starts inside
// the area and, when it fits, ends inside it.
void PlaceCentredClamped(int32_t iAreaW, int32_t iAreaH, int32_t iW, int32_t iH, float fX, float fY, int32_t& riX,
                         int32_t& riY);

// The remaining times of the in-game timer windows (the kingdom-quest countdown and the prison
// countdown) set to 0: the loading and link states do it every frame.
void ResetTimerWindowTimes();

// False for key 0 or without a keyboard; true when the key is up now and was down at the
// previous update (a release this frame).
bool KeyWasReleased(const NiInputKeyboard* pkKeyboard, uint32_t uiKey);
// False for key 0 or without a keyboard; true when the key is down now and was up before.
bool KeyWentDown(const NiInputKeyboard* pkKeyboard, uint32_t uiKey);

// True when the text holds a double-byte character that is not one of the 2350 Hangul syllables
// of the code page (lead x 94 + trail - 16705 outside 0..2349). Single bytes never count.
bool HasNonHangulChar(const char* pcText);
// True when any byte is not 'A'-'Z', 'a'-'z', '0'-'9' or '_' (every byte of a double-byte
// character counts); false for an empty or null text.
bool HasNonWordChar(const char* pcText);
// True when one of the name symbols (blank ' \ / : * ? < > | ~ ! @ % & ; . , " ` ( ) + - # $ [ ])
// stands outside a double-byte character within the first 90 bytes. '=', '^', '_', '{' and '}'
// are not symbols. False for a null text.
bool ContainsNameSymbol(const char* pcText);
// The character rules a new character name must pass, in their order: no double-byte character
// outside the Hangul syllables, no name symbol, not a forbidden name (the word filter), only
// ASCII letters, digits and '_'. True when one of them is broken.
bool BreaksNameCharacterRules(const char* pcText);

// A 32-byte text record, zero when made (the digest texts of the zone login).
struct DigestText
{
    char acText[32] = {};
    void Clear();
};
