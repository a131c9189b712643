/*
 * Builds and drives the tournament's match windows: a flag picture, a five-line notice area and
 * the dice throw, and registers them with the two status windows so that each can be made by
 * class. The dice window holds most of the logic. A click by the entitled thrower starts the spin
 * and sends the request, Update cycles the faces and the count-down, and ShowResult releases the
 * dice and sets the rolled values from the current match. Guild and character number come from the
 * hooks when set, otherwise from the main character.
 */
#include "client/windows/tournament/TournamentWindows.h"

#include "client/characters/character/MainChar.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/announce/AnnounceTextNode.h"
#include "client/windows/announce/AnnounceWin.h"
#include "client/windows/guild/GuildWindowFactories.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowClock.h"
#include "client/windows/registry/GameWindowRegistry.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr uint32_t kGtfSideZeroTexture = 23;
constexpr uint32_t kGtfOtherSideTexture = 24;
constexpr float kGtdSpinPeriod = 0.2f;
constexpr float kGtdCountdownPeriod = 1.0f;
constexpr float kGtdLastCountdownPeriod = 0.1f;
constexpr uint32_t kGtdLastNumber = 5;
constexpr int32_t kGtdRightAligned = 6;
// Scales a colour byte to the 0 to 1 range the text nodes take, so 255 becomes 1.0.
constexpr float kGtiByte = 1.0f / 255.0f;

// Set at the end of a successful load and cleared in OnDestroy; it does not own the window.
GTTDiceWin* s_pkGtdDice = nullptr;

// Without a hook or a main character the answer is 0, which ShowResult and OnEvent5 treat as
// having no guild.
uint32_t GtdOwnGuild()
{
    const auto& kOwn = GetTournamentWindowHooks().kOwnGuild;
    if (kOwn)
        return kOwn();
    return g_PKMAINCHAR != nullptr ? static_cast<uint32_t>(g_PKMAINCHAR->GetGuildId()) : 0;
}

// Falls back to kNoNumber when there is neither a hook nor a main character.
uint16_t GtdOwnNumber()
{
    const auto& kOwn = GetTournamentWindowHooks().kOwnNumber;
    if (kOwn)
        return kOwn();
    return g_PKMAINCHAR != nullptr ? g_PKMAINCHAR->GetHandle() : GuildTournamentMatch::kNoNumber;
}
}  // namespace

// ---- GTIFlagWin -------------------------------------------------------------------------------

bool GTIFlagWin::LoadFromScene(PgWin* pkParent, int32_t iSide)
{
    NiTexture* pkTexture = FindUiTexture(iSide != 0 ? kGtfOtherSideTexture : kGtfSideZeroTexture);
    if (pkTexture == nullptr)
        return false;
    NiRefPtr<NiNode> spScene = LoadUiScene("Game\\GuildTFlag.nif");
    if (!spScene)
        return false;
    // kImage keeps its reference to the picture until the window has been created from the raw
    // pointer.
    UiNodeImage kImage;
    if (!BuildUiNodeImage(spScene.get(), "Plane01", pkTexture, kImage) ||
        !CreateFromImage(0, 0, kImage.m_spImage.get(), pkParent, nullptr, "GTIFlagWin", 0))
        return false;
    const UiWindowManager& kUi = UiWindowManager::Get();
    PlaceAtFraction(kUi.GetScreenWidth(), kUi.GetScreenHeight(), 0.7f, iSide == 0 ? 0.25f : 0.15f);
    return true;
}

GTIFlagWin* CreateGTIFlagWin(PgWin* pkParent, int32_t iSide)
{
    return CreateGameWindow<GTIFlagWin>(pkParent, iSide);
}

// ---- GTInformWin ------------------------------------------------------------------------------

GTInformWin::GTInformWin() = default;
// Defined here because the header only forward-declares AnnounceTextNode, and releasing the line
// array needs the complete type.
GTInformWin::~GTInformWin() = default;

// Null for an index out of range and also for a line that Build has not made yet.
AnnounceTextNode* GTInformWin::GetLine(uint32_t uiLine) const
{
    return uiLine < kLines ? m_aspLines[uiLine].get() : nullptr;
}

