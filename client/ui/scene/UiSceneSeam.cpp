/*
 * Sends font, text-measuring, scene and texture requests through function pointers that start at
 * the default functions below, so a replacement takes effect at the next call. Several of the
 * public wrappers screen null arguments first, which is why the defaults behind them use their
 * pointers unchecked. Labels and edit lines keep their own settings and forward them to a child
 * control, which is made only during creation and only when FindUiFont finds the font. A font
 * source that gains a font later therefore gives existing labels no control.
 */
#include "client/ui/scene/UiSceneSeam.h"

#include "client/app/helpers/ResourcePaths.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/text/FontManager.h"
#include "client/ui/text/GlyphAtlasFont.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/text/TaggedTextWin.h"
#include "client/ui/scene/UiNifBuilder.h"
#include "client/ui/scene/UiNodeHelpers.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/window/UiWindowManager.h"

#include "engine/core/scene/nodes/NiNode.h"
#include "engine/input/NiInputKeyboard.h"

namespace
{
// Indices 0 to 7 are passed on and 8 or more give null. As the index is unsigned, a negative
// number converted by a caller becomes very large and gives null too.
GlyphAtlasFont* DefaultFont(uint32_t uiFont)
{
    return uiFont <= 7 ? GetFont(static_cast<int32_t>(uiFont)) : nullptr;
}

// The font comes from FindUiFont rather than DefaultFont, so a replaced font source also changes
// the default measuring, fitting and line height.
bool DefaultMeasure(uint32_t uiFont, const char* pcText, uint32_t& ruiWidth, uint32_t& ruiHeight)
{
    GlyphAtlasFont* pkFont = FindUiFont(uiFont);
    if (pkFont == nullptr)
        return false;
    TextSize kSize;
    pkFont->MeasureString(pcText, kSize);
    // A negative extent would turn into a huge unsigned number, so it is reported as 0.
    ruiWidth = static_cast<uint32_t>(kSize.cx > 0 ? kSize.cx : 0);
    ruiHeight = static_cast<uint32_t>(kSize.cy > 0 ? kSize.cy : 0);
    return true;
}

// Only the count is used; acLine is scratch space whose content is dropped on return.
uint32_t DefaultFit(uint32_t uiFont, const char* pcText, uint32_t uiWidth)
{
    GlyphAtlasFont* pkFont = FindUiFont(uiFont);
    if (pkFont == nullptr)
        return 0;
    char acLine[kFitTextLineSize];
    const int32_t iCount = FitTextToWidth(acLine, sizeof(acLine), pcText, pkFont, static_cast<int32_t>(uiWidth));
    return iCount > 0 ? static_cast<uint32_t>(iCount) : 0;
}

uint32_t DefaultFontHeight(uint32_t uiFont)
{
    GlyphAtlasFont* pkFont = FindUiFont(uiFont);
    return pkFont != nullptr && pkFont->GetTextHeight() > 0 ? static_cast<uint32_t>(pkFont->GetTextHeight()) : 0;
}

bool DefaultNodeImage(NiNode* pkScene, const char* pcName, NiTexture* pkTexture, UiNodeImage& rkOut)
{
    rkOut.m_spImage = CreateWinStateImage(pkScene, pcName, rkOut.m_iX, rkOut.m_iY, pkTexture);
    return rkOut.m_spImage.get() != nullptr;
}

// pkImage is used unchecked here because AddUiNodeState has already refused a null image.
bool DefaultAddState(WinStateImage* pkImage, NiNode* pkScene, const char* pcName)
{
    return pkImage->AddStateFromNode(pkScene, pcName);
}

NiRefPtr<NiNode> DefaultLoadScene(const char* pcFile)
{
    // Leading separators are dropped so the name is joined as relative to the menu folder:
    // "\\Game\\A.nif" becomes "Game\\A.nif". pcFile must not be null, which LoadUiScene ensures.
    while (*pcFile == '\\' || *pcFile == '/')
        ++pcFile;
    NiRefPtr<NiNode> spScene;
    // Through the window manager's helper: the windows' files share their equally named textures.
    if (!LoadNifRoot(MakePath(GetResMenuPath(), pcFile), spScene, UiWindowManager::Get().GetLoadHelper()))
        return NiRefPtr<NiNode>();
    return spScene;
}

// Indices 0 to 24 are looked up; 25 and above give null without a lookup.
NiTexture* DefaultTexture(uint32_t uiIndex)
{
    return uiIndex <= 24 ? GetUiTexture(static_cast<int32_t>(uiIndex)) : nullptr;
}

// Apart from the Escape hook, these pointers are never null, because the setters put the default
// back when given null. The wrappers rely on that and call them without a check.
UiFontSource g_pfnFont = &DefaultFont;
UiTextMeasurer g_pfnMeasure = &DefaultMeasure;
UiTextFitter g_pfnFit = &DefaultFit;
UiFontHeight g_pfnFontHeight = &DefaultFontHeight;
UiNodeImageBuilder g_pfnNodeImage = &DefaultNodeImage;
UiNodeStateAdder g_pfnAddState = &DefaultAddState;
UiSceneLoader g_pfnLoadScene = &DefaultLoadScene;
UiTextureSource g_pfnTexture = &DefaultTexture;
UiEscapeClaimHook g_pfnEscapeClaim = nullptr;
constexpr uint32_t kKeyEscape = 1;
} // namespace

