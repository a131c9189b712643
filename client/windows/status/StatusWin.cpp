/*
 * Builds the player's gauge from scene nodes and refills it on every update from figures fetched
 * from the owner. Nearly every control may be null when its node is missing, so the update methods
 * test each one before use. A click on a stone button passes through CanUseStone and then only
 * sends a request. The cool time begins separately, when StartHpStoneCoolTime or
 * StartSpStoneCoolTime stores the use time that both the wipe and the next use test read. The HP
 * and SP stones share their code, with bHp choosing the set of members.
 */
#include "client/windows/status/StatusWin.h"

#include "client/data/text/TextLookup.h"
#include "client/ui/controls/GaugeBar.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/WinStateImage.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowClock.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/status/StatusControls.h"
#include "client/windows/status/StatusLooks.h"
#include "client/windows/status/StatusWindowsOwner.h"
#include "client/windows/status/SweepGauge.h"

#include <cstdio>


StatusWin* CreateStatusWin(PgEventSink* pkOwner, StatusWindowsOwner* pkGame)
{
    return CreateGameWindow<StatusWin>(pkOwner, pkGame);
}

// Makes one stone's button with its light, wipe and count as children. Without the button node
// none of them is made and the members stay null, which the update methods accept; the result is
// still true.
bool StatusWin::BuildStone(GameWindowBuild& kBuild, bool bHp)
{
    PgWinBut* pkButton = kBuild.ButtonFromNodes(bHp ? kHpStoneCommand : kSpStoneCommand, {bHp ? "HP_Panel" : "SP_Panel"});
    if (pkButton == nullptr)
        return true;
    pkButton->SetTooltipText(GetTextByHash(bHp ? kHpStoneTooltipKey : kSpStoneTooltipKey));
    pkButton->SetTooltipWindow(GetSharedUiTooltip());
    // The button's position is relative to the frame, while node positions are in the scene.
    // Adding the origin brings both to the same base: with origin 10 and button x 50, a light at
    // scene x 65 ends up at 5 inside the button.
    const int32_t iButtonX = pkButton->GetX() + kBuild.GetOriginX();
    const int32_t iButtonY = pkButton->GetY() + kBuild.GetOriginY();
    // The light and the wipe lie inside the button: positions relative to it.
    PgWinImage* pkLight = nullptr;
    {
        int32_t iX = 0;
        int32_t iY = 0;
        NiRefPtr<WinStateImage> spImage = CreateWinStateImage(kBuild.GetScene(), bHp ? "HPLight" : "SPLight", iX, iY,
                                                              FindUiTexture(kGameWinTexture));
        if (spImage)
            pkLight = CreateImageControl(iX - iButtonX, iY - iButtonY, spImage.get(), pkButton, nullptr, 0);
        if (pkLight != nullptr)
        {
            pkLight->SetEnabled(false);
            // Hidden until UpdateStoneCount blinks it for a low stock.
            pkLight->SetVisible(false);
        }
    }
    SweepGauge* pkCool = StatusWipeAtNode(kBuild, bHp ? "HPCoolTime" : "SPCoolTime", pkButton, iButtonX, iButtonY);
    if (pkCool != nullptr)
        pkCool->SetVisible(false);
    // The count covers the whole button, so its alignment places the number relative to the
    // button's area.
    PgWinText* pkCount = CreateTextControl(0, 0, static_cast<uint32_t>(std::max(pkButton->GetWidth(), 0)),
                                           static_cast<uint32_t>(std::max(pkButton->GetHeight(), 0)), FindUiFont(3),
                                           pkButton, nullptr, 0);
    if (pkCount != nullptr)
    {
        pkCount->SetAlign(5);
        pkCount->SetEnabled(false);
    }
    (bHp ? m_pkHpButton : m_pkSpButton) = pkButton;
    (bHp ? m_pkHpLight : m_pkSpLight) = pkLight;
    (bHp ? m_pkHpCool : m_pkSpCool) = pkCool;
    (bHp ? m_pkHpCount : m_pkSpCount) = pkCount;
    return true;
}

