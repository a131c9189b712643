// The dice table window and its bet cells and coin buttons.
#include "client/windows/dice/DiceWindows.h"

#include "client/app/helpers/LoadNifAsNode.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/app/sound/InterfaceSoundBank.h"
#include "client/app/sound/SoundManager.h"
#include "client/characters/dice/DiceRules.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/ui/window/WinStateImage.h"
#include "client/windows/pattern/GameTextFormat.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowClock.h"
#include "engine/core/math/NiMatrix3x3.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace
{
// Paired by index with kTipNodes, so both arrays must keep the same order.
constexpr uint32_t kTipKeys[3] = {4209293596u, 2123874505u, 1145379102u};
constexpr const char* kTipNodes[3] = {"Tip_Betting", "Tip_Share", "Tip_InvenMoney"};
constexpr uint32_t kTextCountdown = 4075230526u;
constexpr uint32_t kCopperName = 2293209589u, kSilverName = 2562037231u, kGoldName = 1201903011u;
constexpr uint32_t kMaxTip = 2609736398u;
// The index is the coin number used by the commands, the limits and the tooltips. The strings are
// the beginnings of scene node names, so the spelling "Siver" must match the scene.
constexpr const char* kCoinStems[DiceGameWin::kCoins] = {"100Copper", "1Siver", "10Siver", "100Siver", "Gold", "Max"};
// Coin buttons that have a disabled look and the payout limit below which they are disabled.
constexpr uint32_t kCoinLimits[DiceGameWin::kCoins] = {0, 0, 10000, 100000, 1000000, 0};
// Compared with the same timer as kCountUpTime, so the share digits begin to count 1.5 seconds
// after the result is announced.
constexpr float kResultShowTime = 2.5f;
constexpr float kCountUpTime = 4.0f;
constexpr float kRollTime = 1.66f;
// A value above 0 marks a roll as pending; Update tells a fresh roll from a running one by whether
// the timer has passed this start.
constexpr float kDiceTimerStart = 0.1f;
constexpr float kPi = 3.14159265f;
// Where the table's 3-D parts stand: the rolling dice and the big win under the model anchor
// (window pixels, depth), the throw and the jackpot beside the window's corner in the model view.
const NiPoint3 kDicePlace(500.0f, 350.0f, 1000.0f);
const NiPoint3 kBigWinPlace(500.0f, 340.0f, 1000.0f);
constexpr float kThrowOffsetX = 540.0f, kThrowOffsetY = -420.0f, kThrowDepth = 1000.0f;
constexpr float kChipScale = 0.6f;
// The chip flies from the middle of the table's near edge at this speed (units a second); a cell
// within this angle of straight ahead takes the straight throw.
constexpr float kChipSpeed = 200.0f;
// About 25.7 degrees to either side.
constexpr float kStraightThrow = kPi / 7.0f;
constexpr const char* kDieFolders[3] = {"MiniGame01_Dice", "MiniGame02_Dice", "MiniGame03_Dice"};
constexpr const char* kDieFiles[3] = {"MiniGame01_DiceA", "MiniGame01_DiceB", "MiniGame01_DiceC"};

NiRefPtr<NiNode> LoadEffectScene(const char* pcFile)
{
    // An empty path gives a null scene. The users of these scenes test for that and leave the
    // effect out.
    const char* pcPath = MakePath(GetResEffectPath(), pcFile);
    return pcPath[0] != '\0' ? LoadNifAsNode(pcPath) : nullptr;
}

// The sign of codes 1, 3, 4, 5 and 6 stands at its cell's right edge, the others at the left.
bool SignAtRight(uint32_t uiCode)
{
    return uiCode == 1 || (uiCode >= 3 && uiCode <= 6);
}

// A picture of the node's looks (the node first, then the named states), placed at another node.
PgWinImage* ImageWithStates(GameWindowBuild& rkBuild, const char* pcAt, const std::vector<std::string>& kStates,
                            PgWin* pkParent)
{
    // The place comes from one node and the looks from others, so one set of pictures can serve
    // many places.
    int32_t iX = 0, iY = 0, iW = 0, iH = 0;
    UiNodeImage kImage;
    NiNode* pkScene = rkBuild.GetScene();
    if (kStates.empty() || !GetNodeScreenRect(pkScene, pcAt, iX, iY, iW, iH) ||
        !BuildUiNodeImage(pkScene, kStates[0].c_str(), FindUiTexture(kGameWinTexture), kImage))
        return nullptr;
    // The state number follows the order of the names: state 2 is the third name.
    for (size_t i = 1; i < kStates.size(); ++i)
        AddUiNodeState(kImage.m_spImage.get(), pkScene, kStates[i].c_str());
    return CreateImageControl(iX - rkBuild.GetOriginX(), iY - rkBuild.GetOriginY(), kImage.m_spImage.get(), pkParent,
                              nullptr, 0);
}

// Both ends are included: 1 to 5 gives five names. The format must take exactly one int, and a
// name is cut at 63 characters.
std::vector<std::string> Numbered(const char* pcFormat, int32_t iFirst, int32_t iLast)
{
    std::vector<std::string> k;
    char ac[64];
    for (int32_t i = iFirst; i <= iLast; ++i)
    {
        std::snprintf(ac, sizeof(ac), pcFormat, i);
        k.emplace_back(ac);
    }
    return k;
}

void Show(PgWin* pkWin, bool bShown)
{
    if (pkWin != nullptr)
        pkWin->SetVisible(bShown);
}
}  // namespace

// ---- Bet cells --------------------------------------------------------------------------------------

void DiceBetCell::ProcessMouse(bool& rbHovered)
{
    // Relies on the order of the modes: from kWon upward a cell shows a result and takes no hover.
    if (m_uiMode >= kWon)
    {
        rbHovered = false;
        return;
    }
    PgWinItemBut::ProcessMouse(rbHovered);
    // Kept until TakeHover reads it, so a hover seen between two updates is not lost.
    if (rbHovered)
        m_bHover = true;
}

// Reading clears the flag, so it should be asked once per step; a second call answers false until
// the mouse has been processed again.
bool DiceBetCell::TakeHover()
{
    const bool b = m_bHover;
    m_bHover = false;
    return b;
}

void DiceBetCell::SetButtonState(uint32_t uiLook)
{
    m_uiLook = uiLook;
    // A staked cell keeps its pressed picture whatever the pointer does, so the stake stays
    // visible.
    if (m_uiMode == kStaked)
    {
        SetState(1);
        return;
    }
    // The result modes keep the picture that MarkBetResult gave them.
    if (m_uiMode != kEmpty)
        return;
    // The pictures were added in LoadFromScene as 0 "Nor", 1 "Click" and 2 "Disable". Other looks,
    // such as the 4 that HoverStep passes, fall to 0.
    uint32_t uiPicture = 0;
    if (uiLook == 2)
        uiPicture = 1;
    else if (uiLook == 3)
        uiPicture = 2;
    // A cell whose scene lacks the wanted picture falls back to its normal one.
    if (!SetState(uiPicture))
        SetState(0);
}

void DiceBetCell::SetHighlight(bool bOn)
{
    // Kept apart from the overlay's own visibility, because the blinking in Step flips this flag.
    m_bHighlight = bOn;
    Show(m_pkOverlay, bOn);
}

void DiceBetCell::SetOpacity(float fOpacity)
{
    m_fOpacity = fOpacity;
    SetAlpha(fOpacity);
}

// Only arms the change of picture. The fade itself runs in Step, in mode kLost, and starts from
// the present opacity.
void DiceBetCell::StartFade(uint32_t uiPicture)
{
    m_uiTarget = uiPicture;
    m_bFadeDone = false;
}