void SetUiFontSource(UiFontSource pfnSource)
{
    g_pfnFont = pfnSource != nullptr ? pfnSource : &DefaultFont;
}

GlyphAtlasFont* FindUiFont(uint32_t uiFont)
{
    return g_pfnFont(uiFont);
}

UiLabel::~UiLabel() = default;

void UiLabel::SetText(const char* pcText)
{
    // The text is stored first and the control is given the stored copy, so a null argument
    // reaches it as an empty string.
    m_kText = pcText != nullptr ? pcText : "";
    if (m_pkShown != nullptr)
        m_pkShown->SetText(m_kText.c_str());
}

// The index is recorded even when it has no font; the control then keeps its previous font while
// GetFont returns the new index.
void UiLabel::SetFont(uint32_t uiFont)
{
    m_uiFont = uiFont;
    if (m_pkShown != nullptr)
        if (GlyphAtlasFont* pkFont = FindUiFont(uiFont))
            m_pkShown->SetFont(pkFont);
}

void UiLabel::SetAlign(uint32_t uiAlign)
{
    m_uiAlign = uiAlign;
    if (m_pkShown != nullptr)
        m_pkShown->SetAlign(static_cast<int32_t>(uiAlign));
}

void UiLabel::SetLineSpacing(int32_t iPixels)
{
    m_iLineSpacing = iPixels;
    if (m_pkShown != nullptr && m_pkShown->GetTextNode() != nullptr)
        m_pkShown->GetTextNode()->SetLineSpacing(iPixels);
}

void UiLabel::SetColorTags(bool bOn)
{
    m_bColorTags = bOn;
    if (m_pkShown != nullptr && m_pkShown->GetTextNode() != nullptr)
        m_pkShown->GetTextNode()->SetTags(bOn);
}

void UiLabel::SetColor(uint8_t ucR, uint8_t ucG, uint8_t ucB, uint8_t ucA)
{
    m_aucColor[0] = ucR;
    m_aucColor[1] = ucG;
    m_aucColor[2] = ucB;
    m_aucColor[3] = ucA;
    if (m_pkShown != nullptr)
        m_pkShown->SetColorBytes(ucR, ucG, ucB, ucA);
}

void UiLabel::GetColor(uint8_t& ruiR, uint8_t& ruiG, uint8_t& ruiB, uint8_t& ruiA) const
{
    ruiR = m_aucColor[0];
    ruiG = m_aucColor[1];
    ruiB = m_aucColor[2];
    ruiA = m_aucColor[3];
}

