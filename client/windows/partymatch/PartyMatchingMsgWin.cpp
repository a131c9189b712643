/*
 * Builds a two-button prompt from a scene, spreads its text over the lines and turns a button,
 * Escape or a timeout into one answer. All these paths end in Answer, where m_bAnswered lets the
 * first through and drops the rest. Building does not start the timer: StartTimer has to be called
 * for it, and Update then compares the deadline with the window clock.
 */
#include "client/windows/partymatch/PartyMatchingMsgWin.h"

#include "client/characters/PartyInfo.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/scene/UiNodeHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/friends/CommunityMenu.h"
#include "client/windows/partymatch/PartyMatchingOwner.h"
#include "client/windows/pattern/GameTextFormat.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowClock.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace
{
constexpr int32_t kInviteOneLineAlign = 1;
constexpr int32_t kInviteTwoLineAlign = 0;
constexpr int32_t kDestroyEvent = 2;
}  // namespace

std::string PartyInvitationText(const uint8_t (&aucInviter)[16])
{
    // The seventeenth byte stays zero and ends a name that fills all 16.
    char acName[17] = {};
    std::memcpy(acName, aucInviter, sizeof(aucInviter));
    return FormatGameText(GetTextByHash(PartyMatchingMsgWin::kMessageKey), {std::string_view(acName)});
}

bool PartyMatchingMsgWin::LoadFromScene(PgEventSink* pkOwner, PartyMatchingOwner* pkGame)
{
    m_pkGame = pkGame;
    GameWindowBuild kBuild;
    if (pkGame == nullptr || !kBuild.Begin(*this, "Game\\MessageWin.nif", "", pkOwner, "Panel01"))
        return false;
    if (PgWin* pkTheme = kBuild.Image("Theme", kGameWinSkinTexture))
        pkTheme->SetEnabled(false);
    const uint32_t uiLineHeight = GetUiFontHeight(0);
    // Leaves 8 pixels free on both sides; a frame of 16 pixels or less gives width 0 instead of a
    // negative value turned into a huge unsigned one.
    const uint32_t uiWidth = GetWidth() > 16 ? static_cast<uint32_t>(GetWidth() - 16) : 0;
    for (uint32_t i = 0; i < kLineCount; ++i)
    {
        // With a font height of 12 the lines start at y = 8 and y = 21.
        m_apkLines[i] = CreateTextControl(8, static_cast<int32_t>(8 + i * (uiLineHeight + 1)), uiWidth, uiLineHeight,
                                          FindUiFont(0), this, nullptr, 0);
        if (m_apkLines[i] != nullptr)
            m_apkLines[i]->SetEnabled(false);
    }
    m_pkAccept = kBuild.ButtonFromNodes(0, {"BtnNor02", "BtnClick02", "BtnOver02"});
    m_pkAcceptLabel = TextOverButton(m_pkAccept, GetTextByHash(kAcceptLabelKey), 5, 1);
    m_pkRefuse = kBuild.ButtonFromNodes(1, {"BtnNor03", "BtnClick03", "BtnOver03"});
    m_pkRefuseLabel = TextOverButton(m_pkRefuse, GetTextByHash(kRefuseLabelKey), 5, 1);
    kBuild.Place(0.5f, 0.2f);
    uint8_t aucInviter[16] = {};
    const PartyName& kInviter = PartyInfo::Get().GetInviterName();
    std::memcpy(aucInviter, kInviter.data(), std::min(sizeof(aucInviter), kInviter.size()));
    SetMessage(PartyInvitationText(aucInviter).c_str());
    return true;
}

void PartyMatchingMsgWin::SetMessage(const char* pcText)
{
    for (PgWinText* pkLine : m_apkLines)
        if (pkLine != nullptr)
            pkLine->SetText("");
    if (pcText == nullptr || pcText[0] == '\0')
        return;
    const char* pcRest = pcText;
    uint32_t uiUsed = 0;
    for (uint32_t i = 0; i < kLineCount && *pcRest != '\0'; ++i)
    {
        PgWinText* pkLine = m_apkLines[i];
        if (pkLine == nullptr)
            break;
        // Each pass fits the text still left and moves on by the bytes used. A result of 0 or less
        // ends the loop, as no progress was made; text left after the last line is not shown.
        char acLine[kFitTextLineSize] = {};
        const int32_t iBytes = FitTextToWidth(acLine, sizeof(acLine), pcRest, FindUiFont(0), pkLine->GetWidth());
        if (iBytes <= 0)
            break;
        pkLine->SetText(acLine);
        pcRest += iBytes;
        ++uiUsed;
    }
    // The alignment depends on how many lines were filled, so it is set after the loop, the same
    // for both lines.
    for (PgWinText* pkLine : m_apkLines)
        if (pkLine != nullptr)
            pkLine->SetAlign(uiUsed <= 1 ? kInviteOneLineAlign : kInviteTwoLineAlign);
}

void PartyMatchingMsgWin::StartTimer(float fSeconds)
{
    m_fDeadline = GetWindowClock().fNow + fSeconds;
}

void PartyMatchingMsgWin::OnTimeUp()
{
    // Cleared here too, because Answer returns before its own reset when there is no owner.
    m_fDeadline = -1.0f;
    Refuse();
}

void PartyMatchingMsgWin::Update(float)
{
    if (m_bAnswered)
        return;
    // Escape is tested before the deadline, and the return keeps one frame from handling both.
    if (TakeUiEscape())
    {
        if (m_pkGame != nullptr)
            m_pkGame->ClearEscapeUnhandled();
        Refuse();
        return;
    }
    if (m_fDeadline >= 0.0f && GetWindowClock().fNow >= m_fDeadline)
        OnTimeUp();
}

void PartyMatchingMsgWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (uiA == 0)
        Accept();
    else if (uiA == 1)
        Refuse();
}

void PartyMatchingMsgWin::Answer(bool bAccept)
{
    if (m_bAnswered || m_pkGame == nullptr)
        return;
    // Set before the owner is called, so that an Accept or Refuse made during that call does
    // nothing.
    m_bAnswered = true;
    m_fDeadline = -1.0f;
    m_pkGame->AnswerPartyInvitation(bAccept);
    // The window does not delete itself here, since its own Update or OnEvent5 may still be
    // running; it asks for that by event.
    PostUiEvent(this, kDestroyEvent, 0, 0);
}

PartyMatchingMsgWin* CreatePartyMatchingMsgWin(PgEventSink* pkOwner, PartyMatchingOwner* pkGame)
{
    return CreateGameWindow<PartyMatchingMsgWin>(pkOwner, pkGame);
}