void DiceBetCell::Step(float fDelta)
{
    if (m_uiMode == kWon)
    {
        // The time past the period is dropped at each flip, so a blink lasts the period rounded up
        // to whole frames.
        m_fBlink += fDelta;
        if (m_fBlink >= kBlinkPeriod)
        {
            m_fBlink = 0.0f;
            SetHighlight(!m_bHighlight);
        }
    }
    if (m_uiMode != kLost)
        return;
    // The fade has two halves, each at one unit of opacity a second: from 1 down to 0.1 takes
    // about 0.9 s, and back up to 1 about the same.
    if (!m_bFadeDone)
    {
        SetOpacity(m_fOpacity - fDelta);
        if (m_fOpacity <= 0.1f)
        {
            // The picture is exchanged at the faintest point, where the jump is hardly seen.
            SetState(m_uiTarget);
            m_bFadeDone = true;
        }
    }
    else if (m_fOpacity < 1.0f)
        SetOpacity(std::min(1.0f, m_fOpacity + fDelta));
}

// ---- Coin buttons ----------------------------------------------------------------------------------

void DiceCoinButton::SetButtonState(uint32_t uiLook)
{
    // While enabled, the chosen coin looks pressed for whatever look is asked for. A disabled coin
    // shows the look it is given, even when chosen.
    if (m_bChosen && IsEnabled())
        uiLook = LOOK_PRESSED;
    PgWinBut::SetButtonState(uiLook);
}

void DiceCoinButton::SetChosen(bool bChosen)
{
    m_bChosen = bChosen;
    // The look passed here is only a request: the override above turns it into the pressed look
    // for a chosen coin.
    SetButtonState(IsEnabled() ? LOOK_NORMAL : LOOK_DISABLED);
}

// ---- One-shot effects ------------------------------------------------------------------------------

void DiceEffectShot::Play(NiNode* pkParent, const NiPoint3& kAt, float fNow)
{
    // Without a scene or a parent the shot stays idle, and Step has nothing to end.
    if (!m_spScene || pkParent == nullptr)
        return;
    m_spScene->SetTranslate(kAt);
    // A shot played again before it ended is still attached; it is then moved and restarted where
    // it hangs.
    if (m_spScene->GetParent() != pkParent)
        pkParent->AttachChild(m_spScene.get());
    m_spScene->SetAppCulled(false);
    // The controllers start at the present time, so each play begins at the start of the
    // animation.
    m_kControllers.Collect(m_spScene.get());
    m_kControllers.Start(fNow);
    // Applied at once, so that the first drawn frame has the new place and pose and not those of
    // the last play.
    m_spScene->Update(fNow, true);
    // The length comes from the scene's own controllers, so a longer animation needs no change
    // here.
    m_kTimer.m_fDuration = m_kControllers.endTime;
    m_kTimer.Start(fNow, OneShotTimer::kPassed);
    m_bPlaying = true;
}

void DiceEffectShot::Step(float fNow)
{
    if (m_bPlaying && m_kTimer.Update(fNow) == OneShotTimer::kPassed)
        Stop();
}

void DiceEffectShot::Stop()
{
    m_bPlaying = false;
    // A fresh timer forgets the old run. Detaching does not destroy the scene, since the shot
    // still holds it for the next play.
    m_kTimer = OneShotTimer();
    if (m_spScene && m_spScene->GetParent() != nullptr)
        m_spScene->GetParent()->DetachChild(m_spScene.get());
}

// ---- The table window ---------------------------------------------------------------------------------

DiceGameWin::~DiceGameWin()
{
    // Cleared only when it still points here, so a newer window that has taken the slot stays
    // registered.
    if (DiceGameWinSlot() == this)
        DiceGameWinSlot() = nullptr;
}

void DiceGameWin::BuildDigits(GameWindowBuild& rkBuild, DigitRow& rkRow, std::initializer_list<const char*> kPlaces,
                              const char* pcSet)
{
    // The set "Num" gives "Num00" to "Num09", so the state number of a picture is the digit it
    // shows.
    const std::vector<std::string> kSet = Numbered((std::string(pcSet) + "%.2d").c_str(), 0, 9);
    // The places are listed highest first; the row keeps them lowest first.
    std::vector<PgWinImage*> kHighFirst;
    // A missing picture is kept as a null entry; leaving it out would move the places above it to
    // the wrong power of ten.
    for (const char* pcPlace : kPlaces)
        kHighFirst.push_back(ImageWithStates(rkBuild, pcPlace, kSet, this));
    rkRow.kPlaces.assign(kHighFirst.rbegin(), kHighFirst.rend());
    DrawDigits(rkRow, 0);
}

void DiceGameWin::DrawDigits(DigitRow& rkRow, uint64_t ulValue)
{
    // Lowest place first: 1234 gives 4, 3, 2, 1 and then zeros up to the top place. Digits beyond
    // the row are dropped.
    for (PgWinImage* pkPlace : rkRow.kPlaces)
    {
        if (pkPlace != nullptr)
            pkPlace->SetState(static_cast<uint32_t>(ulValue % 10));
        // Divided even when the picture is missing, so that the next place still gets its own
        // digit.
        ulValue /= 10;
    }
}

int32_t DiceGameWin::GetDigit(uint32_t uiRow, uint32_t uiPlace) const
{
    // Row 0 is the stake, 1 the share and 2 the money; place 0 is the lowest digit. Another row,
    // or a place without a picture, answers -1.
    const DigitRow* pkRow = uiRow == 0 ? &m_kStake : uiRow == 1 ? &m_kShare : uiRow == 2 ? &m_kMoney : nullptr;
    if (pkRow == nullptr || uiPlace >= pkRow->kPlaces.size() || pkRow->kPlaces[uiPlace] == nullptr)
        return -1;
    return pkRow->kPlaces[uiPlace]->GetState();
}

