/*
 * Builds a keypad window from a scene file and turns its key commands into an amount. A key's
 * command id arrives in OnEvent5, which takes the amount from the edit line, passes it through
 * ApplyKey and writes the result back, so the visible text is the working value. Without an edit
 * line the stored value takes that role. The opener has to set the maximum, which starts at 0 and
 * would lower every amount to 0, and the target that OK notifies.
 */
#include "client/ui/controls/CalculatorWin.h"

#include "client/data/text/TextLookup.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/UiWindowManager.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{
// A key button from its normal node (and the click and over nodes when named) with a label.
bool MakeKey(NiNode* pkScene, NiTexture* pkTexture, PgWin* pkParent, const char* pcNormal, const char* pcClick,
             const char* pcOver, uintptr_t uiCommand, const char* pcLabel, uint32_t uiFont)
{
    // A missing normal node gives false and no key. Build ignores the results, so a scene lacking
    // a key node still yields a window, just without that key.
    UiNodeImage kImage;
    if (!BuildUiNodeImage(pkScene, pcNormal, pkTexture, kImage))
        return false;
    if (pcClick != nullptr)
        AddUiNodeState(kImage.m_spImage.get(), pkScene, pcClick);
    if (pcOver != nullptr)
        AddUiNodeState(kImage.m_spImage.get(), pkScene, pcOver);
    // The command given here is the value OnEvent5 compares with the Key constants.
    PgWinBut* pkKey = CreateButtonControl(kImage.m_iX, kImage.m_iY, kImage.m_spImage.get(), pkParent, uiCommand,
                                          nullptr, 0);
    if (pkKey == nullptr)
        return false;
    if (pcLabel == nullptr)
        return true;
    UiLabel* pkLabel = CreateUiLabel(0, 1, static_cast<uint32_t>(pkKey->GetWidth()),
                                     static_cast<uint32_t>(pkKey->GetHeight()), uiFont, pkKey);
    if (pkLabel == nullptr)
        return false;
    pkLabel->SetAlign(5);
    pkLabel->SetText(pcLabel);
    return true;
}
} // namespace

CalculatorWin::~CalculatorWin() = default;

uint32_t CalculatorWin::ApplyKey(uintptr_t uiKey, uint64_t uiCurrent, uint32_t uiMaximum)
{
    auto Saturating = [](uint64_t a, uint64_t uiTimes, uint64_t uiPlus) {
        // Testing against the quotient before multiplying keeps the product from wrapping; uiTimes
        // must not be 0.
        if (a > (UINT64_MAX - uiPlus) / uiTimes)
            return UINT64_MAX;
        return a * uiTimes + uiPlus;
    };
    uint64_t uiValue = uiCurrent;
    // Digits are appended in decimal: current 12 with key code 7 (digit 5) gives 12 * 10 + 5 =
    // 125, which a maximum of 100 lowers to 100. Minus at 0 and unknown codes leave the value as
    // it is, apart from that lowering.
    if (uiKey >= KEY_DIGIT_0 && uiKey <= KEY_DIGIT_9)
        uiValue = Saturating(uiValue, 10, uiKey - KEY_DIGIT_0);
    else if (uiKey == KEY_DOUBLE_ZERO)
        uiValue = Saturating(uiValue, 100, 0);
    else if (uiKey == KEY_MAXIMUM)
        uiValue = uiMaximum;
    else if (uiKey == KEY_CLEAR)
        uiValue = 0;
    else if (uiKey == KEY_PLUS)
        uiValue = Saturating(uiValue, 1, 1);
    else if (uiKey == KEY_MINUS && uiValue > 0)
        uiValue -= 1;
    // The maximum has 32 bits, so after the minimum the cast loses nothing.
    return static_cast<uint32_t>(std::min<uint64_t>(uiValue, uiMaximum));
}

uint32_t CalculatorWin::ReadAmount() const
{
    // Typed text may stand above the maximum until it is read, so it is lowered here and not only
    // after a key.
    const uint64_t uiTyped = m_spEdit ? ParseLeadingDigits(m_spEdit->GetText()) : m_uiValue;
    return static_cast<uint32_t>(std::min<uint64_t>(uiTyped, m_uiMaximum));
}

void CalculatorWin::WriteAmount(uint32_t uiAmount)
{
    // Stored first so that the amount is kept even when there is no edit line.
    m_uiValue = uiAmount;
    if (!m_spEdit)
        return;
    // The largest 32-bit value, 4294967295, needs ten digits and a terminator, so 16 bytes
    // suffice.
    char acText[16];
    std::snprintf(acText, sizeof(acText), "%u", uiAmount);
    m_spEdit->SetText(acText);
}

void CalculatorWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (uiA == KEY_CANCEL)
    {
        PostUiEvent(this, UI_EVENT_CLOSE, 0, 0);
        return;
    }
    if (uiA == KEY_OK)
    {
        // The members are still used below, so posting the close must not destroy the window
        // before this handler returns.
        PostUiEvent(this, UI_EVENT_CLOSE, 0, 0);
        m_uiValue = ReadAmount();
        if (m_pkTarget != nullptr)
            PostUiEvent(m_pkTarget, UI_EVENT_NOTIFY, m_uiArgument, m_uiValue);
        return;
    }
    // Other commands must stop here, because ApplyKey would still return a lowered amount for them
    // and the edit line would be rewritten.
    if (uiA < KEY_DIGIT_0 || uiA > KEY_MINUS)
        return;
    // The amount goes in unlowered, so the maximum applies only after the key's step: with a
    // maximum of 100 and 150 typed, minus gives 149 and then 100, not 99.
    const uint64_t uiTyped = m_spEdit ? ParseLeadingDigits(m_spEdit->GetText()) : m_uiValue;
    WriteAmount(ApplyKey(uiA, uiTyped, m_uiMaximum));
}