bool GTInformWin::Build(PgEventSink* pkOwner)
{
    if (!Create(0, 0, nullptr, pkOwner, "GTInformWin", 0))
        return false;
    GlyphAtlasFont* pkFont = FindUiFont(kFont);
    if (pkFont == nullptr)
        return false;
    uint32_t uiW = 0;
    uint32_t uiH = 0;
    // The height of a single "W" serves as the line height for all five lines, so their spacing
    // follows the font.
    MeasureUiText(kFont, "W", uiW, uiH);
    const int32_t iH = static_cast<int32_t>(uiH);
    uint8_t ucR = 0;
    uint8_t ucG = 0;
    uint8_t ucB = 0;
    // This table colour is only the starting one; ShowNotice gives each new line the colour of its
    // notice.
    GetColorInfoColor(kColorRow, ucR, ucG, ucB);
    for (uint32_t i = 0; i < kLines; ++i)
    {
        // The node is held twice, as a child of the window and through m_aspLines, which the later
        // calls use to reach it.
        NiRefPtr<AnnounceTextNode> spLine = new AnnounceTextNode(pkFont);
        // Each line 2 below the previous one's bottom: -2, h, 2h + 2, 3h + 4, 4h + 6.
        const int32_t iTop = -2 + static_cast<int32_t>(i) * (iH + 2);
        spLine->SetRect(UiRect{0, iTop, 500, iTop + iH});
        spLine->SetAlignFormat(18);
        spLine->SetCallerValue(1);
        spLine->SetColor(ucR * kGtiByte, ucG * kGtiByte, ucB * kGtiByte, 1.0f);
        spLine->MarkForLayout();
        AttachChild(spLine.get());
        m_aspLines[i] = spLine;
    }
    SetWidth(500);
    SetHeight(45);
    const UiWindowManager& kUi = UiWindowManager::Get();
    PlaceAtFraction(kUi.GetScreenWidth(), kUi.GetScreenHeight(), 0.5f, 0.2f);
    SetEnabled(false);
    return true;
}

void GTInformWin::ShowNotice(const char* pcText, uint8_t ucR, uint8_t ucG, uint8_t ucB, bool bClearFirst,
                             float fSeconds)
{
    // Build fills the array from index 0 upwards, so a set last line means that all five exist.
    // Before that a notice is dropped.
    if (!m_aspLines[kLines - 1])
        return;
    if (fSeconds == 0.0f)
        fSeconds = kDefaultSeconds;
    // The newest notice always goes on the last line. Without clearing, each line copies the one
    // after it, from index 0 upwards: A B C D E followed by F becomes B C D E F. Copying in the
    // other direction would spread E over every line.
    if (bClearFirst)
        for (NiRefPtr<AnnounceTextNode>& spLine : m_aspLines)
        {
            spLine->SetText("");
            spLine->Show(-1.0f);
        }
    else
        for (uint32_t i = 0; i + 1 < kLines; ++i)
            m_aspLines[i]->CopyFrom(m_aspLines[i + 1].get());
    AnnounceTextNode* pkNewest = m_aspLines[kLines - 1].get();
    pkNewest->SetColor(ucR * kGtiByte, ucG * kGtiByte, ucB * kGtiByte, 1.0f);
    pkNewest->SetText(pcText != nullptr ? pcText : "");
    pkNewest->Show(fSeconds);
}

GTInformWin* CreateGTInformWin(PgEventSink* pkOwner)
{
    return CreateBuiltWindow<GTInformWin>([&](GTInformWin& kWin) { return kWin.Build(pkOwner); });
}

// ---- GTTDiceWin -------------------------------------------------------------------------------