// The order of building matters: later controls lie over earlier ones, and the signs need the
// finished cells. A missing picture leaves a null entry that the other methods test for; only a
// failed Begin fails the window.
bool DiceGameWin::LoadFromScene(PgEventSink* pkOwner)
{
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\DiceGameMain.nif", "DiceGame", pkOwner))
        return false;
    NiNode* pkScene = kBuild.GetScene();
    PgWin* pkTooltip = GetSharedUiTooltip();
    // Made in this order so that the cover lies over the fill, and the marker over both.
    m_pkFill = kBuild.Image("TimmerFill", kGameWinTexture);
    m_pkCover = kBuild.Image("TimmerFillBack", kGameWinTexture);
    m_pkMarker = kBuild.Image("Timmer", kGameWinTexture);
    if (m_pkCover != nullptr)
        m_pkCover->SetEnabled(false);
    if (m_pkFill != nullptr)
    {
        // The bar's place is remembered because PlaceCountdown works out the marker and the cover
        // from it each time.
        m_iBarX = m_pkFill->GetX();
        m_iBarY = m_pkFill->GetY();
        m_iBarW = m_pkFill->GetWidth();
    }
    for (const char* pcPanel : {"Panel01", "Panel02", "Panel03", "Panel04", "Panel_dice"})
        if (PgWinImage* pkPanel = kBuild.Image(pcPanel, kGameWinTexture))
            pkPanel->SetEnabled(false);
    char acName[64];
    for (uint32_t i = 0; i < kLights; ++i)
    {
        std::snprintf(acName, sizeof(acName), "ResultLight%.2u", i + 1);
        m_apkLights[i] = kBuild.Image(acName, kGameWinTexture);
        if (m_apkLights[i] != nullptr)
            m_apkLights[i]->SetEnabled(false);
    }
    // The bet code is the array index, the command that OnEvent5 receives and the key to the node
    // name, so the three must stay in step.
    for (uint32_t uiCode = 0; uiCode < kCells; ++uiCode)
    {
        const std::string kStem = std::string("bet_") + GetDiceBetName(uiCode);
        UiNodeImage kImage;
        if (!BuildUiNodeImage(pkScene, (kStem + "Nor").c_str(), FindUiTexture(kGameWinTexture), kImage))
            continue;
        // The order gives the states that SetBetStaked and MarkBetResult use: 1 for a stake or a
        // win, 2 for a loss.
        AddUiNodeState(kImage.m_spImage.get(), pkScene, (kStem + "Click").c_str());
        AddUiNodeState(kImage.m_spImage.get(), pkScene, (kStem + "Disable").c_str());
        const int32_t iX = kImage.m_iX - kBuild.GetOriginX();
        const int32_t iY = kImage.m_iY - kBuild.GetOriginY();
        DiceBetCell* pkCell = CreateWindowOf<DiceBetCell>([&](DiceBetCell& k) {
            return k.CreateFromImage(iX, iY, kImage.m_spImage.get(), this, uiCode, uiCode);
        });
        if (pkCell == nullptr)
            continue;
        // OnEvent5 tells placing from withdrawing by its second argument, non-zero against 0,
        // which matches the 1 and 0 given here.
        pkCell->SetCommandArg(1);
        pkCell->SetSecondArg(0);
        pkCell->SetTooltipWindow(pkTooltip);
        // The highlight: the cell's over look laid over it.
        if (PgWinImage* pkOverlay = kBuild.Image((kStem + "Over").c_str(), kGameWinTexture, pkCell))
        {
            // The overlay is a child of the cell, so it is moved to the cell's own corner to cover
            // it exactly.
            pkOverlay->SetPosition(0, 0);
            pkOverlay->SetEnabled(false);
            pkOverlay->SetVisible(false);
            pkCell->SetOverlay(pkOverlay);
        }
        m_apkCells[uiCode] = pkCell;
    }
    // Faces 1 to 6 become states 0 to 5, so the code that shows a face subtracts 1.
    const std::vector<std::string> kFaces = Numbered("History_dice%.2d", 1, 6);
    for (uint32_t uiRoll = 0; uiRoll < kHistoryRolls; ++uiRoll)
        for (uint32_t uiAnchor = 0; uiAnchor < 3; ++uiAnchor)
        {
            // The node names count rolls and places from 1, the array from 0: "History2_3" is
            // entry 5.
            std::snprintf(acName, sizeof(acName), "History%u_%u", uiRoll + 1, uiAnchor + 1);
            PgWinImage* pkFace = ImageWithStates(kBuild, acName, kFaces, this);
            if (pkFace != nullptr)
            {
                pkFace->SetEnabled(false);
                pkFace->SetVisible(false);
            }
            m_apkHistory[uiRoll * 3 + uiAnchor] = pkFace;
        }
    for (uint32_t i = 0; i < 3; ++i)
        if (PgWinImage* pkTip = kBuild.Image(kTipNodes[i], kGameWinTexture))
        {
            // The tip areas are invisible but stay enabled, since they exist to show a tooltip
            // under the pointer.
            pkTip->SetAlpha(0.0f);
            pkTip->SetTooltipWindow(pkTooltip);
            pkTip->SetTooltipText(GetText2ByHash(kTipKeys[i]));
        }
    const std::vector<std::string> kLevels = Numbered("ChipPatternA%.2d", 1, 5);
    // A second pass, so that the signs are made after all the cells and lie over them.
    for (uint32_t uiCode = 0; uiCode < kCells; ++uiCode)
    {
        DiceBetCell* pkCell = m_apkCells[uiCode];
        if (pkCell == nullptr)
            continue;
        UiNodeImage kImage;
        // The picture is the same for each sign, so when it cannot be built once there is no point
        // in trying the other cells.
        if (!BuildUiNodeImage(pkScene, kLevels[0].c_str(), FindUiTexture(kGameWinTexture), kImage))
            break;
        for (size_t i = 1; i < kLevels.size(); ++i)
            AddUiNodeState(kImage.m_spImage.get(), pkScene, kLevels[i].c_str());
        PgWinImage* pkSign = CreateImageControl(0, 0, kImage.m_spImage.get(), this, nullptr, 0);
        if (pkSign == nullptr)
            continue;
        // For a cell at x 100 that is 60 wide, a sign 20 wide stands at 140 on the right or at 100
        // on the left; either way it rests on the cell's lower edge.
        const int32_t iX = SignAtRight(uiCode) ? pkCell->GetX() + pkCell->GetWidth() - pkSign->GetWidth() : pkCell->GetX();
        pkSign->SetPosition(iX, pkCell->GetY() + pkCell->GetHeight() - pkSign->GetHeight());
        pkSign->SetEnabled(false);
        pkSign->SetVisible(false);
        m_apkSigns[uiCode] = pkSign;
    }
    // Eight places, highest first: two for gold, three for silver, three for copper. A silver is
    // thus 1000 copper and a gold 1000 silver, and the amount 1002003 reads 1 gold, 2 silver, 3
    // copper.
    BuildDigits(kBuild, m_kStake,
                {"bet_Gold02", "bet_Gold01", "bet_Silver03", "bet_Silver02", "bet_Silver01", "bet_Cooper03",
                 "bet_Cooper02", "bet_Cooper01"},
                "BetMoneyNum");
    BuildDigits(kBuild, m_kShare,
                {"Share_Gold02", "Share_Gold01", "Share_Silver03", "Share_Silver02", "Share_Silver01", "Share_Cooper03",
                 "Share_Cooper02", "Share_Cooper01"},
                "BetMoneyNum");
    // Eleven places: three for gems stand above the two for gold, so a gem is 100 gold.
    BuildDigits(kBuild, m_kMoney,
                {"MyMoney_Gem03", "MyMoney_Gem02", "MyMoney_Gem01", "MyMoney_Gold02", "MyMoney_Gold01",
                 "MyMoney_Silver03", "MyMoney_Silver02", "MyMoney_Silver01", "MyMoney_Cooper03", "MyMoney_Cooper02",
                 "MyMoney_Cooper01"},
                "Num");
    if (PgWinBut* pkRanking = kBuild.Button(kCmdRanking, "Ranking"))
    {
        pkRanking->SetTooltipWindow(pkTooltip);
        pkRanking->SetTooltipText(GetText2ByHash(3654010840u));
    }
    if (PgWinBut* pkHelp = kBuild.Button(kCmdHelp, "Help"))
    {
        pkHelp->SetTooltipWindow(pkTooltip);
        pkHelp->SetTooltipText(GetText2ByHash(875959699u));
    }
    // In the order of kCoinStems, since both are read with the same index.
    const std::string kCoinTips[kCoins] = {
        std::string("100 ") + GetTextByHash(kCopperName), std::string("1 ") + GetTextByHash(kSilverName),
        std::string("10 ") + GetTextByHash(kSilverName),  std::string("100 ") + GetTextByHash(kSilverName),
        std::string("1 ") + GetTextByHash(kGoldName),     GetText2ByHash(kMaxTip)};
    for (uint32_t i = 0; i < kCoins; ++i)
    {
        const std::string kStem = kCoinStems[i];
        UiNodeImage kImage;
        if (!BuildUiNodeImage(pkScene, (kStem + "Nor").c_str(), FindUiTexture(kGameWinTexture), kImage))
            continue;
        // The order gives the button's states: 1 pressed, 2 over, 3 disabled, after the normal
        // picture.
        AddUiNodeState(kImage.m_spImage.get(), pkScene, (kStem + "Click").c_str());
        AddUiNodeState(kImage.m_spImage.get(), pkScene, (kStem + "Over").c_str());
        AddUiNodeState(kImage.m_spImage.get(), pkScene, (kStem + "Disable").c_str());
        const int32_t iX = kImage.m_iX - kBuild.GetOriginX();
        const int32_t iY = kImage.m_iY - kBuild.GetOriginY();
        DiceCoinButton* pkCoin = CreateWindowOf<DiceCoinButton>([&](DiceCoinButton& k) {
            return k.CreateFromImage(iX, iY, kImage.m_spImage.get(), this, kCmdCoin + i, nullptr, 0);
        });
        if (pkCoin == nullptr)
            continue;
        pkCoin->SetTooltipWindow(pkTooltip);
        pkCoin->SetTooltipText(kCoinTips[i].c_str());
        // The first coin starts as the chosen one, so the table opens with a choice already shown.
        pkCoin->SetChosen(i == 0);
        m_apkCoins[i] = pkCoin;
    }
    kBuild.Button(kCmdMinimize, "Min");
    kBuild.Button(kCmdLeave, "Cls");
    if (PgWinBut* pkExit = kBuild.Button(kCmdLeave, "Exit"))
    {
        pkExit->SetTooltipWindow(pkTooltip);
        pkExit->SetTooltipText(GetText2ByHash(4199170623u));
    }
    const std::vector<std::string> kResultFaces = Numbered("ResultDiceNum%.2d", 1, 6);
    for (uint32_t i = 0; i < 3; ++i)
    {
        std::snprintf(acName, sizeof(acName), "ResultDice%.2u", i + 1);
        m_apkResultDice[i] = ImageWithStates(kBuild, acName, kResultFaces, this);
        if (m_apkResultDice[i] != nullptr)
        {
            m_apkResultDice[i]->SetEnabled(false);
            m_apkResultDice[i]->SetVisible(false);
        }
    }
    m_pkLimit = kBuild.TextAtNode("TextBox_DiceResult", "", 5);
    if (m_pkLimit != nullptr)
    {
        m_pkLimit->SetColorBytes(255, 255, 255, 255);
        m_pkLimit->SetEnabled(false);
    }
    // The countdown number above the bar, over every picture.
    if (m_pkFill != nullptr)
    {
        m_pkCountdown = CreateTextControl(m_iBarX, m_iBarY - 20, static_cast<uint32_t>(std::max(m_iBarW, 0)), 18,
                                          FindUiFont(0), this, nullptr, 0);
        if (m_pkCountdown != nullptr)
        {
            m_pkCountdown->SetAlign(5);
            m_pkCountdown->SetEnabled(false);
            m_pkCountdown->SetVisible(false);
        }
    }
    // Called after the table's controls are made, because the model view must be the last of them
    // to be drawn on top.
    LoadEffects();
    UiWindowManager& kUi = UiWindowManager::Get();
    UiExtent kBounds;
    GetBoundsWithChildren(kBounds);
    // The left edge of everything the window holds is put at 2 % of the screen width. On a screen
    // 1920 wide that is 38; when the bounds reach 10 pixels left of the window, the window itself
    // goes to 48.
    SetPosition(static_cast<int32_t>(static_cast<float>(kUi.GetScreenWidth()) * 0.02f) - kBounds.m_iLeft,
                static_cast<int32_t>(static_cast<float>(kUi.GetScreenHeight()) * 0.01f));
    // Registered last, so the slot does not point to a window whose scene failed to load.
    DiceGameWinSlot() = this;
    return true;
}

