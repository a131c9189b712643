#pragma once
// The font service of the client and its shared interface textures.
//
// All interface text is drawn with eight fonts (0 to 7) described by a fixed table. The
// typeface comes from a private font file in the Skin folder, else from the face named in
// "font.ini" (ResSystem); the client's own font files ("npctext.dat", "npctextbox.dat") are
// deciphered with the font key into memory and handed to the font layer from there: no plain
// copy is ever written to disk, and no file of the user is deleted. Fonts are created on first
// use and cached. Icons (ResMenu "Icon\NAME.dds") are cached by name; 25 fixed interface
// textures (ResMenu NAME.tga) are loaded on first use. Paths built from names stay inside the
// resource folders and are refused when too long. Main thread only.
#include "client/ui/text/GlyphAtlasFont.h"
#include "engine/core/texture/NiSourceTexture.h"

#include <cstddef>
#include <cstdint>

// The key of the client's enciphered font files. A deployment replaces it by defining
// MAROVA_FONT_KEY (20 characters) at build time; the font files must be made with the same key.
#ifndef MAROVA_FONT_KEY
#define MAROVA_FONT_KEY "MarovaDoveraFontKey1"
#endif
inline constexpr const char kFontFileKey[] = MAROVA_FONT_KEY;

struct FontSpec
{
    int32_t height = 0;
    int32_t width = 0;
    int32_t weight = 400;
    int32_t italic = 0;
    int32_t charSet = 1;
    int32_t outPrecision = 0;
    int32_t quality = 0;
    int32_t pitchAndFamily = 0;
    const char* face = nullptr;
    int32_t border = 0;
};

constexpr int32_t kFontCount = 8;
constexpr int32_t kUiTextureCount = 25;
constexpr uint32_t kFontTextureSize = 512;
constexpr int32_t kFontTextureLimit = 5;

// The first line of "font.ini": a face (each "#" read as a blank, double-byte characters kept
// whole) and an optional number, non-zero to use the enciphered fonts. False (nothing changed)
// when the line holds no face. The face is cut to the buffer.
bool ParseFontIniLine(const uint8_t* pucBytes, size_t uiSize, char* pcFace, size_t uiFaceSize, bool& rbUseEmbedded);
// Writes a "font.ini" naming the face (blanks written as "#") without the enciphered fonts into
// the folder (the sample data set); false when it cannot be written.
bool WriteFontIni(const char* pcFolder, const char* pcFace);

// Start-up: chooses the typeface and registers the private and enciphered fonts; false when no
// private font was found and "font.ini" is missing or empty.
bool InitFonts();
// Shut-down: releases the fonts and forgets the registered font data.
void ReleaseFonts();
// The font of a number 0..7 (created on first use; one retry with the fallback face); null for
// other numbers or when it cannot be made.
GlyphAtlasFont* GetFont(int32_t iIndex);
// Makes the glyph-texture font of a table entry (its logical-font arguments, its border, 512-pixel
// glyph textures, at most 5 of them) and records the entry's height in it; null when the font
// layer cannot make it. GetFont creates its fonts through the installed creator: this one in the
// program (InstallFontManagerHooks installs it, and it stands in while none is installed).
NiRefPtr<TableGlyphFont> CreateFontFromSpec(const FontSpec& kSpec);
using FontCreator = NiRefPtr<TableGlyphFont> (*)(const FontSpec& kSpec);
// Null puts CreateFontFromSpec back.
void SetFontCreator(FontCreator pfnCreator);
// The table entry of a number 0..7 with its face set; null for other numbers.
const FontSpec* GetFontSpec(int32_t iIndex);
// The face every font uses, and the switches the start-up chose.
const char* GetFontFaceName();
bool GetUseEmbeddedFonts();
bool GetPrivateFontFound();
bool GetFallbackFont();

// The icon sheet of a name, cached on success; null when it cannot be read (nothing cached).
NiSourceTexture* LoadIconTexture(const char* pcName);
void ClearIconCache();
// The interface texture of an index 0..24, loaded on first use; null above 24 or when missing.
NiSourceTexture* GetUiTexture(int32_t iIndex);
void ReleaseUiTexture(int32_t iIndex);
void ReleaseUiTextures();
// The file name of an interface texture slot (without folder and extension); null above 24.
const char* GetUiTextureName(int32_t iIndex);

// Installs GetFont as the edit boxes' font source (the application's start-up and shut-down reach
// InitFonts, ReleaseFonts and ReleaseUiTextures through the UI toolkit's application owner).
void InstallFontManagerHooks();

// Tests only: every switch, name, cache and table entry back to its start state.
void ResetFontManagerForTest();
