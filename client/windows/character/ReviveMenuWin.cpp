#include "client/windows/character/ReviveMenuWin.h"

#include "client/data/text/TextLookup.h"
#include "client/ui/scene/UiNodeHelpers.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/text/GlyphAtlasFont.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/character/CharacterWindowsOwner.h"
#include "client/windows/pattern/GameTextFormat.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowRequest.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint32_t kSkinFallbackTexture = 21;
constexpr const char* kOptionStems[3][3] = {
    {"Btn01Nor", "Btn01Click", "Btn01Over"},
    {"Btn02Nor", "Btn02Click", "Btn02Over"},
    {"Btn03Nor", "Btn03Click", "Btn03Over"},
};

// An image placed 3 pixels left and 1 pixel up from its node.
PgWinImage* ShiftedImage(GameWindowBuild& rkBuild, const char* pcNode, uint32_t uiTexture)
{
    PgWinImage* pkImage = rkBuild.Image(pcNode, uiTexture);
    if (pkImage != nullptr)
        pkImage->SetPosition(pkImage->GetX() - 3, pkImage->GetY() - 1);
    return pkImage;
}
}  // namespace

bool ReviveMenuWin::LoadFromScene(PgEventSink* pkOwner, CharacterWindowsOwner* pkGame)
{
    m_pkGame = pkGame;
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\RevivalMenu.nif", "ReviveMenuWin", pkOwner))
        return false;
    ShiftedImage(kBuild, "Panel01", kGameWinTexture);
    ShiftedImage(kBuild, "Panel02", kGameWinTexture);
    PgWinImage* pkSkin = ShiftedImage(kBuild, "Theme", FindUiTexture(kGameWinSkinTexture) != nullptr ? kGameWinSkinTexture
                                                                                                    : kSkinFallbackTexture);
    if (pkSkin != nullptr)
        pkSkin->SetEnabled(false);
    GlyphAtlasFont* pkFont = FindUiFont(0);
    const uint32_t uiLineHeight = pkFont != nullptr ? static_cast<uint32_t>(pkFont->GetLineHeight()) : 16u;
    const uint32_t uiLineWidth = static_cast<uint32_t>(std::max(GetWidth() - 16, 0));
    int32_t iX = 0;
    int32_t iY = 0;
    int32_t iW = 0;
    int32_t iH = 0;
    int32_t iFirstX = 8;
    int32_t iFirstY = 8;
    if (GetNodeScreenRect(kBuild.GetScene(), "TextBox", iX, iY, iW, iH))
    {
        iFirstX = iX - kBuild.GetOriginX() - 6;
        iFirstY = iY - kBuild.GetOriginY() + 8;
    }
    const int32_t aiLineX[2] = {iFirstX, 8};
    const int32_t aiLineY[2] = {iFirstY, 23};
    for (uint32_t i = 0; i < 2; ++i)
    {
        m_apkLines[i] = CreateTextControl(aiLineX[i], aiLineY[i], uiLineWidth, uiLineHeight, pkFont, this, nullptr, 0);
        if (m_apkLines[i] == nullptr)
            return false;
        m_apkLines[i]->SetColorBytes(255, 255, 255, 255);
        m_apkLines[i]->SetEnabled(false);
    }
    const uint32_t auiLabelKeys[3] = {kReturnLabelKey, kItemLabelKey, kThirdLabelKey};
    for (uint32_t i = 0; i < 3; ++i)
    {
        m_apkButtons[i] = kBuild.ButtonFromNodes(i, {kOptionStems[i][0], kOptionStems[i][1], kOptionStems[i][2]});
        m_apkLabels[i] = CreateButtonCaption(m_apkButtons[i], GetText2ByHash(auiLabelKeys[i]));
    }
    SetItemLabel();
    EnableOption(kAllOptions, false);
    kBuild.Place(0.5f, 0.5f);
    return true;
}

void ReviveMenuWin::SetItemLabel()
{
    if (m_apkLabels[1] != nullptr)
        m_apkLabels[1]->SetText(FormatGameText(GetText2ByHash(kItemLabelKey), {int64_t{m_iItemCount}}).c_str());
}