void DiceGameWin::PlaySound(int32_t iIndex)
{
    SoundManager::GetInstance().PlayUiSound(iIndex);
}

void DiceGameWin::PlayInModelView(NiNode* pkScene, float fNow)
{
    UiWindowManager::Get().PlayOverlayScene(fNow, pkScene);
}

void DiceGameWin::LoadEffects()
{
    // A window draws its own nodes before its controls: the model anchor hangs in an empty
    // control made last, so its scenes are drawn over the table. The control takes no input.
    m_spModelAnchor = new NiNode();
    m_spModelAnchor->SetName("DiceModelAnchor");
    PgWin* pkView = CreateWindowOf<PgWin>([this](PgWin& k) { return k.Create(0, 0, 0, 0, this, "DiceModelView", 0); });
    if (pkView != nullptr)
    {
        pkView->SetEnabled(false);
        pkView->AttachChild(m_spModelAnchor.get());
    }
    m_aspViewScenes[kThrowScene] = LoadEffectScene("DiceThrow.nif");
    m_aspViewScenes[kLogoScene] = LoadEffectScene("DiceBettingStart.nif");
    m_aspViewScenes[kJackpotScene] = LoadEffectScene("DiceJackpot.nif");
    m_aspViewScenes[kChipScene] = LoadEffectScene("CoinBETTING.nif");
    if (NiNode* pkChip = m_aspViewScenes[kChipScene].get())
        pkChip->SetScale(kChipScale);
    m_kBigWin.SetScene(LoadEffectScene("BetWin.nif").get());
    // Each shot gets a scene of its own, because a node has one parent and one place; that lets
    // several effects play at once.
    for (DiceEffectShot& rkShot : m_akCellEffects)
        rkShot.SetScene(LoadEffectScene("DiceGameBTN.nif").get());
    for (DiceEffectShot& rkShot : m_akLandings)
        rkShot.SetScene(LoadEffectScene("DiceGame_DiceResult.nif").get());
    // The rolling dice, hidden until a roll; the π turn about x makes the models' up the screen's up.
    NiMatrix3x3 kTurn;
    kTurn.FromAngleAxis(kPi, 1.0f, 0.0f, 0.0f);
    for (uint32_t i = 0; i < 3; ++i)
    {
        RollingDie& rkDie = m_akDice[i];
        // The path for the first die is "MiniGame01_Dice\MiniGame01_DiceA.kfm" under the character
        // resources.
        const std::string kFile = std::string(kDieFolders[i]) + "\\" + kDieFiles[i] + ".kfm";
        const char* pcPath = MakePath(GetResCharPath(), kFile.c_str());
        if (pcPath[0] != '\0')
            rkDie.spDirector = NiSequenceDirector::CreateFromKfm(pcPath, false, true);
        NiAVObject* pkRoot = rkDie.spDirector ? rkDie.spDirector->GetSceneRoot() : nullptr;
        if (pkRoot == nullptr)
        {
            // A director without a model is dropped, so a test for the director also tells the
            // later steps that there is a model.
            rkDie.spDirector = nullptr;
            continue;
        }
        // This outer node carries the place, the turn and the hiding, and leaves the transform of
        // the model's root to its animation.
        rkDie.spPlace = new NiNode();
        rkDie.spPlace->SetName(kDieFiles[i]);
        rkDie.spPlace->SetTranslate(kDicePlace);
        rkDie.spPlace->SetRotate(kTurn);
        rkDie.spPlace->AttachChild(pkRoot);
        rkDie.spPlace->SetAppCulled(true);
        m_spModelAnchor->AttachChild(rkDie.spPlace.get());
    }
    // Needed after the scene graph has changed: properties and effects are passed down to the new
    // children, then their world positions are worked out.
    m_spModelAnchor->UpdateProperties();
    m_spModelAnchor->UpdateEffects();
    m_spModelAnchor->Update(0.0f, false);
}

bool DiceGameWin::AreDiceModelsShown() const
{
    for (const RollingDie& rkDie : m_akDice)
        if (rkDie.spPlace && !rkDie.spPlace->GetAppCulled())
            return true;
    return false;
}