// A missing font is not a failure: the label is created without a control and m_pkShown stays
// null. False means that the window itself, or the control for an existing font, could not be
// made.
bool UiLabel::Create(int32_t iX, int32_t iY, uint32_t uiW, uint32_t uiH, uint32_t uiFont, PgWin* pkParent)
{
    if (!PgWin::Create(iX, iY, uiW, uiH, pkParent, nullptr, 0))
        return false;
    m_uiFont = uiFont;
    SetEnabled(false);
    if (GlyphAtlasFont* pkFont = FindUiFont(uiFont))
    {
        m_pkShown = CreateTextControl(0, 0, uiW, uiH, pkFont, this, nullptr, 0);
        if (m_pkShown == nullptr)
            return false;
        m_pkShown->SetEnabled(false);
        // The new control takes the stored colour, so a SetColor made before creation still shows.
        m_pkShown->SetColorBytes(m_aucColor[0], m_aucColor[1], m_aucColor[2], m_aucColor[3]);
    }
    return true;
}

// Follows the same steps as Create, but the tagged control is not disabled afterwards as the plain
// one is.
bool UiLabel::CreateTagged(int32_t iX, int32_t iY, uint32_t uiW, uint32_t uiH, uint32_t uiFont, PgWin* pkParent,
                           int32_t iBudget, bool bFitToWidth, PgWin* pkTooltip, int32_t iRightMargin)
{
    if (!PgWin::Create(iX, iY, uiW, uiH, pkParent, nullptr, 0))
        return false;
    m_uiFont = uiFont;
    SetEnabled(false);
    if (GlyphAtlasFont* pkFont = FindUiFont(uiFont))
    {
        m_pkShown = CreateTaggedTextControl(0, 0, uiW, uiH, pkFont, this, nullptr, 0, iBudget, bFitToWidth, pkTooltip,
                                            iRightMargin);
        if (m_pkShown == nullptr)
            return false;
        m_pkShown->SetColorBytes(m_aucColor[0], m_aucColor[1], m_aucColor[2], m_aucColor[3]);
    }
    return true;
}

UiLabel* CreateUiTaggedLabel(int32_t iX, int32_t iY, uint32_t uiW, uint32_t uiH, uint32_t uiFont, PgWin* pkParent,
                             int32_t iBudget, bool bFitToWidth, PgWin* pkTooltip, int32_t iRightMargin)
{
    return CreateWindowOf<UiLabel>([&](UiLabel& kLabel) {
        return kLabel.CreateTagged(iX, iY, uiW, uiH, uiFont, pkParent, iBudget, bFitToWidth, pkTooltip, iRightMargin);
    });
}

PgWin* GetSharedUiTooltip()
{
    const UiNifBuilderFactories& kFactories = GetUiNifBuilderFactories();
    return kFactories.kSharedTooltip ? kFactories.kSharedTooltip() : nullptr;
}

UiLabel* CreateUiLabel(int32_t iX, int32_t iY, uint32_t uiW, uint32_t uiH, uint32_t uiFont, PgWin* pkParent)
{
    return CreateWindowOf<UiLabel>([&](UiLabel& kLabel) { return kLabel.Create(iX, iY, uiW, uiH, uiFont, pkParent); });
}

// Builds the accepted text byte by byte. Skipped characters do not count towards the limit, and a
// limit of 0 means no limit. With a limit of 3 and digits only, "1a234" gives "123": the a is
// skipped and the loop stops at the 4.
void UiEditLine::SetText(const char* pcText)
{
    std::string kText;
    for (const char* pc = pcText; pc != nullptr && *pc != '\0'; ++pc)
    {
        if (m_uiMaxChars != 0 && kText.size() >= m_uiMaxChars)
            break;
        if (m_bDigitsOnly && (*pc < '0' || *pc > '9'))
            continue;
        kText += *pc;
    }
    UiLabel::SetText(kText.c_str());
    if (m_pkEditBox != nullptr)
        m_pkEditBox->SetTextCaretEnd(kText.c_str());
}

// This hides the label's GetText instead of overriding it, so a call through a UiLabel pointer
// returns the text last given to SetText, not what was typed.
const char* UiEditLine::GetText() const
{
    return m_pkEditBox != nullptr ? m_pkEditBox->GetText() : UiLabel::GetText();
}