// Only a failed Begin gives false. After that, missing nodes leave null members or end the build
// early, with the controls made so far kept.
bool StatusWin::LoadFromScene(PgEventSink* pkOwner, StatusWindowsOwner* pkGame)
{
    // Stored first because UpdateFigures, called at the end of the build, does nothing without an
    // owner.
    m_pkGame = pkGame;
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\MainGauge.nif", "StatusWin", pkOwner))
        return false;
    if (PgWinImage* pkPanel = kBuild.Image("Face_panel", kGameWinTexture))
        pkPanel->SetEnabled(true);
    // The portrait over the face mask's rectangle: the mask node's own picture until a portrait is set.
    m_pkFace = kBuild.Image("FaceCut_Mask", kGameWinTexture);
    if (PgWinImage* pkPanel = kBuild.Image("Panel01", kGameWinTexture))
        pkPanel->SetEnabled(true);
    m_pkLeader = kBuild.Image("Chief_Party", kGameWinTexture);
    // Stays hidden until the figures report the player as party leader.
    ShowIfPresent(m_pkLeader, false);
    m_pkLevel = StatusTextAtNode(kBuild, "Num_Level", 2, 5, 0, -2, kBuild.GetOriginX(), kBuild.GetOriginY(), this);
    m_pkName = StatusTextAtNode(kBuild, "CharName", 2, 5, 0, -2, kBuild.GetOriginX(), kBuild.GetOriginY(), this);
    // A missing text node stops the build here; the gauge, its frame made, still counts as built
    // and shows what it has.
    if (m_pkLevel == nullptr || m_pkName == nullptr)
        return true;
    for (uint32_t i = 0; i < kPipCount; ++i)
    {
        char acNode[8];
        // Gives Exp01 to Exp09; five characters and the terminator fit into the 8 bytes.
        std::snprintf(acNode, sizeof(acNode), "Exp%02u", i + 1);
        m_apkPips[i] = kBuild.Image(acNode, kGameWinTexture);
        if (m_apkPips[i] != nullptr)
            m_apkPips[i]->SetEnabled(false);
    }
    m_pkExpWipe = StatusWipeAtNode(kBuild, "Fill_Exp", this, kBuild.GetOriginX(), kBuild.GetOriginY());
    kBuild.Image("Panel05", kGameWinTexture);
    kBuild.Image("Panel03", kGameWinTexture);
    BuildStone(kBuild, false);
    kBuild.Image("Panel04", kGameWinTexture);
    BuildStone(kBuild, true);
    kBuild.Image("Panel02", kGameWinTexture);
    // The four caps are the end pieces of the bars. This class only shows or hides them; the
    // values go to the two middle bars below.
    m_pkSpRightCap = StatusGaugeAtNode(kBuild, "Fill_SP_03", this, GaugeBar::FILL_KEEP_LEFT);
    m_pkSpLeftCap = StatusGaugeAtNode(kBuild, "Fill_SP_01", this, GaugeBar::FILL_KEEP_LEFT);
    m_pkHpLeftCap = StatusGaugeAtNode(kBuild, "Fill_HP_01", this, GaugeBar::FILL_KEEP_LEFT);
    m_pkHpRightCap = StatusGaugeAtNode(kBuild, "Fill_HP_03", this, GaugeBar::FILL_KEEP_LEFT);
    for (PgWin* pkCap : {static_cast<PgWin*>(m_pkSpRightCap), static_cast<PgWin*>(m_pkSpLeftCap),
                         static_cast<PgWin*>(m_pkHpLeftCap), static_cast<PgWin*>(m_pkHpRightCap)})
        ShowIfPresent(pkCap, false);
    m_pkSpBar = StatusGaugeAtNode(kBuild, "Fill_SP_02", this, GaugeBar::FILL_KEEP_LEFT);
    m_pkHpBar = StatusGaugeAtNode(kBuild, "Fill_HP_02", this, GaugeBar::FILL_KEEP_LEFT);
    m_pkSpText = StatusTextAtNode(kBuild, "Num_SP", 2, 6, 0, -2, kBuild.GetOriginX(), kBuild.GetOriginY(), this);
    m_pkHpText = StatusTextAtNode(kBuild, "Num_HP", 2, 4, 0, -2, kBuild.GetOriginX(), kBuild.GetOriginY(), this);
    // Returning here skips the text colours, the remembered count positions and the first fill, so
    // the figures first appear with the next Update.
    if (m_pkSpText == nullptr || m_pkHpText == nullptr)
        return true;
    m_pkSpText->SetColorBytes(255, 255, 0, 255);
    m_pkHpText->SetColorBytes(255, 255, 0, 255);
    // Remembers where the count was created, so that UpdateStoneCount can put it back there
    // whenever the stock is sufficient.
    if (m_pkHpCount != nullptr)
    {
        m_iHpCountX = m_pkHpCount->GetX();
        m_iHpCountY = m_pkHpCount->GetY();
    }
    if (m_pkSpCount != nullptr)
    {
        m_iSpCountX = m_pkSpCount->GetX();
        m_iSpCountY = m_pkSpCount->GetY();
    }
    // Fills the controls once, so the gauge holds real figures before its first Update. With a low
    // stock this also starts the blink timer.
    UpdateFigures(GetWindowClock().fNow);
    return true;
}