bool GTTDiceWin::LoadFromScene(PgEventSink* pkOwner)
{
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\GuildTDiceWin.nif", "GTTDiceWin", pkOwner))
        return false;
    kBuild.Image("Theme", kGameWinSkinTexture);
    // A missing panel is skipped, unlike a missing die face below, which fails the load.
    for (const char* pcPanel : {"Panel01", "Panel03", "Panel02", "Panel05"})
        if (PgWinImage* pkPanel = kBuild.Image(pcPanel, kGameWinTexture))
            pkPanel->SetEnabled(false);
    const char* const apcNames[] = {"Text01", "Text02"};
    for (size_t i = 0; i < 2; ++i)
    {
        // The plate's rectangle is read before the plate's image is made from its node (the
        // image takes the node over at its origin); the name is drawn over the plate.
        int32_t iX = 0;
        int32_t iY = 0;
        int32_t iW = 0;
        int32_t iH = 0;
        const bool bPlate = GetNodeScreenRect(kBuild.GetScene(), apcNames[i], iX, iY, iW, iH);
        PgWinImage* pkBack = kBuild.Image(apcNames[i], kGameWinTexture);
        if (pkBack != nullptr)
            pkBack->SetEnabled(false);
        // Without a rectangle there is no place for the name, so its pointer stays null and
        // PlayOpenSound passes over it.
        if (!bPlate)
            continue;
        // The rectangle is in screen coordinates, so the scene's origin is taken off to get a
        // position inside the window: a plate at 340 with the origin at 300 lands at 40.
        m_apkName[i] = CreateTextControl(iX - kBuild.GetOriginX(), iY - kBuild.GetOriginY(),
                                         static_cast<uint32_t>(std::max(iW, 0)), static_cast<uint32_t>(std::max(iH, 0)),
                                         FindUiFont(0), this, nullptr, 0);
        if (m_apkName[i] != nullptr)
        {
            m_apkName[i]->SetAlign(kGtdRightAligned);
            m_apkName[i]->SetEnabled(false);
        }
    }
    char acNode[16];
    for (uint32_t i = 0; i < 2 * kFaces; ++i)
    {
        // The nodes run from Dice01 to Dice12, the first six for die 0 and the rest for die 1.
        // Dice08 has i = 7 and so becomes die 1, index 1, the face of value 2.
        std::snprintf(acNode, sizeof(acNode), "Dice%02u", i + 1);
        PgWinImage* pkFace = kBuild.Image(acNode, kGameWinTexture);
        if (pkFace == nullptr)
            return false;
        // All faces start hidden, so GetShownFace answers 0 until Reset, ShowResult or the spin
        // shows one.
        pkFace->SetEnabled(false);
        pkFace->SetVisible(false);
        m_aapkFaces[i / kFaces][i % kFaces] = pkFace;
    }
    kBuild.Button(kCmdThrow, "Btn");
    kBuild.Place(0.5f, 0.6f);
    // Both timers start from the same clock reading.
    const float fNow = GetWindowClock().fNow;
    m_kSpinTimer.m_fPeriod = kGtdSpinPeriod;
    m_kSpinTimer.Restart(fNow);
    m_kCountdownTimer.m_fPeriod = kGtdCountdownPeriod;
    m_kCountdownTimer.Restart(fNow);
    // Done last, so a load that fails on the way never replaces the dice window recorded before.
    s_pkGtdDice = this;
    return true;
}

void GTTDiceWin::OnDestroy()
{
    // A newer dice window may already have taken the pointer; destroying the older one must not
    // clear it.
    if (s_pkGtdDice == this)
        s_pkGtdDice = nullptr;
}

GTTDiceWin* FindTournamentDiceWin()
{
    return s_pkGtdDice;
}

// Does nothing while the die's m_abSpinShown flag is set, since Update then controls its faces.
// Otherwise exactly the face of value uiValue is visible, and a value outside 1 to 6 hides all
// six. Callers must pass die 0 or 1, as the index is not checked.
void GTTDiceWin::ShowFace(int iDie, uint32_t uiValue)
{
    if (m_abSpinShown[iDie])
        return;
    for (uint32_t i = 0; i < kFaces; ++i)
        if (m_aapkFaces[iDie][i] != nullptr)
            m_aapkFaces[iDie][i]->SetVisible(i + 1 == uiValue);
}

uint32_t GTTDiceWin::GetShownFace(int iDie) const
{
    if (iDie < 0 || iDie > 1)
        return 0;
    for (uint32_t i = 0; i < kFaces; ++i)
        if (m_aapkFaces[iDie][i] != nullptr && m_aapkFaces[iDie][i]->IsVisible())
            return i + 1;
    return 0;
}

