/*
 * Drives a countdown display from one program-wide number of seconds, which StartCountdown sets
 * and Update lowers on the ticks of a one-second timer. Update also decides visibility, colours,
 * the warning and the sound from that number, while SetKillCount leaves it a kill count that
 * selects the picture. The two marks are compared on every frame, so each has a flag that stops it
 * from repeating while its second lasts. Scene nodes other than the frame are optional, hence the
 * null tests on the controls.
 */
#include "client/windows/kingdom/KQuestTimeWin.h"

#include "client/data/text/TextLookup.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/WinStateImage.h"
#include "client/windows/kingdom/KingdomQuestOwner.h"
#include "client/windows/pattern/GameTextFormat.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowClock.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr uint32_t kKillTooltipKey = 0xAFDAD647;
constexpr uint32_t kRewardTooltipKey = 0x78C0D8F8;
constexpr uint32_t kKillFont = 1;
constexpr uint32_t kTimeFont = 6;

PgWinText* TextOver(GameWindowBuild& kBuild, int32_t iX, int32_t iY, int32_t iW, int32_t iH, uint32_t uiFont)
{
    // The rectangle is in screen coordinates, so the window's origin is subtracted. Sizes are
    // clamped before the cast because a width of -1 would become 4294967295.
    PgWinText* pkText = CreateTextControl(iX - kBuild.GetOriginX(), iY - kBuild.GetOriginY(),
                                          static_cast<uint32_t>(std::max(iW, 0)), static_cast<uint32_t>(std::max(iH, 0)),
                                          FindUiFont(uiFont), kBuild.GetWindow(), nullptr, 0);
    if (pkText != nullptr)
    {
        pkText->SetAlign(5);
        pkText->SetEnabled(false);
    }
    return pkText;
}
}  // namespace

// Returns a reference so that callers can set the time through it. The value belongs to no window
// and outlives them; 0 means that no countdown is running.
uint32_t& KingdomQuestTimeLeft()
{
    static uint32_t s_uiSeconds = 0;
    return s_uiSeconds;
}

bool KQuestTimeWin::LoadFromScene(PgEventSink* pkOwner, KingdomQuestOwner* pkGame)
{
    m_pkGame = pkGame;
    m_kSecondTimer.m_fPeriod = 1.0f;
    // The file is named from the menu folder; its name never starts at the root.
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\QuestTime.nif", "KQuestTimeWin", pkOwner))
        return false;
    NiNode* pkScene = kBuild.GetScene();

    UiNodeImage kKill;
    if (BuildUiNodeImage(pkScene, "KillCount_Off", FindUiTexture(kGameWinTexture), kKill))
    {
        // The order of the states matters: Update selects them by number, 0 for "KillCount_Off", 1
        // for "KillCount_On" and 2 for "Reward".
        AddUiNodeState(kKill.m_spImage.get(), pkScene, "KillCount_On");
        AddUiNodeState(kKill.m_spImage.get(), pkScene, "Reward");
        m_pkKillPicture = CreateImageControl(kKill.m_iX - kBuild.GetOriginX(), kKill.m_iY - kBuild.GetOriginY(),
                                             kKill.m_spImage.get(), this, nullptr, 0);
    }
    int32_t iX = 0;
    int32_t iY = 0;
    int32_t iW = 0;
    int32_t iH = 0;
    if (m_pkKillPicture != nullptr)
    {
        m_pkKillPicture->SetTooltipWindow(GetSharedUiTooltip());
        m_pkKillPicture->SetVisible(true);
        GetNodeScreenRect(pkScene, "KillCount_Off", iX, iY, iW, iH);
        m_pkKillText = TextOver(kBuild, iX, iY, iW, iH, kKillFont);
    }
    for (const char* pcImage : {"Panel01", "Time"})
        if (PgWinImage* pkImage = kBuild.Image(pcImage, kGameWinTexture))
            pkImage->SetEnabled(false);
    if (GetNodeScreenRect(pkScene, "Time", iX, iY, iW, iH))
    {
        m_pkTimeText = TextOver(kBuild, iX, iY + 2, iW, iH, kTimeFont);
        if (m_pkTimeText != nullptr)
            m_pkTimeText->SetText("00:00");
    }
    for (uint32_t i = 0; i < kLifeCount; ++i)
    {
        char acName[16];
        std::snprintf(acName, sizeof(acName), "Life%02u", i + 1);
        m_apkLives[i] = kBuild.Image(acName, kGameWinTexture);
        if (m_apkLives[i] != nullptr)
        {
            m_apkLives[i]->SetEnabled(false);
            m_apkLives[i]->SetVisible(false);
        }
    }
    kBuild.Place(1.0f, 0.0f);
    // Must follow Place, which positions the window and would override the height set here.
    SetY(200);
    SetMovable(true);
    ShowLives(0);
    return true;
}