// Defined here and not in the header because converting GaugeBar to PgWinImage needs the complete
// class, which the header only declares.
PgWinImage* StatusWin::GetCap(bool bHp, bool bLeft) const
{
    if (bHp)
        return bLeft ? m_pkHpLeftCap : m_pkHpRightCap;
    return bLeft ? m_pkSpLeftCap : m_pkSpRightCap;
}

void StatusWin::SetStoneTooltip(bool bHp, const char* pcText)
{
    // A null text clears the tooltip to an empty string.
    if (PgWinBut* pkButton = bHp ? m_pkHpButton : m_pkSpButton)
        pkButton->SetTooltipText(pcText != nullptr ? pcText : "");
}

void StatusWin::SetHpGauge(uint32_t uiMaximum, uint32_t uiValue)
{
    // A float holds whole numbers exactly up to 16,777,216; beyond that the bar is rounded, while
    // the printed numbers remain exact.
    if (m_pkHpBar != nullptr)
        m_pkHpBar->SetValues(static_cast<float>(uiMaximum), static_cast<float>(uiValue));
}

void StatusWin::SetSpGauge(uint32_t uiMaximum, uint32_t uiValue)
{
    if (m_pkSpBar != nullptr)
        m_pkSpBar->SetValues(static_cast<float>(uiMaximum), static_cast<float>(uiValue));
}

void StatusWin::RefreshCharacter()
{
    if (m_pkGame == nullptr)
        return;
    OwnFigures kOwn;
    m_pkGame->GetOwnFigures(kOwn);
    // A longer name is cut to its first 16 chars; substr stops at the end of a shorter one.
    if (m_pkName != nullptr)
        m_pkName->SetText(kOwn.kName.substr(0, 16).c_str());
    // Without a portrait texture the picture already shown is kept.
    if (m_pkFace != nullptr)
        if (NiTexture* pkPortrait = m_pkGame->GetOwnPortraitTexture())
            m_pkFace->SetTexture(pkPortrait);
}

void StatusWin::Update(float fTime)
{
    // The figures go in before the base class updates, so that update already works with this
    // frame's values.
    UpdateFigures(fTime);
    PgWinFrame::Update(fTime);
}

void StatusWin::UpdateFigures(float fTime)
{
    if (m_pkGame == nullptr)
        return;
    OwnFigures kOwn;
    m_pkGame->GetOwnFigures(kOwn);
    SetHpGauge(static_cast<uint32_t>(kOwn.iMaxHp), static_cast<uint32_t>(kOwn.iHp));
    SetSpGauge(static_cast<uint32_t>(kOwn.iMaxSp), static_cast<uint32_t>(kOwn.iSp));
    // The left cap marks a bar that is not empty, the right cap one that is exactly full. At
    // 350/500 only the left cap shows, at 500/500 both, at 0/500 neither.
    ShowIfPresent(m_pkHpLeftCap, kOwn.iHp > 0);
    ShowIfPresent(m_pkSpLeftCap, kOwn.iSp > 0);
    ShowIfPresent(m_pkHpRightCap, kOwn.iHp == kOwn.iMaxHp);
    ShowIfPresent(m_pkSpRightCap, kOwn.iSp == kOwn.iMaxSp);
    // Two 32-bit numbers of at most 11 characters, the slash and the terminator need 24 bytes, so
    // the lines below fit.
    char acLine[48];
    std::snprintf(acLine, sizeof(acLine), "%d/%d", kOwn.iHp, kOwn.iMaxHp);
    if (m_pkHpText != nullptr)
        m_pkHpText->SetText(acLine);
    std::snprintf(acLine, sizeof(acLine), "%d/%d", kOwn.iSp, kOwn.iMaxSp);
    if (m_pkSpText != nullptr)
        m_pkSpText->SetText(acLine);
    std::snprintf(acLine, sizeof(acLine), "%u", kOwn.uiLevel);
    if (m_pkLevel != nullptr)
        m_pkLevel->SetText(acLine);
    const ExperienceLook kExp = GetExperienceLook(kOwn.ulExp, kOwn.ulLevelStartExp, kOwn.ulNextLevelExp);
    // The wipe covers only the current tenth: at 37 percent it stands at 7 of 10, while the first
    // three pips show the completed tenths.
    if (m_pkExpWipe != nullptr)
        m_pkExpWipe->SetRatio(10.0f, kExp.fWipe);
    for (uint32_t i = 0; i < kPipCount; ++i)
        ShowIfPresent(m_apkPips[i], i < kExp.uiTenths);
    // Repeated on every update, so a portrait that becomes available later, or a changed name,
    // appears without a separate call.
    RefreshCharacter();
    UpdateStoneCount(true, kOwn.uiHpStones, fTime);
    UpdateStoneCount(false, kOwn.uiSpStones, fTime);
    ShowIfPresent(m_pkLeader, kOwn.bPartyLeader);
    UpdateCoolWipe(true, fTime);
    UpdateCoolWipe(false, fTime);
}