void GTTDiceWin::Reset()
{
    for (int iDie = 0; iDie < 2; ++iDie)
    {
        // The flag is lowered only so that ShowFace will act. Raising it again afterwards hands
        // the die back to the spin and holds off results until ShowResult lowers it.
        m_abSpinShown[iDie] = false;
        ShowFace(iDie, 1);
        m_abSpinShown[iDie] = true;
    }
}

void GTTDiceWin::ShowResult(uint32_t uiKind, bool bValue)
{
    // Kind 0 ends the count-down, and kind 1 sets the flags of both dice: false lets the values
    // below appear, true keeps them held back. Other kinds change neither. This happens even when
    // there is no current match.
    if (uiKind == 0)
        m_bCountdown = false;
    else if (uiKind == 1)
        m_abSpinShown = {bValue, bValue};
    const GuildTournamentMatch* pkMatch = GetGuildTournamentMatch();
    if (pkMatch == nullptr)
        return;
    const uint32_t uiOwn = GtdOwnGuild();
    const uint32_t uiFirst = pkMatch->uiRollValueA;
    const uint32_t uiSecond = pkMatch->uiRollValueB;
    // A member of either rolling guild sees the own value on die 0 and the opponent's on die 1. If
    // A rolled 5 and B rolled 2, a member of A sees 5 and 2, a member of B sees 2 and 5.
    if (uiOwn != 0 && uiOwn == pkMatch->uiRollGuildA)
    {
        ShowFace(0, uiFirst);
        ShowFace(1, uiSecond);
    }
    else if (uiOwn != 0 && uiOwn == pkMatch->uiRollGuildB)
    {
        ShowFace(0, uiSecond);
        ShowFace(1, uiFirst);
    }
    else if (!m_abSpinShown[1])
    {
        if (pkMatch->uiRollGuildA != 0)
        {
            ShowFace(0, uiSecond);
            ShowFace(1, uiFirst);
        }
        else if (pkMatch->uiRollGuildB != 0)
        {
            ShowFace(0, uiFirst);
            ShowFace(1, uiSecond);
        }
    }
}

// Writes the guild names on the two plates, the player's own guild at index 0, the same order
// ShowResult uses for the dice. A player belonging to neither side leaves the plates unchanged.
void GTTDiceWin::PlayOpenSound()
{
    const GuildTournamentMatch* pkMatch = GetGuildTournamentMatch();
    if (pkMatch == nullptr)
        return;
    const uint32_t uiOwn = GtdOwnGuild();
    const std::string kA = GetTournamentBracketName(pkMatch->uiSideAGuild);
    const std::string kB = GetTournamentBracketName(pkMatch->uiSideBGuild);
    if (uiOwn == pkMatch->uiSideAGuild)
    {
        if (m_apkName[0] != nullptr)
            m_apkName[0]->SetText(kA.c_str());
        if (m_apkName[1] != nullptr)
            m_apkName[1]->SetText(kB.c_str());
    }
    else if (uiOwn == pkMatch->uiSideBGuild)
    {
        if (m_apkName[0] != nullptr)
            m_apkName[0]->SetText(kB.c_str());
        if (m_apkName[1] != nullptr)
            m_apkName[1]->SetText(kA.c_str());
    }
}

void GTTDiceWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (uiA != kCmdThrow)
        return;
    const GuildTournamentMatch* pkMatch = GetGuildTournamentMatch();
    if (pkMatch == nullptr)
        return;
    const uint32_t uiOwn = GtdOwnGuild();
    const uint16_t usOwnNumber = GtdOwnNumber();
    // Guild and character number must both match the same side, so other members of a competing
    // guild cannot throw.
    const bool bThrowerA = uiOwn == pkMatch->uiSideAGuild && usOwnNumber == pkMatch->usSideANumber;
    const bool bThrowerB = uiOwn == pkMatch->uiSideBGuild && usOwnNumber == pkMatch->usSideBNumber;
    // Guild 0 is refused outright, or a player without a guild could match a side whose guild id
    // is also 0.
    if (uiOwn == 0 || (!bThrowerA && !bThrowerB))
        return;
    // The spin starts at once, without waiting for an answer, and happens even when no send hook
    // is set.
    m_bSpinning = true;
    if (const auto& kSend = GetTournamentWindowHooks().kSendThrow)
        kSend();
}