void DiceGameWin::RollDice()
{
    for (uint32_t i = 0; i < 3; ++i)
    {
        RollingDie& rkDie = m_akDice[i];
        // A die without a model, or with a face outside 1 to 6, is left out while the others still
        // roll.
        if (!rkDie.spDirector || !rkDie.spPlace || m_uiFaces[i] < 1 || m_uiFaces[i] > 6)
            continue;
        // The sequence number is the face times 100 plus the die's number: a 5 on the second die
        // is 502.
        rkDie.iSequence = static_cast<int32_t>(m_uiFaces[i] * 100 + i + 1);
        // Reset first, because the director may still hold the sequence of the last roll.
        rkDie.spDirector->Reset();
        if (!rkDie.spDirector->SetTargetSequence(rkDie.iSequence))
        {
            // Marked as no roll, so StepDiceModels passes over the die; it is not unhidden either.
            rkDie.iSequence = kNoRoll;
            continue;
        }
        rkDie.spPlace->SetAppCulled(false);
        // Posed before the first draw, so that the die does not flash up in its old pose.
        rkDie.spDirector->Update(m_fNow);
        rkDie.spPlace->Update(m_fNow, true);
    }
}

void DiceGameWin::HideDiceModels()
{
    for (RollingDie& rkDie : m_akDice)
    {
        // Forgetting the sequence also stops StepDiceModels from advancing a hidden die.
        rkDie.iSequence = kNoRoll;
        if (rkDie.spPlace)
            rkDie.spPlace->SetAppCulled(true);
    }
}

void DiceGameWin::StepDiceModels(float fTime)
{
    for (RollingDie& rkDie : m_akDice)
    {
        // Advanced while its sequence plays in the model's controller.
        if (rkDie.iSequence == kNoRoll || !rkDie.spDirector || rkDie.spDirector->FindSequence(rkDie.iSequence) == nullptr)
            continue;
        rkDie.spDirector->Update(fTime);
        if (rkDie.spPlace)
            rkDie.spPlace->Update(fTime, true);
    }
}

void DiceGameWin::StepShots(float fTime)
{
    for (DiceEffectShot& rkShot : m_akCellEffects)
        rkShot.Step(fTime);
    for (DiceEffectShot& rkShot : m_akLandings)
        rkShot.Step(fTime);
    m_kBigWin.Step(fTime);
}

void DiceGameWin::OnEvent5(uintptr_t uiA, uintptr_t uiB)
{
    DiceTableOwner* pkOwner = DiceTableOwnerSlot();
    // A disabled window, as SetFade can leave it, ignores its commands.
    if (pkOwner == nullptr || !IsEnabled())
        return;
    // The bet codes take the numbers below kCells and are tested first, so the coin and button
    // commands must be numbered from kCells up.
    if (uiA < kCells)
    {
        const int32_t iState = pkOwner->GetRoundState();
        // Stakes change only in round states 0 and 1; a click in a later state is dropped without
        // an answer.
        if (iState != 0 && iState != 1)
            return;
        if (uiB != 0)
            pkOwner->PlaceBet(static_cast<uint32_t>(uiA));
        else
            pkOwner->WithdrawBet(static_cast<uint32_t>(uiA));
        return;
    }
    if (uiA >= kCmdCoin && uiA < kCmdCoin + kCoins)
    {
        // The offset from kCmdCoin is the coin's index, as the commands were given in
        // LoadFromScene.
        pkOwner->SelectCoin(static_cast<uint32_t>(uiA - kCmdCoin));
        return;
    }
    switch (uiA)
    {
    case kCmdLeave: pkOwner->RequestLeave(); return;
    case kCmdMinimize: pkOwner->ToggleMinimized(); return;
    case kCmdRanking: pkOwner->RequestHallOfFame(); return;
    case kCmdHelp: pkOwner->OpenHelp(); return;
    default: return;
    }
}

void DiceGameWin::ShowCoinChosen(uint32_t uiIndex)
{
    // Choosing the same coin again stops here, so the sound below is not repeated.
    if (uiIndex >= kCoins || (m_apkCoins[uiIndex] != nullptr && m_apkCoins[uiIndex]->IsChosen()))
        return;
    // Exactly one index matches, so the coin chosen before is released in the same pass.
    for (uint32_t i = 0; i < kCoins; ++i)
        if (m_apkCoins[i] != nullptr)
            m_apkCoins[i]->SetChosen(i == uiIndex);
    PlaySound(41);
}

void DiceGameWin::EnableCoinButtons(uint32_t uiPayoutLimit)
{
    for (uint32_t i = 0; i < kCoins; ++i)
    {
        DiceCoinButton* pkCoin = m_apkCoins[i];
        if (pkCoin == nullptr)
            continue;
        // A limit of 50000 enables the 10-silver coin (10000) but not the 100-silver (100000) or
        // gold coin (1000000). Coins with the limit 0 stay enabled.
        const bool bEnabled = uiPayoutLimit >= kCoinLimits[i];
        pkCoin->SetEnabled(bEnabled);
        // Sets the same choice again to refresh the look for the new enabled state. A chosen coin
        // that is disabled stays chosen, and looks pressed again once it is enabled.
        pkCoin->SetChosen(pkCoin->IsChosen());
    }
}

void DiceGameWin::ShowBetPopularity(uint32_t uiCode, bool bShown, int32_t iLevel, bool bSound)
{
    PgWinImage* pkSign = GetSign(uiCode);
    if (pkSign == nullptr)
        return;
    if (!bShown)
    {
        pkSign->SetVisible(false);
        return;
    }
    // There are five pictures, states 0 to 4, so a level of 7 shows the highest and a negative one
    // the lowest.
    const int32_t iClamped = std::clamp(iLevel, 0, 4);
    pkSign->SetState(static_cast<uint32_t>(iClamped));
    pkSign->SetVisible(true);
    // The top level has a sound of its own; the levels below it share the other.
    if (bSound)
        PlaySound(iClamped == 4 ? 36 : 37);
}

// Blinking comes before the other two flags. Otherwise every light is first set to bAllOn, and a
// step then moves the four running lights over that.
void DiceGameWin::UpdateLights(bool bAllOn, bool bStep, bool bBlink)
{
    auto Light = [this](int32_t i, bool bOn) { Show(m_apkLights[static_cast<uint32_t>(i) % kLights], bOn); };
    auto ResetChase = [this] {
        // The running lights start at 7, 15, 23 and 31, eight apart.
        for (int32_t i = 0; i < 4; ++i)
            m_aiChase[i] = 7 + 8 * i;
    };
    if (bBlink)
    {
        // The state of light 0 decides the swap: when it is lit, the even lights go out and the
        // odd ones come on, and the next call turns this round.
        const bool bFirst = m_apkLights[0] != nullptr && m_apkLights[0]->IsVisible();
        for (uint32_t i = 0; i < kLights; ++i)
            Show(m_apkLights[i], (i % 2 == 0) ? !bFirst : bFirst);
        // A chase that follows the blinking starts again from its first places.
        ResetChase();
        return;
    }
    if (bAllOn)
        ResetChase();
    // This also clears the running lights. With both flags false the ring goes dark, but the chase
    // keeps its places for the next step.
    for (uint32_t i = 0; i < kLights; ++i)
        Show(m_apkLights[i], bAllOn);
    if (!bStep)
        return;
    for (int32_t& riPos : m_aiChase)
    {
        Light(riPos, false);
        // The remainder brings a light from the last place back to the first.
        riPos = (riPos + 1) % static_cast<int32_t>(kLights);
        Light(riPos, true);
    }
}