// Two or more stones give a steady white count and no light. Below that, the count alternates
// between yellow with the light off and red with the light on. If the stock falls to 1 at time
// 10.0, it turns yellow at once, red at 10.5 and yellow again at 11.0.
void StatusWin::UpdateStoneCount(bool bHp, uint32_t uiCount, float fTime)
{
    PgWinText* pkCount = bHp ? m_pkHpCount : m_pkSpCount;
    PgWinImage* pkLight = bHp ? m_pkHpLight : m_pkSpLight;
    uint8_t& rucBlinking = bHp ? m_ucHpBlinking : m_ucSpBlinking;
    uint8_t& rucOn = bHp ? m_ucHpBlinkOn : m_ucSpBlinkOn;
    float& rfNext = bHp ? m_fHpBlinkNext : m_fSpBlinkNext;
    char acCount[16];
    std::snprintf(acCount, sizeof(acCount), "%d", static_cast<int32_t>(uiCount));
    if (pkCount != nullptr)
        pkCount->SetText(acCount);
    if (uiCount >= 2)
    {
        if (pkCount != nullptr)
        {
            pkCount->SetColorBytes(255, 255, 255, 255);
            pkCount->SetPosition(bHp ? m_iHpCountX : m_iSpCountX, bHp ? m_iHpCountY : m_iSpCountY);
        }
        ShowIfPresent(pkLight, false);
        // Ending the blink state makes the next shortage begin with a fresh interval in the yellow
        // phase.
        rucBlinking = 0;
        return;
    }
    if (rucBlinking == 0)
    {
        // The blink timer starts now; its first toggle comes after one interval.
        rucBlinking = 1;
        // The light needs no hiding here: it was built hidden, and the branch above hides it again
        // before blinking can restart.
        rucOn = 0;
        rfNext = fTime + kBlinkSeconds;
        if (pkCount != nullptr)
            pkCount->SetColorBytes(255, 255, 0, 255);
        return;
    }
    if (fTime < rfNext)
        return;
    // The next toggle counts from this frame and not from the planned time. A frame at 10.62 sets
    // it to 11.12, so a long pause causes one toggle and no burst.
    rfNext = fTime + kBlinkSeconds;
    rucOn = rucOn != 0 ? 0 : 1;
    ShowIfPresent(pkLight, rucOn != 0);
    if (pkCount != nullptr)
    {
        if (rucOn != 0)
            pkCount->SetColorBytes(255, 0, 0, 255);
        else
            pkCount->SetColorBytes(255, 255, 0, 255);
    }
}

void StatusWin::UpdateCoolWipe(bool bHp, float fTime)
{
    SweepGauge* pkWipe = bHp ? m_pkHpCool : m_pkSpCool;
    // Visibility doubles as the running flag: the start methods set it, and this method clears it
    // once the time is over.
    if (pkWipe == nullptr || !pkWipe->IsVisible())
        return;
    // The elapsed share of the cool time: for a use at 20.0, time 23.5 gives 0.5 and leaves half
    // the wipe. After 27.0 the share exceeds 1 and the wipe is hidden.
    const float fE = (fTime - (bHp ? m_fHpUseTime : m_fSpUseTime)) / kCoolSeconds;
    if (fE <= 1.0f)
        pkWipe->SetRatio(1.0f, 1.0f - fE);
    else
        pkWipe->SetVisible(false);
}