void GTTDiceWin::Update(float fTime)
{
    if (m_bSpinning)
    {
        // The step below can raise the index to 6, one past the last face, so it is wrapped here
        // before use.
        if (m_uiFace > kFaces - 1)
            m_uiFace = 0;
        // Only dice whose flag is still set are cycled; a released die keeps the face ShowResult
        // gave it.
        for (int iDie = 0; iDie < 2; ++iDie)
            if (m_abSpinShown[iDie])
                for (uint32_t i = 0; i < kFaces; ++i)
                    if (m_aapkFaces[iDie][i] != nullptr)
                        m_aapkFaces[iDie][i]->SetVisible(i == m_uiFace);
        // The face index moves on only while the window is visible, one face per elapsed period.
        if (IsVisible() && m_kSpinTimer.Update(fTime) > 0)
        {
            m_kSpinTimer.Restart(fTime);
            m_kSpinTimer.m_fPeriod = kGtdSpinPeriod;
            ++m_uiFace;
        }
    }
    // The numbers 1 to 5 are raised one per period. Raising 5 leaves m_uiNumber at 6, so the
    // following tick takes the branch below, which switches the count-down off and puts number and
    // period back for the next one.
    if (m_bCountdown && IsVisible() && m_kCountdownTimer.Update(fTime) > 0)
    {
        if (m_uiNumber > kGtdLastNumber)
        {
            m_bCountdown = false;
            m_uiNumber = 1;
            m_kCountdownTimer.m_fPeriod = kGtdCountdownPeriod;
            return;
        }
        m_kCountdownTimer.Restart(fTime);
        // After the 5 the count-down ends at the next short tick.
        m_kCountdownTimer.m_fPeriod = m_uiNumber < kGtdLastNumber ? kGtdCountdownPeriod : kGtdLastCountdownPeriod;
        // Kept in a member because the event carries only a pointer to the characters; a local
        // string would be gone once Update returns.
        m_kCountdownText = std::to_string(m_uiNumber);
        DispatchPhase(kCountdownEvent, reinterpret_cast<uintptr_t>(m_kCountdownText.c_str()), 1);
        ++m_uiNumber;
    }
}

GTTDiceWin* CreateGTTDiceWin(PgEventSink* pkOwner)
{
    return CreateGameWindow<GTTDiceWin>(pkOwner);
}

GTStatusMiniWin* CreateGTStatusMiniWin(PgEventSink* pkOwner)
{
    return CreateGameWindow<GTStatusMiniWin>(pkOwner);
}

GTStatusWin* CreateGTStatusWin(PgEventSink* pkOwner)
{
    return CreateGameWindow<GTStatusWin>(pkOwner);
}

// Each entry adapts a factory to the registry's common signature of owner and integer; four of the
// five ignore the integer.
void RegisterTournamentWindows()
{
    RegisterGameWindow(GuildWindowClass::kTournamentDice,
                       [](PgEventSink* pkOwner, int32_t) -> PgWin* { return CreateGTTDiceWin(pkOwner); });
    RegisterGameWindow(GuildWindowClass::kTournamentStatus,
                       [](PgEventSink* pkOwner, int32_t) -> PgWin* { return CreateGTStatusWin(pkOwner); });
    RegisterGameWindow(GuildWindowClass::kTournamentStatusMini,
                       [](PgEventSink* pkOwner, int32_t) -> PgWin* { return CreateGTStatusMiniWin(pkOwner); });
    // Here the integer is the side, which selects texture and height. The owner is ignored and the
    // flag is made without a parent.
    RegisterGameWindow(GuildWindowClass::kTournamentFlag,
                       [](PgEventSink*, int32_t iSide) -> PgWin* { return CreateGTIFlagWin(nullptr, iSide); });
    RegisterGameWindow(GuildWindowClass::kTournamentInform,
                       [](PgEventSink* pkOwner, int32_t) -> PgWin* { return CreateGTInformWin(pkOwner); });
}