void ReviveMenuWin::EnableOption(uint32_t uiIndex, bool bOn)
{
    const uint32_t uiFirst = uiIndex == kAllOptions ? 0 : uiIndex;
    const uint32_t uiLast = uiIndex == kAllOptions ? 2 : uiIndex;
    if (uiFirst > 2)
        return;
    for (uint32_t i = uiFirst; i <= uiLast; ++i)
    {
        if (m_apkButtons[i] != nullptr)
            m_apkButtons[i]->SetEnabled(bOn);
        if (m_apkLabels[i] != nullptr)
        {
            const uint8_t ucShade = bOn ? 255 : 128;
            m_apkLabels[i]->SetColorBytes(ucShade, ucShade, ucShade, 255);
        }
        if (i == 1)
            SetItemLabel();
    }
}

bool ReviveMenuWin::IsOptionEnabled(uint32_t uiIndex) const
{
    return uiIndex < 3 && m_apkButtons[uiIndex] != nullptr && m_apkButtons[uiIndex]->IsEnabled();
}

std::string ReviveMenuWin::CountdownText(float fRemaining)
{
    const int64_t iSeconds = fRemaining > 0.0f ? static_cast<int64_t>(fRemaining) : 0;
    if (fRemaining >= 60.0f)
        return FormatGameText(GetTextByHash(kMinutesFormatKey), {iSeconds / 60 % 60, iSeconds % 60});
    return FormatGameText(GetTextByHash(kSecondsFormatKey), {iSeconds});
}

void ReviveMenuWin::Update(float fTime)
{
    if (!IsVisible() || m_bReturned)
        return;
    const float fElapsed = fTime - m_fStartTime;
    const float fRemaining = m_fWaitSeconds - fElapsed;
    if (fElapsed >= m_fWaitSeconds)
    {
        m_bReturned = true;
        SendAndClose(4, 78);
        return;
    }
    const std::string kText = CountdownText(fRemaining);
    // The text is spread over the two lines, each taking what fits its width.
    size_t uiOffset = 0;
    for (PgWinText* pkLine : m_apkLines)
    {
        if (pkLine == nullptr)
            continue;
        pkLine->SetText("");
        if (uiOffset >= kText.size())
            continue;
        char acPiece[kFitTextLineSize] = {};
        const int32_t iTaken = FitTextToWidth(acPiece, sizeof(acPiece), kText.c_str() + uiOffset, pkLine->GetFont(),
                                              pkLine->GetWidth());
        if (iTaken <= 0)
        {
            pkLine->SetText(kText.c_str() + uiOffset);
            uiOffset = kText.size();
            continue;
        }
        pkLine->SetText(acPiece);
        uiOffset += static_cast<size_t>(iTaken);
    }
}

void ReviveMenuWin::PlayCloseSound()
{
    SilenceChildWindows();
    EnableOption(kAllOptions, false);
}

void ReviveMenuWin::Send(uint8_t ucDepartment, uint8_t ucCommand)
{
    if (m_pkGame == nullptr)
        return;
    WindowRequest kRequest;
    kRequest.ucDepartment = ucDepartment;
    kRequest.ucCommand = ucCommand;
    m_pkGame->SendRequest(kRequest);
}

void ReviveMenuWin::SendAndClose(uint8_t ucDepartment, uint8_t ucCommand)
{
    Send(ucDepartment, ucCommand);
    UiWindowManager::Get().CloseWindow(this);
}

void ReviveMenuWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (uiA > 2 || !IsOptionEnabled(static_cast<uint32_t>(uiA)))
        return;
    if (uiA == 0)
        SendAndClose(4, 78);
    else if (uiA == 1)
    {
        Send(12, 57);
        EnableOption(1, false);
    }
    else
    {
        Send(18, 42);
        EnableOption(2, false);
    }
    // The server's next message enables the options again.
    EnableOption(kAllOptions, false);
}

ReviveMenuWin* CreateReviveMenuWin(PgEventSink* pkOwner, CharacterWindowsOwner* pkGame)
{
    return CreateGameWindow<ReviveMenuWin>(pkOwner, pkGame);
}