void DiceGameWin::ShowBettingLogo()
{
    DiceTableOwner* pkOwner = DiceTableOwnerSlot();
    // Without an owner the round counts as state 0, so the logo is still shown.
    const int32_t iState = pkOwner != nullptr ? pkOwner->GetRoundState() : 0;
    if (iState != 0 && iState != 1)
        return;
    // Set even when the logo scene is missing, so it tells that the call was made and not that a
    // picture is on screen.
    m_bLogoShown = true;
    if (NiNode* pkLogo = m_aspViewScenes[kLogoScene].get())
    {
        pkLogo->SetTranslate(static_cast<float>(UiWindowManager::Get().GetScreenWidth()) * 0.5f, -500.0f, 0.0f);
        pkLogo->SetAppCulled(false);
        PlayInModelView(pkLogo, GetWindowClock().fNow);
    }
    // The bank is silenced before the logo's sound starts; the other way round the new sound could
    // be cut off too.
    if (InterfaceSoundBank* pkBank = SoundManager::GetInstance().GetInterfaceBank())
        pkBank->StopAll();
    PlaySound(34);
}

void DiceGameWin::ShowRemainingTime(float fSeconds, bool bShow)
{
    if (m_pkCountdown == nullptr)
        return;
    if (!bShow)
    {
        m_pkCountdown->SetVisible(false);
        return;
    }
    // The fraction is dropped, so 10.9 shows 10, and a time below zero shows 0.
    const int32_t iSeconds = fSeconds < 0.0f ? 0 : static_cast<int32_t>(fSeconds);
    m_pkCountdown->SetVisible(true);
    // The text is rebuilt only when the whole second changes. The control was made visible before
    // this test, so a hidden countdown comes back even with an unchanged number.
    if (iSeconds == m_iCountdownShown)
        return;
    m_iCountdownShown = iSeconds;
    m_pkCountdown->SetText(FormatGameText(GetText2ByHash(kTextCountdown), {static_cast<int64_t>(iSeconds)}).c_str());
    // The warning colour begins at 10 seconds.
    if (iSeconds >= 11)
        m_pkCountdown->SetColorBytes(255, 255, 255, 255);
    else
        m_pkCountdown->SetColorBytes(255, 64, 32, 255);
}

// Works out one flight from the near edge to the cell and puts the chip at its start; StepChip
// then moves it. There is a single chip model, so a new throw takes over from one still in the
// air.
void DiceGameWin::ThrowChip(uint32_t uiCode, uint32_t)
{
    const DiceBetCell* pkCell = GetCell(uiCode);
    if (pkCell == nullptr)
        return;
    // Counted before the model is looked up, so a throw counts even without a chip scene.
    ++m_iChipFlights;
    NiNode* pkChip = m_aspViewScenes[kChipScene].get();
    if (pkChip == nullptr || !m_spModelAnchor)
        return;
    // From the middle of the near edge to the cell: straight ahead the chip turns round and
    // starts 400 units back; to the right it turns a little more and starts 200 back, to the left
    // a little less and 600 back.
    const NiPoint3 kOrigin(static_cast<float>(GetWidth()) * 0.5f, static_cast<float>(GetHeight()), kThrowDepth);
    m_kChipTo = NiPoint3(static_cast<float>(pkCell->GetX()) + static_cast<float>(pkCell->GetWidth()) * 0.5f,
                         static_cast<float>(pkCell->GetY()) + static_cast<float>(pkCell->GetHeight()) * 0.5f,
                         kThrowDepth);
    // The angle is 0 straight up the table and positive to the right; y grows downward, hence the
    // swapped difference. A cell 300 right and 400 up gives about 0.64, above the limit of about
    // 0.45, so it takes the right-hand throw.
    const float fAngle = std::atan2(m_kChipTo.x - kOrigin.x, kOrigin.y - m_kChipTo.y);
    float fTurn = kPi;
    float fBack = 400.0f;
    if (std::fabs(fAngle) >= kStraightThrow)
    {
        fTurn = fAngle > 0.0f ? kPi + 0.4f : kPi - 0.4f;
        fBack = fAngle > 0.0f ? 200.0f : 600.0f;
    }
    NiMatrix3x3 kTurn;
    kTurn.FromZAngle(fTurn);
    pkChip->SetRotate(kTurn);
    // Only the depth is moved back: the chip starts at 1400, 1200 or 1600 and flies to the table
    // at 1000.
    m_kChipFrom = NiPoint3(kOrigin.x, kOrigin.y, kThrowDepth + fBack);
    const NiPoint3 kWay = m_kChipTo.Subtract(m_kChipFrom);
    // The length is a time: 400 units of depth and 300 across the table make 500 units, which take
    // 2.5 s at 200 a second.
    m_fChipLength = std::sqrt(kWay.x * kWay.x + kWay.y * kWay.y + kWay.z * kWay.z) / kChipSpeed;
    m_fChipStart = GetWindowClock().fNow;
    pkChip->SetTranslate(m_kChipFrom);
    pkChip->SetAppCulled(false);
    // StepChip detaches the chip when it lands, so it is hung in again here unless it is still
    // flying.
    if (pkChip->GetParent() != m_spModelAnchor.get())
        m_spModelAnchor->AttachChild(pkChip);
    pkChip->Update(m_fChipStart, false);
    m_bChipFlying = true;
}

void DiceGameWin::StepChip(float fTime)
{
    NiNode* pkChip = m_aspViewScenes[kChipScene].get();
    if (!m_bChipFlying || pkChip == nullptr)
        return;
    // A flight without length counts as done, which also avoids a division by zero.
    const float fDone = m_fChipLength > 0.0f ? (fTime - m_fChipStart) / m_fChipLength : 1.0f;
    if (fDone >= 1.0f)
    {
        // Landed: the chip leaves the view, but m_aspViewScenes still holds it for the next throw.
        m_bChipFlying = false;
        if (pkChip->GetParent() != nullptr)
            pkChip->GetParent()->DetachChild(pkChip);
        return;
    }
    // A step time before the recorded start leaves the chip at its starting point.
    const float fAt = std::max(0.0f, fDone);
    // A straight line at even speed: at half the time the chip is midway.
    pkChip->SetTranslate(m_kChipFrom.Add(m_kChipTo.Subtract(m_kChipFrom).Scale(fAt)));
    pkChip->Update(fTime, false);
}

void DiceGameWin::SetBetStaked(uint32_t uiCode, bool bStaked)
{
    DiceBetCell* pkCell = GetCell(uiCode);
    if (pkCell == nullptr)
        return;
    // The mode must agree with the picture set below, because HoverStep soon calls SetButtonState,
    // which picks the picture from the mode.
    pkCell->SetMode(bStaked ? DiceBetCell::kStaked : DiceBetCell::kEmpty);
    pkCell->SetHighlight(false);
    pkCell->SetState(bStaked ? 1 : 0);
}

void DiceGameWin::MarkBetResult(uint32_t uiCode, bool bWon, bool bDimmed)
{
    DiceBetCell* pkCell = GetCell(uiCode);
    if (pkCell == nullptr)
        return;
    // Dimming is tested first and wins over bWon; the cell changes at once, without a fade.
    if (bDimmed)
    {
        pkCell->SetHighlight(false);
        pkCell->SetState(2);
        pkCell->SetMode(DiceBetCell::kDimmed);
        return;
    }
    if (!bWon)
    {
        pkCell->SetHighlight(false);
        pkCell->SetMode(DiceBetCell::kLost);
        // Fades over to the disabled picture; the mode set just before is what lets Step run the
        // fade.
        pkCell->StartFade(2);
        return;
    }
    // The highlight starts lit, and Step then blinks it while the mode is kWon.
    pkCell->SetHighlight(true);
    pkCell->SetMode(DiceBetCell::kWon);
    pkCell->SetState(1);
    // The effects are used in turn: with more winning cells than effects, the one started first is
    // taken again. It plays at the middle of the cell.
    m_akCellEffects[m_uiNextEffect % kCellEffects].Play(
        m_spModelAnchor.get(),
        NiPoint3(static_cast<float>(pkCell->GetX()) + static_cast<float>(pkCell->GetWidth()) * 0.5f,
                 static_cast<float>(pkCell->GetY()) + static_cast<float>(pkCell->GetHeight()) * 0.5f, 0.0f),
        GetWindowClock().fNow);
    m_uiNextEffect = (m_uiNextEffect + 1) % kCellEffects;
    // A win on one of these codes marks the round until ResetTable clears the flag; ResultStep
    // reads it to pick the jackpot scene and the sound.
    if ((uiCode >= 10 && uiCode <= 18) || uiCode == 29 || uiCode == 30)
        m_bJackpot = true;
}