void StatusWin::StartHpStoneCoolTime()
{
    // Stored even when the wipe control is missing, because CanUseStone relies on it.
    // UpdateCoolWipe subtracts it from the time given to Update, so both must come from the same
    // time base.
    m_fHpUseTime = GetWindowClock().fNow;
    if (m_pkHpCool != nullptr)
    {
        m_pkHpCool->SetVisible(true);
        m_pkHpCool->SetRatio(1.0f, 0.0f);
    }
}

void StatusWin::StartSpStoneCoolTime()
{
    // The SP stone has its own use time, so using one stone does not block the other.
    m_fSpUseTime = GetWindowClock().fNow;
    if (m_pkSpCool != nullptr)
    {
        m_pkSpCool->SetVisible(true);
        m_pkSpCool->SetRatio(1.0f, 0.0f);
    }
}

// Busy, dead or already full refuses silently; a use too soon or an empty stock also prints a
// message. The waiting time is tested first, so it is the message shown when both apply.
bool StatusWin::CanUseStone(bool bHp)
{
    if (m_pkGame == nullptr)
        return false;
    OwnFigures kOwn;
    m_pkGame->GetOwnFigures(kOwn);
    if (kOwn.bBusy || kOwn.bDead)
        return false;
    if (bHp ? kOwn.iHp >= kOwn.iMaxHp : kOwn.iSp >= kOwn.iMaxSp)
        return false;
    const float fUse = bHp ? m_fHpUseTime : m_fSpUseTime;
    // The wait is 7 - 2 = 5 seconds: after a use at 20.0 the stone is accepted from 25.0, although
    // the wipe runs until 27.0. The test for 0 excludes the initial -1, which would otherwise
    // refuse any use before time 4.
    if (fUse >= 0.0f && fUse + kCoolSeconds - 2.0f > GetWindowClock().fNow)
    {
        m_pkGame->PrintStatusMessage(GetTextByHash(bHp ? kHpStoneTooSoonKey : kSpStoneTooSoonKey));
        return false;
    }
    if ((bHp ? kOwn.uiHpStones : kOwn.uiSpStones) == 0)
    {
        m_pkGame->PrintStatusMessage(GetTextByHash(bHp ? kNoHpStoneKey : kNoSpStoneKey));
        return false;
    }
    return true;
}

bool StatusWin::CanUseHpStone()
{
    return CanUseStone(true);
}

bool StatusWin::CanUseSpStone()
{
    return CanUseStone(false);
}

void StatusWin::UseHpStone()
{
    // The owner cannot be null here, since CanUseStone answers false without one. Sending leaves
    // the use time unchanged, so the wait does not begin until StartHpStoneCoolTime is called.
    if (CanUseStone(true))
        m_pkGame->SendStatusRequest(WindowRequest{20, 7, {}});
}

void StatusWin::UseSpStone()
{
    if (CanUseStone(false))
        m_pkGame->SendStatusRequest(WindowRequest{20, 9, {}});
}

void StatusWin::OnEvent5(uintptr_t uiCommand, uintptr_t)
{
    // Commands other than the two stone buttons are ignored.
    if (uiCommand == kHpStoneCommand)
        UseHpStone();
    else if (uiCommand == kSpStoneCommand)
        UseSpStone();
}

// The sender is not looked at, so the reaction is the same whichever child reports the mouse.
void StatusWin::OnChildMouse(uintptr_t uiCode, PgWin*)
{
    if (m_pkGame == nullptr)
        return;
    if (uiCode == UI_MOUSE_LEFT_RELEASED)
        m_pkGame->TargetSelf();
    else if (uiCode == UI_MOUSE_RIGHT_RELEASED)
    {
        // Fetched at the click, so the menu gets the current, full name and not the shortened text
        // on the gauge.
        OwnFigures kOwn;
        m_pkGame->GetOwnFigures(kOwn);
        m_pkGame->OpenCharacterMenu(kOwn.kName);
    }
}
