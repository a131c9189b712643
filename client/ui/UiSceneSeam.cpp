/*
 * Puts a thin layer of replaceable function pointers between the UI controls and the code that
 * measures text, builds images, loads scenes and supplies textures. The setters store the pointers
 * in file-level globals, and the wrappers test them on each call, so a call made before
 * installation yields false, 0 or null instead of crashing. Label and edit-line windows live here
 * too; the edit line filters its text before handing it to the label, and uses the window manager
 * as the one record of focus.
 */
#include "client/ui/UiSceneSeam.h"

#include "client/ui/UiWindowManager.h"

#include "engine/core/scene/NiNode.h"
#include "engine/input/NiInputKeyboard.h"

namespace
{
UiTextMeasurer g_pfnMeasure = nullptr;
UiTextFitter g_pfnFit = nullptr;
UiFontHeight g_pfnFontHeight = nullptr;
UiNodeImageBuilder g_pfnNodeImage = nullptr;
UiNodeStateAdder g_pfnAddState = nullptr;
UiSceneLoader g_pfnLoadScene = nullptr;
UiTextureSource g_pfnTexture = nullptr;
UiEscapeClaimHook g_pfnEscapeClaim = nullptr;
constexpr uint32_t kKeyEscape = 1;
} // namespace

UiLabel::~UiLabel() = default;

void UiLabel::SetText(const char* pcText)
{
    m_kText = pcText != nullptr ? pcText : "";
}

void UiLabel::SetColor(uint8_t ucR, uint8_t ucG, uint8_t ucB, uint8_t ucA)
{
    m_aucColor[0] = ucR;
    m_aucColor[1] = ucG;
    m_aucColor[2] = ucB;
    m_aucColor[3] = ucA;
}

void UiLabel::GetColor(uint8_t& ruiR, uint8_t& ruiG, uint8_t& ruiB, uint8_t& ruiA) const
{
    ruiR = m_aucColor[0];
    ruiG = m_aucColor[1];
    ruiB = m_aucColor[2];
    ruiA = m_aucColor[3];
}

bool UiLabel::Create(int32_t iX, int32_t iY, uint32_t uiW, uint32_t uiH, uint32_t uiFont, PgWin* pkParent)
{
    if (!PgWin::Create(iX, iY, uiW, uiH, pkParent, nullptr, 0))
        return false;
    m_uiFont = uiFont;
    // Leaves a new label disabled; a control built on this method that needs input must enable
    // itself afterwards, as CreateUiEditLine does.
    SetEnabled(false);
    return true;
}

UiLabel* CreateUiLabel(int32_t iX, int32_t iY, uint32_t uiW, uint32_t uiH, uint32_t uiFont, PgWin* pkParent)
{
    return CreateWindowOf<UiLabel>([&](UiLabel& kLabel) { return kLabel.Create(iX, iY, uiW, uiH, uiFont, pkParent); });
}

// Filters byte by byte into a local string, then stores the result through the label. Rejected
// characters don't count towards the limit: with digits only and a limit of 2, "a1b23" becomes
// "12". A limit of 0 means unlimited, and null gives an empty text.
void UiEditLine::SetText(const char* pcText)
{
    std::string kText;
    for (const char* pc = pcText; pc != nullptr && *pc != '\0'; ++pc)
    {
        // The limit counts bytes, so a multi-byte character can be cut in the middle.
        if (m_uiMaxChars != 0 && kText.size() >= m_uiMaxChars)
            break;
        if (m_bDigitsOnly && (*pc < '0' || *pc > '9'))
            continue;
        kText += *pc;
    }
    UiLabel::SetText(kText.c_str());
}

bool UiEditLine::HasFocus() const
{
    return UiWindowManager::Get().GetFocus() == this;
}

void UiEditLine::TakeFocus()
{
    UiWindowManager::Get().SetFocus(this);
}

void UiEditLine::GiveBackFocus()
{
    // Clears the focus only while this line holds it, so a late call can't take it from another
    // window.
    if (HasFocus())
        UiWindowManager::Get().SetFocus(nullptr);
}

UiEditLine* CreateUiEditLine(int32_t iX, int32_t iY, uint32_t uiW, uint32_t uiH, uint32_t uiMaxChars, bool bDigitsOnly,
                             PgWin* pkParent)
{
    return CreateWindowOf<UiEditLine>([&](UiEditLine& kEdit) {
        if (!kEdit.Create(iX, iY, uiW, uiH, 0, pkParent))
            return false;
        // Must follow Create, which ends by disabling the window.
        kEdit.SetEnabled(true);
        kEdit.SetLimits(uiMaxChars, bDigitsOnly);
        return true;
    });
}