void DiceGameWin::ShowResult(const uint8_t (&aucFaces)[3])
{
    if (NiNode* pkThrow = m_aspViewScenes[kThrowScene].get())
    {
        // This scene plays in the interface's overlay and not under the window, so the window's
        // position is added: a window at 30, 10 puts it at 570, -410.
        pkThrow->SetTranslate(static_cast<float>(GetX()) + kThrowOffsetX, static_cast<float>(GetY()) + kThrowOffsetY,
                              kThrowDepth);
        PlayInModelView(pkThrow, GetWindowClock().fNow);
    }
    PlaySound(42);
    for (uint32_t i = 0; i < 3; ++i)
    {
        const uint8_t ucFace = aucFaces[i];
        // Kept for RollDice, which runs later from Update. The flat pictures get their faces now
        // but are not shown before ResultStep.
        m_uiFaces[i] = ucFace;
        if (m_apkResultDice[i] != nullptr && ucFace >= 1 && ucFace <= 6)
            m_apkResultDice[i]->SetState(ucFace - 1u);
    }
    // Arms the roll: Update sees a timer above 0, waits for round state 3 and then counts towards
    // the start of the dice models.
    m_fDiceTimer = kDiceTimerStart;
    m_fRollTimer = 0.0f;
}

void DiceGameWin::ResetTable()
{
    for (uint32_t uiCode = 0; uiCode < kCells; ++uiCode)
    {
        if (DiceBetCell* pkCell = m_apkCells[uiCode])
        {
            pkCell->SetMode(DiceBetCell::kEmpty);
            pkCell->SetHighlight(false);
            pkCell->SetState(0);
            // A cell reset in the middle of its fade would otherwise stay half transparent.
            pkCell->SetOpacity(1.0f);
        }
        Show(m_apkSigns[uiCode], false);
    }
    // Both amounts are cleared before DrawMoney, which subtracts the shown stake from the money.
    m_uiToShow = 0;
    m_uiShown = 0;
    DrawDigits(m_kStake, 0);
    DrawDigits(m_kShare, 0);
    DrawMoney();
    m_uiNextEffect = 0;
    m_fDiceTimer = 0.0f;
    m_fRollTimer = 0.0f;
    m_fResultTimer = 0.0f;
    // Each flag lets a stage of the result run once; clearing them makes the stages ready for the
    // next roll.
    m_bDiceShown = m_bAnnounced = m_bShareCounted = m_bJackpot = false;
    // A table reset during a roll (a player who joined while the dice rolled) leaves no dice.
    HideDiceModels();
}

void DiceGameWin::AddHistory(const uint8_t* pucRoll, bool bClear)
{
    // Clearing ignores the roll passed with it, so a null pointer is fine then.
    if (bClear)
        m_kHistory.clear();
    else
    {
        if (pucRoll == nullptr)
            return;
        // One face outside 1 to 6 rejects the whole roll and leaves the history as it was, because
        // a face is later used as a picture number.
        for (uint32_t i = 0; i < 3; ++i)
            if (pucRoll[i] < 1 || pucRoll[i] > 6)
                return;
        // A full history loses its last three faces, the oldest roll, so the insert below does not
        // grow it past kHistoryRolls.
        if (m_kHistory.size() >= kHistoryRolls * 3)
            m_kHistory.resize((kHistoryRolls - 1) * 3);
        // Newest first: the rolls already held move down one row.
        m_kHistory.insert(m_kHistory.begin(), pucRoll, pucRoll + 3);
    }
    LayOutHistory();
}

PgWinImage* DiceGameWin::GetHistoryImage(uint32_t uiRoll, uint32_t uiDie) const
{
    // Die 1 stands in the third place of its roll, die 3 in the first.
    if (uiRoll >= kHistoryRolls || uiDie < 1 || uiDie > 3)
        return nullptr;
    // For roll 2 and die 1 this is entry 2 x 3 + 2 = 8.
    return m_apkHistory[uiRoll * 3 + (3 - uiDie)];
}

void DiceGameWin::LayOutHistory()
{
    for (uint32_t uiRoll = 0; uiRoll < kHistoryRolls; ++uiRoll)
        for (uint32_t uiDie = 1; uiDie <= 3; ++uiDie)
        {
            PgWinImage* pkFace = GetHistoryImage(uiRoll, uiDie);
            if (pkFace == nullptr)
                continue;
            // The faces are stored in the order die 1, 2, 3, the pictures in reverse;
            // GetHistoryImage does the turning. Roll 1, die 2 reads face 4 of the list.
            const size_t uiAt = uiRoll * 3 + (uiDie - 1);
            const bool bShown = uiAt < m_kHistory.size();
            if (bShown)
                pkFace->SetState(m_kHistory[uiAt] - 1u);
            // Rows beyond the stored rolls are hidden, which is also how a cleared history
            // disappears.
            pkFace->SetVisible(bShown);
        }
}

void DiceGameWin::SetLimitText(const std::string& kText)
{
    if (m_pkLimit != nullptr)
        m_pkLimit->SetText(kText.c_str());
}

// The progress is in pixels along the bar. The cover lies over the fill and shrinks from the left,
// so the fill comes into view behind the marker.
void DiceGameWin::PlaceCountdown(float fProgress, bool bReset)
{
    const int32_t iProgress = static_cast<int32_t>(fProgress);
    if (bReset)
    {
        if (m_pkMarker != nullptr)
            m_pkMarker->SetPosition(m_iBarX - 8, m_iBarY - 10);
        if (m_pkCover != nullptr)
        {
            // At the start the cover hides the whole bar.
            m_pkCover->SetPosition(m_iBarX, m_iBarY);
            m_pkCover->SetVisibleWidth(static_cast<uint32_t>(std::max(m_iBarW, 0)));
        }
        if (m_pkFill != nullptr)
            m_pkFill->SetVisible(true);
        return;
    }
    if (m_pkMarker != nullptr)
        m_pkMarker->SetPosition(m_iBarX + iProgress, m_iBarY - 10);
    if (m_pkCover != nullptr)
    {
        // With a bar 200 wide and a progress of 50, the cover starts 58 pixels in and is 143 wide.
        m_pkCover->SetPosition(m_iBarX + iProgress + 8, m_iBarY);
        // Past the bar's end the difference is negative, and the cast would make it huge, so it
        // stops at 0.
        m_pkCover->SetVisibleWidth(static_cast<uint32_t>(std::max(m_iBarW - 7 - iProgress, 0)));
    }
}

void DiceGameWin::SetFade(float fAlpha, bool bEnabled)
{
    SetAlpha(fAlpha);
    // Disabling also makes OnEvent5 drop the window's commands.
    SetEnabled(bEnabled);
}

void DiceGameWin::DrawMoney()
{
    DiceTableOwner* pkOwner = DiceTableOwnerSlot();
    const int64_t llMoney = pkOwner != nullptr ? pkOwner->GetOwnMoney() : 0;
    // The stake on display is taken off the owner's money: 5000 with a stake of 1200 shows 3800.
    // It stops at 0, as a negative amount would turn into a huge unsigned one.
    const int64_t llLeft = std::max<int64_t>(0, llMoney - static_cast<int64_t>(m_uiShown));
    DrawDigits(m_kMoney, static_cast<uint64_t>(llLeft));
}