bool CalculatorWin::Build(PgEventSink* pkOwner)
{
    NiRefPtr<NiNode> spScene = LoadUiScene("Game\\Calculator.nif");
    if (!spScene)
        return false;
    // Drawn with the game windows' interface texture ("Game\\MainInterface"); without it each node
    // keeps the texture its scene gives it.
    NiTexture* pkTexture = FindUiTexture(4);
    UiNodeImage kFrame;
    if (!BuildUiNodeImage(spScene.get(), "Frame", pkTexture, kFrame) ||
        !CreateFromImage(0, 0, kFrame.m_spImage.get(), nullptr, pkOwner, "CalculatorWin", 0))
        return false;
    // Scene positions become positions inside the frame: a frame at (300, 200) puts a panel at
    // (310, 240) at (10, 40). A panel the scene lacks comes as null and is skipped.
    auto Relative = [&](PgWin* pkWin) {
        if (pkWin != nullptr)
            pkWin->SetPosition(pkWin->GetX() - kFrame.m_iX, pkWin->GetY() - kFrame.m_iY);
    };
    for (const char* pcPanel : {"Panel01", "Panel02"})
        Relative(CreateImageFromNode(spScene.get(), pcPanel, pkTexture, this));

    NiNode* pkScene = spScene.get();
    MakeKey(pkScene, pkTexture, this, "OkNor", "OkClick", "OkOver", KEY_OK, GetTextByHash(0x4F5F499Fu), 0);
    MakeKey(pkScene, pkTexture, this, "CancelNor", "CancelClick", "CancelOver", KEY_CANCEL, GetTextByHash(0x88A297E1u), 0);
    for (uint32_t n = 0; n < 10; ++n)
    {
        char acNode[16];
        char acLabel[4];
        std::snprintf(acNode, sizeof(acNode), "CalNum%02u", n);
        std::snprintf(acLabel, sizeof(acLabel), "%u", n);
        // Adding n works because the digit constants run without a gap from 2 to 11.
        MakeKey(pkScene, pkTexture, this, acNode, nullptr, nullptr, KEY_DIGIT_0 + n, acLabel, 2);
    }
    MakeKey(pkScene, pkTexture, this, "CalNum000", nullptr, nullptr, KEY_DOUBLE_ZERO, "00", 0);
    MakeKey(pkScene, pkTexture, this, "CalMax", nullptr, nullptr, KEY_MAXIMUM, "M", 0);
    MakeKey(pkScene, pkTexture, this, "CalClear", nullptr, nullptr, KEY_CLEAR, "C", 0);

    UiNodeImage kLines;
    if (BuildUiNodeImage(pkScene, "CalTex", pkTexture, kLines))
    {
        const uint32_t uiLineW = kLines.m_spImage->GetStateWidth(0);
        const uint32_t uiLineH = GetUiFontHeight(0) + 2;
        const int32_t iX = kLines.m_iX - kFrame.m_iX;
        const int32_t iY = kLines.m_iY - kFrame.m_iY + 2;
        m_pkUpper = CreateUiLabel(iX, iY, uiLineW, uiLineH, 0, this);
        m_pkLower = CreateUiLabel(iX, iY + static_cast<int32_t>(uiLineH), uiLineW, uiLineH, 0, this);
        if (m_pkUpper == nullptr || m_pkLower == nullptr)
            return false;
        m_pkUpper->SetAlign(1);
        m_pkLower->SetAlign(1);
        UiNodeImage kInput;
        if (!BuildUiNodeImage(pkScene, "CalNumInput", pkTexture, kInput))
            return false;
        const uint32_t uiW = kInput.m_spImage->GetStateWidth(0);
        const uint32_t uiH = kInput.m_spImage->GetStateHeight(0);
        // The edit line is inset by 4 on the left and narrowed by 8, leaving 4 on each side. The
        // sizes are unsigned, so the comparisons give 0 where the subtraction would wrap for a
        // tiny node.
        m_spEdit = CreateUiEditLine(kInput.m_iX - kFrame.m_iX + 4, kInput.m_iY - kFrame.m_iY + 1, uiW > 8 ? uiW - 8 : 0,
                                    uiH > 1 ? uiH - 1 : 0, 10, true, this);
        if (!m_spEdit)
            return false;
        MakeKey(pkScene, pkTexture, this, "PlusNor", "PlusClick", "PlusOver", KEY_PLUS, nullptr, 0);
        MakeKey(pkScene, pkTexture, this, "MinusNor", "MinusClick", "MinusOver", KEY_MINUS, nullptr, 0);
    }
    const UiWindowManager& kM = UiWindowManager::Get();
    PlaceAtFraction(kM.GetScreenWidth(), kM.GetScreenHeight(), 0.5f, 0.5f);
    return true;
}

CalculatorWin* CreateCalculatorWin(PgEventSink* pkOwner)
{
    return CreateWindowOf<CalculatorWin>([&](CalculatorWin& kWin) { return kWin.Build(pkOwner); });
}