void UiEditLine::OnEvent4(uintptr_t uiA, uintptr_t)
{
    // The second argument is replaced by this line's own pointer, so a parent with several lines
    // can tell which one sent the notice.
    if (PgWin* pkParent = GetParentWin())
        PostUiEvent(pkParent, 4, uiA, reinterpret_cast<uintptr_t>(this));
}

bool UiEditLine::HasFocus() const
{
    return m_pkEditBox != nullptr ? m_pkEditBox->IsFocused() : UiWindowManager::Get().GetFocus() == this;
}

void UiEditLine::TakeFocus()
{
    if (m_pkEditBox != nullptr)
        m_pkEditBox->SetFocus();
    else
        UiWindowManager::Get().SetFocus(this);
}

void UiEditLine::SelectAll()
{
    if (m_pkEditBox != nullptr)
        m_pkEditBox->SelectAll();
}

// Focus is dropped only when this line or its edit box holds it, so the call cannot take it from
// another window.
void UiEditLine::GiveBackFocus()
{
    if (m_pkEditBox != nullptr)
    {
        if (m_pkEditBox->IsFocused())
            m_pkEditBox->KillFocus(true);
    }
    else if (HasFocus())
    {
        UiWindowManager::Get().SetFocus(nullptr);
    }
}

bool UiEditLine::CreateEdit(int32_t iX, int32_t iY, uint32_t uiW, uint32_t uiH, uint32_t uiMaxChars, bool bDigitsOnly,
                            PgWin* pkParent)
{
    if (!UiLabel::Create(iX, iY, uiW, uiH, 0, pkParent))
        return false;
    // UiLabel::Create has just disabled the window, so input is switched on again after it.
    SetEnabled(true);
    SetLimits(uiMaxChars, bDigitsOnly);
    // Without font 0 there is no edit box, yet creation succeeds and the line works on its kept
    // text.
    if (FindUiFont(0) == nullptr)
        return true;
    // The edit box shows the text itself.
    if (m_pkShown != nullptr)
        m_pkShown->SetVisible(false);
    // Enter and Escape are the key notices the boxes take (mask 5); the text stays on Enter.
    m_pkEditBox = CreateEditBox(0, 0, uiW, uiH, this, bDigitsOnly ? kEditStyleDigits : kEditStyleSingleLine,
                                static_cast<int32_t>(uiMaxChars), 5, false, 0, false);
    return m_pkEditBox != nullptr;
}

UiEditLine* CreateUiEditLine(int32_t iX, int32_t iY, uint32_t uiW, uint32_t uiH, uint32_t uiMaxChars, bool bDigitsOnly,
                             PgWin* pkParent)
{
    return CreateWindowOf<UiEditLine>([&](UiEditLine& kEdit) {
        return kEdit.CreateEdit(iX, iY, uiW, uiH, uiMaxChars, bDigitsOnly, pkParent);
    });
}

uint64_t ParseLeadingDigits(const char* pcText)
{
    uint64_t uiValue = 0;
    for (const char* pc = pcText; pc != nullptr && *pc >= '0' && *pc <= '9'; ++pc)
    {
        const uint64_t uiDigit = static_cast<uint64_t>(*pc - '0');
        // Tested before multiplying, so the sum cannot wrap. With uiValue at 1844674407370955161,
        // a next digit of 5 passes and gives exactly the maximum, while 6 lowers the bound to
        // 1844674407370955160 and returns the maximum early.
        if (uiValue > (UINT64_MAX - uiDigit) / 10)
            return UINT64_MAX;
        uiValue = uiValue * 10 + uiDigit;
    }
    return uiValue;
}

// All three hooks are set together, so passing null for one restores its default even if it was
// replaced earlier.
void SetUiTextMeasurer(UiTextMeasurer pfnMeasure, UiTextFitter pfnFit, UiFontHeight pfnHeight)
{
    g_pfnMeasure = pfnMeasure != nullptr ? pfnMeasure : &DefaultMeasure;
    g_pfnFit = pfnFit != nullptr ? pfnFit : &DefaultFit;
    g_pfnFontHeight = pfnHeight != nullptr ? pfnHeight : &DefaultFontHeight;
}