void DiceGameWin::HoverStep(DiceTableOwner* pkOwner)
{
    for (uint32_t uiCode = 0; uiCode < kCells; ++uiCode)
    {
        DiceBetCell* pkCell = m_apkCells[uiCode];
        if (pkCell == nullptr)
            continue;
        PgWinImage* pkSign = m_apkSigns[uiCode];
        // Asked for every cell in each step, because the asking also clears the flag for the next
        // one.
        if (pkCell->TakeHover())
        {
            // The sign lies over the cell, so it is made faint while the cell is pointed at.
            if (pkSign != nullptr)
                pkSign->SetAlpha(0.3f);
            pkCell->SetHighlight(true);
            // Built anew in each hovered step, so the text follows what the owner answers now.
            pkCell->SetTooltipText(pkOwner->BuildBetTooltip(uiCode).c_str());
        }
        else
        {
            if (pkSign != nullptr)
                pkSign->SetAlpha(1.0f);
            pkCell->SetHighlight(false);
            // Brings back the normal picture of an empty cell; a staked one keeps its own, as
            // SetButtonState goes by the mode.
            pkCell->SetButtonState(4);
        }
    }
    // The stake jumps to its new amount without counting up, and its digits are redrawn only on a
    // change.
    if (m_uiToShow != m_uiShown)
    {
        m_uiShown = m_uiToShow;
        DrawDigits(m_kStake, m_uiShown);
    }
    // Drawn in every step, since the owner's money can change while the stake stays the same.
    DrawMoney();
}

int32_t DiceGameWin::CountStep(uint32_t uiDifference) const
{
    // Takes the largest step below the difference: 1250 goes down by 1000, twice by 100 and five
    // times by 10. The step is at most the difference, so the count cannot run past its goal.
    for (uint32_t uiStep : {100000u, 10000u, 1000u, 100u, 10u})
        if (uiDifference > uiStep)
            return static_cast<int32_t>(uiStep);
    return static_cast<int32_t>(uiDifference);
}

void DiceGameWin::ResultStep(DiceTableOwner* pkOwner)
{
    // While the owner waits for the next round there is no result to show, so the table is kept
    // empty.
    if (pkOwner->IsWaitingForRound())
    {
        ResetTable();
        return;
    }
    // The cells blink and fade from the moment they are marked, without waiting for the dice.
    for (DiceBetCell* pkCell : m_apkCells)
        if (pkCell != nullptr)
            pkCell->Step(m_fDelta);
    // The result timer stands still until Update has started the dice models.
    if (!m_bDiceShown)
        return;
    m_fResultTimer += m_fDelta;
    if (m_fResultTimer > kResultShowTime && !m_bAnnounced)
    {
        // Set at once, so the announcement runs a single time although the timer stays above the
        // limit.
        m_bAnnounced = true;
        // The large scenes need an amount to show: the jackpot scene for a marked round, the
        // smaller win otherwise, neither when the amount is 0.
        if (m_uiToShow != 0 && m_bJackpot)
        {
            if (NiNode* pkJackpot = m_aspViewScenes[kJackpotScene].get())
            {
                pkJackpot->SetTranslate(static_cast<float>(GetX()) + kThrowOffsetX,
                                        static_cast<float>(GetY()) + kThrowOffsetY, kThrowDepth);
                PlayInModelView(pkJackpot, m_fNow);
            }
        }
        else if (m_uiToShow != 0)
            m_kBigWin.Play(m_spModelAnchor.get(), kBigWinPlace, m_fNow);
        // The flat result pictures take the place of the rolling models, each with a landing
        // effect at its middle.
        HideDiceModels();
        for (uint32_t i = 0; i < 3; ++i)
        {
            PgWinImage* pkDie = m_apkResultDice[i];
            if (pkDie == nullptr)
                continue;
            Show(pkDie, true);
            m_akLandings[i].Play(m_spModelAnchor.get(),
                                 NiPoint3(static_cast<float>(pkDie->GetX()) + static_cast<float>(pkDie->GetWidth()) * 0.5f,
                                          static_cast<float>(pkDie->GetY()) + static_cast<float>(pkDie->GetHeight()) * 0.5f,
                                          0.0f),
                                 m_fNow);
        }
        // Without a jackpot the ordinary sound plays even when nothing was won; a jackpot round
        // without an amount is silent here.
        if (!m_bJackpot)
            PlaySound(44);
        else if (m_uiToShow != 0)
            PlaySound(45);
    }
    if (m_fResultTimer > kCountUpTime && !m_bShareCounted)
    {
        // The count ends in the step after the last change; the digits are drawn once more below
        // and then left alone.
        if (m_uiShown == m_uiToShow)
            m_bShareCounted = true;
        else
        {
            // The smaller is taken from the larger, because an unsigned difference would wrap
            // round.
            const uint32_t uiDifference = m_uiShown < m_uiToShow ? m_uiToShow - m_uiShown : m_uiShown - m_uiToShow;
            const uint32_t uiStep = static_cast<uint32_t>(CountStep(uiDifference));
            m_uiShown = m_uiShown < m_uiToShow ? m_uiShown + uiStep : m_uiShown - uiStep;
        }
        DrawDigits(m_kShare, m_uiShown);
    }
}

void DiceGameWin::Update(float fTime)
{
    // The first call only sets the zero point, so a late first frame does not count as a long
    // step.
    if (!m_bClockStarted)
    {
        m_bClockStarted = true;
        m_fStart = fTime;
        m_fElapsed = m_fDelta = 0.0f;
    }
    else
    {
        const float fElapsed = fTime - m_fStart;
        // A clock that runs backwards gives a step of 0 and not a negative one.
        m_fDelta = std::max(0.0f, fElapsed - m_fElapsed);
        m_fElapsed = fElapsed;
    }
    // Set before the steps below, since RollDice and ResultStep start their animations at this
    // time.
    m_fNow = fTime;
    // These three run before the owner is looked up, so effects already started still play to
    // their end without one.
    StepShots(fTime);
    StepDiceModels(fTime);
    StepChip(fTime);
    DiceTableOwner* pkOwner = DiceTableOwnerSlot();
    if (pkOwner == nullptr)
        return;
    const int32_t iState = pkOwner->GetRoundState();
    // A new round takes away the dice of the last result.
    if (iState == 0)
        for (PgWinImage* pkDie : m_apkResultDice)
            Show(pkDie, false);
    // States 0 and 1 follow the pointer and the stake. State 2 zeroes both amounts, so that in
    // state 3 the share counts up from 0.
    if (iState == 0 || iState == 1)
        HoverStep(pkOwner);
    else if (iState == 2)
        m_uiShown = m_uiToShow = 0;
    else if (iState == 3)
        ResultStep(pkOwner);
    // A fresh roll stands exactly at the start value and waits for state 3. The first step there
    // lifts the timer above it, and from then on the roll timer runs on even if the state changes.
    if (m_fDiceTimer > kDiceTimerStart || (iState == 3 && m_fDiceTimer > 0.0f))
    {
        if (iState == 3)
            m_fDiceTimer += m_fDelta;
        m_fRollTimer += m_fDelta;
        if (m_fRollTimer > kRollTime && !m_bDiceShown)
        {
            // Keeps the dice from starting twice and lets the result timer run from the next
            // update.
            m_bDiceShown = true;
            RollDice();
            PlaySound(43);
        }
    }
}

DiceGameWin*& DiceGameWinSlot()
{
    // A single pointer for the whole program, handed out by reference so that LoadFromScene can
    // set it and the destructor clear it. It does not own the window.
    static DiceGameWin* s_pkWin = nullptr;
    return s_pkWin;
}