void KQuestTimeWin::StartCountdown(uint32_t uiSeconds)
{
    // Tests the old time, so it has to come before the assignment. If 250 seconds are left and 400
    // are set, the flag stays and the 300 mark passes without a second warning.
    if (KingdomQuestTimeLeft() == 0)
        m_ucWarned = 0;
    KingdomQuestTimeLeft() = uiSeconds;
    m_kSecondTimer.m_fPeriod = 1.0f;
    m_kSecondTimer.Restart(GetWindowClock().fNow);
}

void KQuestTimeWin::SetKillCount(int32_t iCount)
{
    m_iKills = iCount;
    if (m_pkKillText != nullptr)
        m_pkKillText->SetText(std::to_string(iCount).c_str());
    if (m_pkKillPicture != nullptr)
        m_pkKillPicture->SetTooltipText(FormatGameText(GetText2ByHash(kKillTooltipKey), {int64_t{iCount}}).c_str());
    // The reward tooltip replaces the kill tooltip set just above. For a positive count the number
    // is not shown here but on Update's next tick.
    if (iCount <= 0)
    {
        if (m_pkKillText != nullptr)
            m_pkKillText->SetVisible(false);
        if (m_pkKillPicture != nullptr)
            m_pkKillPicture->SetTooltipText(GetText2ByHash(kRewardTooltipKey));
    }
}

void KQuestTimeWin::ShowLives(int32_t iCount)
{
    m_iLivesShown = iCount - 1;
    // A count of 3 shows "Life01" and "Life02"; 7 shows all five. The index is cast to signed
    // because a count of 0 compares against -1, which as an unsigned value would show every mark.
    for (uint32_t i = 0; i < kLifeCount; ++i)
        if (m_apkLives[i] != nullptr)
            m_apkLives[i]->SetVisible(static_cast<int32_t>(i) < iCount - 1);
}

void KQuestTimeWin::Update(float)
{
    // A reference, so the decrement below changes the shared time itself.
    uint32_t& ruiLeft = KingdomQuestTimeLeft();
    if (ruiLeft == 0)
    {
        SetVisible(false);
        return;
    }
    // At most one second comes off per frame, and the time was found above 0 just before, so it
    // cannot wrap. When it reaches 0 this frame still draws "00:00"; the next one hides the
    // window.
    if (m_kSecondTimer.Update(GetWindowClock().fNow) > 0)
    {
        SetVisible(true);
        --ruiLeft;
        if (m_iKills < 1)
        {
            if (m_pkKillPicture != nullptr)
                m_pkKillPicture->SetState(2);
        }
        else
        {
            if (m_pkKillText != nullptr)
                m_pkKillText->SetVisible(true);
            // Picture and number alternate each second: 45 left gives state 1 and yellow, 44 gives
            // state 0 and red.
            const bool bOdd = (ruiLeft & 1u) != 0;
            if (m_pkKillPicture != nullptr)
                m_pkKillPicture->SetState(bOdd ? 1 : 0);
            if (m_pkKillText != nullptr)
                m_pkKillText->SetColorBytes(255, bOdd ? 255 : 0, 0, 255);
        }
    }
    const uint32_t uiTime = ruiLeft;
    if (m_pkTimeText != nullptr)
    {
        char acTime[16];
        // Minutes wrap at 60, so 3725 seconds read "02:05".
        std::snprintf(acTime, sizeof(acTime), "%02u:%02u", (uiTime / 60) % 60, uiTime % 60);
        // White is set on every frame and then overridden: steady red from 299 down to 60, and
        // below that red on odd seconds only, so 59 is red and 58 white.
        m_pkTimeText->SetColorBytes(255, 255, 255, 255);
        m_pkTimeText->SetText(acTime);
        if (uiTime < 60)
        {
            if (uiTime & 1u)
                m_pkTimeText->SetColorBytes(255, 0, 0, 255);
        }
        else if (uiTime < kWarnSeconds)
            m_pkTimeText->SetColorBytes(255, 0, 0, 255);
    }
    // Only the exact value 300 triggers the warning; a countdown started at 200 gives none, and
    // one started at 300 gives it on the next frame.
    if (m_ucWarned == 0 && uiTime == kWarnSeconds)
    {
        if (m_pkGame != nullptr)
            m_pkGame->PrintSystemMessage(GetTextByHash(kWarningTextKey));
        m_ucWarned = 1;
    }
    // The one-minute sound plays once when the mark is reached, not on every frame of that second.
    if (uiTime == kSoundSeconds)
    {
        if (m_ucSoundPlayed == 0 && m_pkGame != nullptr)
            m_pkGame->PlayUiSound(kSoundIndex);
        // Cleared again as soon as the time is no longer 60, so a later countdown that passes the
        // mark plays the sound again.
        m_ucSoundPlayed = 1;
    }
    else
        m_ucSoundPlayed = 0;
}

KQuestTimeWin* CreateKQuestTimeWin(PgEventSink* pkOwner, KingdomQuestOwner* pkGame)
{
    return CreateGameWindow<KQuestTimeWin>(pkOwner, pkGame);
}