bool MeasureUiText(uint32_t uiFont, const char* pcText, uint32_t& ruiWidth, uint32_t& ruiHeight)
{
    // Cleared first, so the sizes read 0 when the default measurer finds no font.
    ruiWidth = 0;
    ruiHeight = 0;
    return g_pfnMeasure(uiFont, pcText != nullptr ? pcText : "", ruiWidth, ruiHeight);
}

uint32_t FitUiTextToWidth(uint32_t uiFont, const char* pcText, uint32_t uiWidth)
{
    return pcText != nullptr && *pcText != '\0' ? g_pfnFit(uiFont, pcText, uiWidth) : 0;
}

uint32_t GetUiFontHeight(uint32_t uiFont)
{
    return g_pfnFontHeight(uiFont);
}

// As with the text hooks, each call sets all four, and a null argument resets that hook to its
// default.
void SetUiSceneHooks(UiNodeImageBuilder pfnImage, UiNodeStateAdder pfnAddState, UiSceneLoader pfnLoad,
                     UiTextureSource pfnTexture)
{
    g_pfnNodeImage = pfnImage != nullptr ? pfnImage : &DefaultNodeImage;
    g_pfnAddState = pfnAddState != nullptr ? pfnAddState : &DefaultAddState;
    g_pfnLoadScene = pfnLoad != nullptr ? pfnLoad : &DefaultLoadScene;
    g_pfnTexture = pfnTexture != nullptr ? pfnTexture : &DefaultTexture;
}

bool BuildUiNodeImage(NiNode* pkScene, const char* pcName, NiTexture* pkTexture, UiNodeImage& rkOut)
{
    // Clears any image and position left from an earlier use before the builder runs.
    rkOut = UiNodeImage();
    // The image is checked as well as the result, so a replaced builder that returns true without
    // an image still counts as a failure.
    return pkScene != nullptr && pcName != nullptr &&
           g_pfnNodeImage(pkScene, pcName, pkTexture, rkOut) && rkOut.m_spImage.get() != nullptr;
}

bool AddUiNodeState(WinStateImage* pkImage, NiNode* pkScene, const char* pcName)
{
    return pkImage != nullptr && pkScene != nullptr && pcName != nullptr &&
           g_pfnAddState(pkImage, pkScene, pcName);
}

NiRefPtr<NiNode> LoadUiScene(const char* pcFile)
{
    return pcFile != nullptr ? g_pfnLoadScene(pcFile) : NiRefPtr<NiNode>();
}

NiTexture* FindUiTexture(uint32_t uiIndex)
{
    return g_pfnTexture(uiIndex);
}

PgWinImage* CreateImageFromNode(NiNode* pkScene, const char* pcName, NiTexture* pkTexture, PgWin* pkParent)
{
    // kImage releases its reference on return, so the image outlives this call only if something
    // else holds one.
    UiNodeImage kImage;
    if (!BuildUiNodeImage(pkScene, pcName, pkTexture, kImage))
        return nullptr;
    return CreateImageControl(kImage.m_iX, kImage.m_iY, kImage.m_spImage.get(), pkParent, nullptr, 0);
}

// Null is stored as it is and means that nothing runs on Escape; this hook has no default
// function.
void SetUiEscapeClaimHook(UiEscapeClaimHook pfnHook)
{
    g_pfnEscapeClaim = pfnHook;
}

// Reads the key's current state and does not consume it, so while the key is held each call
// returns true and runs the hook again. Without a keyboard it returns false.
bool TakeUiEscape()
{
    const NiInputKeyboard* pkKeyboard = UiWindowManager::Get().GetKeyboard();
    if (pkKeyboard == nullptr || !pkKeyboard->IsKeyDown(kKeyEscape))
        return false;
    if (g_pfnEscapeClaim != nullptr)
        g_pfnEscapeClaim();
    return true;
}
