#pragma once
// What the composite controls take from the text and scene modules, each through a replaceable
// hook whose default is the real service (tests install their own; null restores the default):
// - UiLabel: a window showing one text with a font index, colour, alignment flags and colour-tag
//   switch; it keeps its settings and shows them through a text control of the font (none when
//   the font source has no such font).
// - Text measurement, fitting and line height by font index (the font service's fonts).
// - UI scene files of the menu resource folder, state images of their named nodes, interface
//   textures by index.
// Main thread only.
#include "client/ui/window/PgWinImage.h"

#include <cstdint>
#include <string>

class GlyphAtlasFont;
class NiNode;
class PgWinText;

// The font of an index (the font service by default); null when there is none.
using UiFontSource = GlyphAtlasFont* (*)(uint32_t uiFont);
void SetUiFontSource(UiFontSource pfnSource);
GlyphAtlasFont* FindUiFont(uint32_t uiFont);

class UiLabel : public PgWin
{
public:
    UiLabel() = default;
    ~UiLabel() override;

    virtual void SetText(const char* pcText);
    const char* GetText() const { return m_kText.c_str(); }
    virtual void SetColor(uint8_t ucR, uint8_t ucG, uint8_t ucB, uint8_t ucA);
    void GetColor(uint8_t& ruiR, uint8_t& ruiG, uint8_t& ruiB, uint8_t& ruiA) const;
    virtual void SetAlign(uint32_t uiAlign);
    uint32_t GetAlign() const { return m_uiAlign; }
    // The text control (when there is one) takes the font of the index.
    virtual void SetFont(uint32_t uiFont);
    uint32_t GetFont() const { return m_uiFont; }
    void SetColorTags(bool bOn);
    bool GetColorTags() const { return m_bColorTags; }
    void SetLineSpacing(int32_t iPixels);
    int32_t GetLineSpacing() const { return m_iLineSpacing; }

    // A label at (x, y) of w x h under the parent, font index, input disabled; with the font, a
    // text control over the whole label shows the text.
    bool Create(int32_t iX, int32_t iY, uint32_t uiW, uint32_t uiH, uint32_t uiFont, PgWin* pkParent);
    bool CreateTagged(int32_t iX, int32_t iY, uint32_t uiW, uint32_t uiH, uint32_t uiFont, PgWin* pkParent,
                      int32_t iBudget, bool bFitToWidth, PgWin* pkTooltip, int32_t iRightMargin);
    PgWinText* GetTextControl() const { return m_pkShown; }

protected:
    PgWinText* m_pkShown = nullptr;

private:
    std::string m_kText;
    uint8_t m_aucColor[4] = {255, 255, 255, 255};
    uint32_t m_uiAlign = 0;
    uint32_t m_uiFont = 0;
    int32_t m_iLineSpacing = 0;
    bool m_bColorTags = false;
};

UiLabel* CreateUiLabel(int32_t iX, int32_t iY, uint32_t uiW, uint32_t uiH, uint32_t uiFont, PgWin* pkParent);
// A label whose text control (with a font) is a tagged-text control: shortened with "..." past the
// character budget or, when asked, the width (less the right margin), the full text then going
// to the tooltip window.
UiLabel* CreateUiTaggedLabel(int32_t iX, int32_t iY, uint32_t uiW, uint32_t uiH, uint32_t uiFont, PgWin* pkParent,
                             int32_t iBudget, bool bFitToWidth, PgWin* pkTooltip, int32_t iRightMargin);
// The tooltip window the game windows share (null when none is set up).
PgWin* GetSharedUiTooltip();

// UiEditLine: the line of text a box reads and writes: at most a number of characters, digits
// only when asked. With a font it holds an edit box over its whole rectangle, which the player
// types into and whose key notices (event 4) it hands on to its parent; without one it keeps the
// text it is given. SetText keeps what the limits allow.
class EditBoxWin;