// Stops at the first non-digit, so "12ab" gives 12, while null, empty or "-5" give 0. A number too
// large for 64 bits saturates at UINT64_MAX.
uint64_t ParseLeadingDigits(const char* pcText)
{
    uint64_t uiValue = 0;
    for (const char* pc = pcText; pc != nullptr && *pc >= '0' && *pc <= '9'; ++pc)
    {
        const uint64_t uiDigit = static_cast<uint64_t>(*pc - '0');
        // Tests before multiplying, because unsigned arithmetic would wrap silently. With uiValue
        // at 1844674407370955161, a digit of 5 still fits exactly, but for 6 the bound drops to
        // 1844674407370955160 and the function saturates.
        if (uiValue > (UINT64_MAX - uiDigit) / 10)
            return UINT64_MAX;
        uiValue = uiValue * 10 + uiDigit;
    }
    return uiValue;
}

// Replaces all three pointers together; passing null for one switches that service off.
void SetUiTextMeasurer(UiTextMeasurer pfnMeasure, UiTextFitter pfnFit, UiFontHeight pfnHeight)
{
    g_pfnMeasure = pfnMeasure;
    g_pfnFit = pfnFit;
    g_pfnFontHeight = pfnHeight;
}

bool MeasureUiText(uint32_t uiFont, const char* pcText, uint32_t& ruiWidth, uint32_t& ruiHeight)
{
    // Zeroed first so that the caller has defined sizes even when no measurer is installed.
    ruiWidth = 0;
    ruiHeight = 0;
    return g_pfnMeasure != nullptr && g_pfnMeasure(uiFont, pcText != nullptr ? pcText : "", ruiWidth, ruiHeight);
}

uint32_t FitUiTextToWidth(uint32_t uiFont, const char* pcText, uint32_t uiWidth)
{
    // Null text returns 0 without reaching the hook, unlike MeasureUiText, which measures null as
    // an empty string.
    return g_pfnFit != nullptr && pcText != nullptr ? g_pfnFit(uiFont, pcText, uiWidth) : 0;
}

uint32_t GetUiFontHeight(uint32_t uiFont)
{
    return g_pfnFontHeight != nullptr ? g_pfnFontHeight(uiFont) : 0;
}

void SetUiSceneHooks(UiNodeImageBuilder pfnImage, UiNodeStateAdder pfnAddState, UiSceneLoader pfnLoad,
                     UiTextureSource pfnTexture)
{
    g_pfnNodeImage = pfnImage;
    g_pfnAddState = pfnAddState;
    g_pfnLoadScene = pfnLoad;
    g_pfnTexture = pfnTexture;
}

bool BuildUiNodeImage(NiNode* pkScene, const char* pcName, NiTexture* pkTexture, UiNodeImage& rkOut)
{
    // Drops whatever the caller's struct held, so an early failure can't leave an old image in it.
    rkOut = UiNodeImage();
    // The hook's true isn't enough: an image must also be present, which lets CreateImageFromNode
    // use it without a further check.
    return g_pfnNodeImage != nullptr && pkScene != nullptr && pcName != nullptr &&
           g_pfnNodeImage(pkScene, pcName, pkTexture, rkOut) && rkOut.m_spImage.get() != nullptr;
}

bool AddUiNodeState(WinStateImage* pkImage, NiNode* pkScene, const char* pcName)
{
    return g_pfnAddState != nullptr && pkImage != nullptr && pkScene != nullptr && pcName != nullptr &&
           g_pfnAddState(pkImage, pkScene, pcName);
}

NiRefPtr<NiNode> LoadUiScene(const char* pcFile)
{
    return g_pfnLoadScene != nullptr && pcFile != nullptr ? g_pfnLoadScene(pcFile) : NiRefPtr<NiNode>();
}

NiTexture* GetUiTexture(uint32_t uiIndex)
{
    return g_pfnTexture != nullptr ? g_pfnTexture(uiIndex) : nullptr;
}

PgWinImage* CreateImageFromNode(NiNode* pkScene, const char* pcName, NiTexture* pkTexture, PgWin* pkParent)
{
    UiNodeImage kImage;
    if (!BuildUiNodeImage(pkScene, pcName, pkTexture, kImage))
        return nullptr;
    return CreateImageControl(kImage.m_iX, kImage.m_iY, kImage.m_spImage.get(), pkParent, nullptr, 0);
}

void SetUiEscapeClaimHook(UiEscapeClaimHook pfnHook)
{
    g_pfnEscapeClaim = pfnHook;
}

bool TakeUiEscape()
{
    const NiInputKeyboard* pkKeyboard = UiWindowManager::Get().GetKeyboard();
    if (pkKeyboard == nullptr || !pkKeyboard->IsKeyDown(kKeyEscape))
        return false;
    // The claim hook is optional and only notified; the result depends on the key alone.
    if (g_pfnEscapeClaim != nullptr)
        g_pfnEscapeClaim();
    return true;
}