class UiEditLine : public UiLabel
{
public:
    void SetText(const char* pcText) override;
    // The edit box's text when there is one, else the kept text.
    const char* GetText() const;
    // Edit key notices of the edit box go to the parent.
    void OnEvent4(uintptr_t uiA, uintptr_t uiB) override;
    bool CreateEdit(int32_t iX, int32_t iY, uint32_t uiW, uint32_t uiH, uint32_t uiMaxChars, bool bDigitsOnly,
                    PgWin* pkParent);
    EditBoxWin* GetEditBox() const { return m_pkEditBox; }
    void SetLimits(uint32_t uiMaxChars, bool bDigitsOnly)
    {
        m_uiMaxChars = uiMaxChars;
        m_bDigitsOnly = bDigitsOnly;
    }
    bool HasFocus() const;
    void TakeFocus();
    // Selects the whole text of the edit box (nothing without one).
    void SelectAll();
    void GiveBackFocus();

private:
    uint32_t m_uiMaxChars = 0;
    bool m_bDigitsOnly = false;
    EditBoxWin* m_pkEditBox = nullptr;
};

UiEditLine* CreateUiEditLine(int32_t iX, int32_t iY, uint32_t uiW, uint32_t uiH, uint32_t uiMaxChars, bool bDigitsOnly,
                             PgWin* pkParent);

// The decimal value of a text's leading digits, saturated at the 64-bit maximum; 0 when the text
// is null, empty or does not begin with a digit.
uint64_t ParseLeadingDigits(const char* pcText);

// Text measurement of the text module: size of the text in the font; false without the font.
using UiTextMeasurer = bool (*)(uint32_t uiFont, const char* pcText, uint32_t& ruiWidth, uint32_t& ruiHeight);
// How many bytes of the text fit the width in the font (a double-byte character is never split).
using UiTextFitter = uint32_t (*)(uint32_t uiFont, const char* pcText, uint32_t uiWidth);
// Line height of the font; 0 without the font.
using UiFontHeight = uint32_t (*)(uint32_t uiFont);
void SetUiTextMeasurer(UiTextMeasurer pfnMeasure, UiTextFitter pfnFit, UiFontHeight pfnHeight);
bool MeasureUiText(uint32_t uiFont, const char* pcText, uint32_t& ruiWidth, uint32_t& ruiHeight);
uint32_t FitUiTextToWidth(uint32_t uiFont, const char* pcText, uint32_t uiWidth);
uint32_t GetUiFontHeight(uint32_t uiFont);

// A state image from the named node of a loaded scene, with the node's position; the texture
// given, or (null) the node's own base texture. False when the node is missing.
struct UiNodeImage
{
    NiRefPtr<WinStateImage> m_spImage;
    int32_t m_iX = 0;
    int32_t m_iY = 0;
};
using UiNodeImageBuilder = bool (*)(NiNode* pkScene, const char* pcName, NiTexture* pkTexture, UiNodeImage& rkOut);
// Appends the named node as one more state of the image; false when the node is missing.
using UiNodeStateAdder = bool (*)(WinStateImage* pkImage, NiNode* pkScene, const char* pcName);
// Loads a UI scene file (a name like "Game\\MessageWin.nif" in the menu resource folder); null when
// it does not load.
using UiSceneLoader = NiRefPtr<NiNode> (*)(const char* pcFile);
// The interface texture of an index; null when missing.
using UiTextureSource = NiTexture* (*)(uint32_t uiIndex);
void SetUiSceneHooks(UiNodeImageBuilder pfnImage, UiNodeStateAdder pfnAddState, UiSceneLoader pfnLoad,
                     UiTextureSource pfnTexture);
bool BuildUiNodeImage(NiNode* pkScene, const char* pcName, NiTexture* pkTexture, UiNodeImage& rkOut);
bool AddUiNodeState(WinStateImage* pkImage, NiNode* pkScene, const char* pcName);
NiRefPtr<NiNode> LoadUiScene(const char* pcFile);
NiTexture* FindUiTexture(uint32_t uiIndex);
// Image control from the named node at its position; null when missing.
PgWinImage* CreateImageFromNode(NiNode* pkScene, const char* pcName, NiTexture* pkTexture, PgWin* pkParent);

// Escape as the boxes and popup panels read it: whether the keyboard's Escape key (code 1) is
// down now; when it is, the claim hook runs (the in-game state clears its Escape-release flag so
// that the game does not also act on the key).
using UiEscapeClaimHook = void (*)();
void SetUiEscapeClaimHook(UiEscapeClaimHook pfnHook);
bool TakeUiEscape();
