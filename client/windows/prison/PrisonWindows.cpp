/*
 * Builds and drives three windows from scene files: a countdown, a button that passes a message to
 * the framework, and a vault window that shows how many levels are still missing. Each
 * LoadFromScene stores the owner and builds the controls; later calls reach the owner through an
 * interface lookup or cast that may give null, and then skip the owner's part. The countdown keeps
 * its seconds in one process-wide value, which SetTime writes and Update counts down. In the vault
 * window SetLevels marks an effect as pending, and a later Update starts it.
 */
#include "client/windows/prison/PrisonWindows.h"

#include "client/app/framework/PgOwnerParts.h"
#include "client/app/framework/PgFrameWork.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowClock.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/system/NiSystem.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{
// Prison countdown.
constexpr uint32_t kPwTimeFont = 6;
constexpr uint32_t kPwDayFont = 2;
constexpr int32_t kPwAlignCentre = 5;
constexpr int32_t kPwTextDrop = 2;
// The top edge the countdown gets after Place, whatever height Place chose.
constexpr int32_t kPwPrisonTop = 160;
// Both limits are exclusive: 300 seconds is still white and 299 is red, while from 59 down odd and
// even seconds decide the colour.
constexpr uint32_t kPwRedBelow = 300;
constexpr uint32_t kPwBlinkBelow = 60;
constexpr uint32_t kPwWarningAt = 60;
constexpr uint32_t kPwSecondsPerDay = 86400;
// Stance button.
constexpr uintptr_t kPwStanceCommand = 0;
// Number of the framework message that a click on the stance button turns into.
constexpr uintptr_t kPwStanceMessage = 101;
// Mystery vault.
constexpr uint8_t kPwVaultDepartment = 16;
constexpr uint8_t kPwVaultCommand = 37;

// A text over the node's rectangle, kPwTextDrop pixels lower, centred, taking no input.
PgWinText* PwTextAtNode(GameWindowBuild& kBuild, const char* pcNode, uint32_t uiFont, const char* pcText)
{
    int32_t iX = 0;
    int32_t iY = 0;
    int32_t iW = 0;
    int32_t iH = 0;
    if (!kBuild.NodeScreenRect(pcNode, iX, iY, iW, iH))
        return nullptr;
    // The node's rectangle is in screen coordinates, but the control is a child of the window, so
    // the frame's corner is subtracted. Negative sizes are raised to 0 before the cast, which
    // would otherwise turn them into huge unsigned values.
    PgWinText* pkText = CreateTextControl(iX - kBuild.GetOriginX(), iY - kBuild.GetOriginY() + kPwTextDrop,
                                          static_cast<uint32_t>(std::max(iW, 0)), static_cast<uint32_t>(std::max(iH, 0)),
                                          FindUiFont(uiFont), kBuild.GetWindow(), nullptr, 0);
    if (pkText == nullptr)
        return nullptr;
    pkText->SetAlign(kPwAlignCentre);
    pkText->SetText(pcText);
    pkText->SetEnabled(false);
    return pkText;
}

// An image whose states are the named nodes in order, input off; null when the first is missing.
PgWinImage* PwStateImage(GameWindowBuild& kBuild, std::initializer_list<const char*> kNodes)
{
    UiNodeImage kImage;
    auto it = kNodes.begin();
    // The test for an empty list must come before the iterator is read. The first node makes the
    // image and its position; the other nodes only add states to it.
    if (kBuild.GetScene() == nullptr || it == kNodes.end() ||
        !BuildUiNodeImage(kBuild.GetScene(), *it, FindUiTexture(kGameWinTexture), kImage))
        return nullptr;
    // Starts at the second node, since the first is already state 0. The order of the list
    // therefore sets the numbers that callers pass to SetState.
    for (++it; it != kNodes.end(); ++it)
        AddUiNodeState(kImage.m_spImage.get(), kBuild.GetScene(), *it);
    PgWinImage* pkImage = CreateImageControl(kImage.m_iX - kBuild.GetOriginX(), kImage.m_iY - kBuild.GetOriginY(),
                                             kImage.m_spImage.get(), kBuild.GetWindow(), nullptr, 0);
    if (pkImage != nullptr)
        pkImage->SetEnabled(false);
    return pkImage;
}

void PwShow(PgWin* pkWin, bool bShown)
{
    if (pkWin != nullptr)
        pkWin->SetVisible(bShown);
}
}  // namespace

// The count lives outside the window object, so it outlasts a destroyed window and a new one
// carries on from it. It is 0 until something sets it.
uint32_t& PrisonSecondsLeft()
{
    static uint32_t s_uiSeconds = 0;
    return s_uiSeconds;
}

// Turns a count of seconds into the two texts and the colour flag without touching any window. For
// example, 3725 gives 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5, so the time reads "01:02:05"
// and the days read "00".
PrisonTimeView MakePrisonTimeView(uint32_t uiSeconds)
{
    PrisonTimeView kView;
    std::snprintf(kView.acTime, sizeof(kView.acTime), "%02u:%02u:%02u", (uiSeconds / 3600) % 60,
                  (uiSeconds / 60) % 60, uiSeconds % 60);
    std::snprintf(kView.acDays, sizeof(kView.acDays), "%02u", uiSeconds / kPwSecondsPerDay);
    // In the last minute the colour changes with every second: 59 is red, 58 is not, and 0 ends up
    // not red.
    if (uiSeconds < kPwBlinkBelow)
        kView.bRed = (uiSeconds % 2) == 1;
    else
        kView.bRed = uiSeconds < kPwRedBelow;
    return kView;
}

// ---- Prison countdown --------------------------------------------------------------------------

bool PrisonTimeWin::LoadFromScene(PgEventSink* pkOwner)
{
    m_pkOwner = pkOwner;
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\PrisonTime.nif", "PrisonTimeWin", pkOwner))
        return false;
    // The time text stands over the "Time" image.
    if (PgWinImage* pkTime = kBuild.Image("Time", kGameWinTexture))
        pkTime->SetEnabled(false);
    // The "Time" node has already been made into an image, which takes its quad over. This still
    // works because NodeScreenRect returns the rectangle read before that.
    m_pkTime = PwTextAtNode(kBuild, "Time", kPwTimeFont, "00:00:00");
    m_pkDay = PwTextAtNode(kBuild, "Day", kPwDayFont, "0");
    // Only the day text is required; the time text may be null, and Update checks for that.
    if (m_pkDay == nullptr)
        return false;
    // Place is used for the horizontal position, at the right edge of the screen. SetPosition then
    // keeps that x and replaces the y, so it has to come second.
    kBuild.Place(1.0f, 0.0f);
    SetPosition(GetX(), kPwPrisonTop);
    SetMovable(true);
    // Hidden until its first tick.
    SetVisible(false);
    return true;
}

// Replaces the shared count and restarts the one-second tick at the current window clock, so time
// that passed before the call is not taken off the new value.
void PrisonTimeWin::SetTime(uint32_t uiSeconds)
{
    PrisonSecondsLeft() = uiSeconds;
    m_kTick.m_fPeriod = 1.0f;
    m_kTick.Restart(GetWindowClock().fNow);
}

void PrisonTimeWin::Update(float fTime)
{
    uint32_t& ruiSeconds = PrisonSecondsLeft();
    // Update can run before SetTime has given the tick a period, so a missing one is set to a
    // second here.
    if (m_kTick.m_fPeriod <= 0.0f)
        m_kTick.m_fPeriod = 1.0f;
    // The result is a number of ticks, so a long frame can take several seconds off at once.
    const int iTicks = m_kTick.Update(fTime);
    if (iTicks > 0)
    {
        // Every tick shows the window again, so hiding it lasts only until the next tick while
        // Update keeps running.
        SetVisible(true);
        // The count is unsigned: it stops at 0 instead of wrapping to a count of years.
        ruiSeconds -= std::min(ruiSeconds, static_cast<uint32_t>(iTicks));
    }
    const PrisonTimeView kView = MakePrisonTimeView(ruiSeconds);
    if (m_pkTime != nullptr)
    {
        m_pkTime->SetText(kView.acTime);
        if (kView.bRed)
            m_pkTime->SetColorBytes(255, 0, 0, 255);
        else
            m_pkTime->SetColorBytes(255, 255, 255, 255);
    }
    if (m_pkDay != nullptr)
        m_pkDay->SetText(kView.acDays);
    if (ruiSeconds == kPwWarningAt)
        if (auto* pkOwner = FindOwnerInterface<PrisonWindowsOwner>(m_pkOwner))
            pkOwner->PlayUiSound(kWarningSound);
}

// ---- Stance button -----------------------------------------------------------------------------

bool MoveModeWin::LoadFromScene(PgEventSink* pkOwner)
{
    m_pkOwner = pkOwner;
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\RunButton.nif", "MoveModeWin", pkOwner, "Panel01"))
    {
        // Begin also fails when the texture or the frame node is missing; the message is given
        // only when the scene itself did not load.
        if (kBuild.GetScene() == nullptr)
            GetEngineMessageHook()("Game\\RunButton.nif load fail", "LoadFail");
        return false;
    }
    m_pkButton = kBuild.ButtonFromNodes(kPwStanceCommand, {"BtnNormal", "BtnClick", "BtnOver"});
    kBuild.Place(0.64f, 0.5f);
    SetMovable(false);
    return true;
}

// Only the stance command is handled. The owner must be a PgFrameWork to get the message; with any
// other owner, or none, the click does nothing.
void MoveModeWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (uiA != kPwStanceCommand)
        return;
    if (auto* pkState = dynamic_cast<PgFrameWork*>(m_pkOwner))
        pkState->OnFrameWorkMessage(kPwStanceMessage, 0, 0);
}

// ---- Mystery vault -----------------------------------------------------------------------------

MysteryVaultWin::MysteryVaultWin() = default;
MysteryVaultWin::~MysteryVaultWin() = default;

PrisonWindowsOwner* MysteryVaultWin::Owner() const
{
    return FindOwnerInterface<PrisonWindowsOwner>(m_pkOwner);
}

bool MysteryVaultWin::LoadFromScene(PgEventSink* pkOwner)
{
    m_pkOwner = pkOwner;
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\MysteryVault.nif", "MysteryVaultWin", pkOwner, "Plane01"))
        return false;
    // A missing button or digit image does not fail the build. SetLevels checks for all of them
    // before it uses any.
    m_pkButton = kBuild.ButtonFromNodes(kOpenCommand, {"Btn01_Nor", "Btn01_Click", "Btn01_Over"});
    // The ones start at "Num00", so the state number equals the digit. The tens below start at
    // "Num10", so their state is the digit less one.
    m_pkOnes = PwStateImage(kBuild, {"Num00", "Num01", "Num02", "Num03", "Num04", "Num05", "Num06", "Num07", "Num08",
                                     "Num09"});
    m_pkTens =
        PwStateImage(kBuild, {"Num10", "Num20", "Num30", "Num40", "Num50", "Num60", "Num70", "Num80", "Num90"});
    m_pkPlane02 = PwStateImage(kBuild, {"Plane02"});
    NiRefPtr<NiNode> spEffect = LoadUiScene("Game\\MysteryVaultEffect.nif");
    if (!spEffect)
        return false;
    // The effect gets its own copy of the scene; the loaded one is released when spEffect goes out
    // of scope.
    m_kEffect.SetScene(static_cast<NiNode*>(spEffect->Clone()));
    kBuild.Place(0.953f, 0.66f);
    SetMovable(false);
    return true;
}

// Shows the missing levels as two digit images, or hides them once the vault level is reached.
// With own level 13 and vault level 50, 37 are missing: tens state 2 ("Num30") and ones state 7
// ("Num07"). If a control is missing it returns early, and the stored vault level stays as it was.
void MysteryVaultWin::SetLevels(uint32_t uiOwnLevel, uint32_t uiVaultLevel)
{
    if (m_pkTens == nullptr || m_pkOnes == nullptr || m_pkPlane02 == nullptr || m_pkButton == nullptr)
        return;
    if (uiOwnLevel < uiVaultLevel)
    {
        const uint32_t uiMissing = uiVaultLevel - uiOwnLevel;
        const uint32_t uiTens = uiMissing / 10;
        // Limits the tens to the nine states that exist; with fewer than ten levels missing the
        // tens image is hidden and only the ones show.
        const bool bTens = uiTens >= 1 && uiTens <= 9;
        if (bTens)
            m_pkTens->SetState(uiTens - 1);
        PwShow(m_pkTens, bTens);
        m_pkOnes->SetState(uiMissing % 10);
        PwShow(m_pkOnes, true);
        PwShow(m_pkPlane02, true);
    }
    else
    {
        // The notice and the effect belong to an exact match. An own level above the vault level
        // just hides the digits.
        if (uiOwnLevel == uiVaultLevel)
        {
            if (PrisonWindowsOwner* pkOwner = Owner())
                pkOwner->ShowVaultReachedNotice();
            // The effect is not started here because it needs the frame time; Update picks the
            // flag up.
            m_ucPending = 1;
        }
        PwShow(m_pkTens, false);
        PwShow(m_pkOnes, false);
        PwShow(m_pkPlane02, false);
    }
    m_uiVaultLevel = uiVaultLevel;
}

// The owner pointer is fetched once and used throughout, also after CloseVaultWindow. Only the
// inventory toggle depends on the level; closing the window and sending the request follow in both
// cases.
void MysteryVaultWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    PrisonWindowsOwner* pkOwner = Owner();
    if (uiA != kOpenCommand || pkOwner == nullptr)
        return;
    if (pkOwner->GetOwnLevel() >= m_uiVaultLevel)
        pkOwner->ToggleInventoryWin();
    pkOwner->CloseVaultWindow();
    WindowRequest kRequest;
    kRequest.ucDepartment = kPwVaultDepartment;
    kRequest.ucCommand = kPwVaultCommand;
    // The body is a single zero byte.
    kRequest.kBody = {0};
    pkOwner->SendRequest(kRequest);
}

void MysteryVaultWin::Update(float fTime)
{
    PrisonWindowsOwner* pkOwner = Owner();
    // The level is asked from the owner again, so the flag stays set until the owner reports
    // exactly the stored vault level.
    if (m_ucPending != 0 && pkOwner != nullptr && pkOwner->GetOwnLevel() == m_uiVaultLevel)
    {
        pkOwner->PlayUiSound(kVaultSound);
        m_kEffect.Play(this, fTime);
        // Clearing the flag makes the sound and the effect start once for each time SetLevels set
        // it.
        m_ucPending = 0;
    }
    if (m_kEffect.IsPlaying())
        m_kEffect.Update(fTime);
}

PrisonTimeWin* CreatePrisonTimeWin(PgEventSink* pkOwner)
{
    return CreateGameWindow<PrisonTimeWin>(pkOwner);
}

MoveModeWin* CreateMoveModeWin(PgEventSink* pkOwner)
{
    return CreateGameWindow<MoveModeWin>(pkOwner);
}

MysteryVaultWin* CreateMysteryVaultWin(PgEventSink* pkOwner)
{
    return CreateGameWindow<MysteryVaultWin>(pkOwner);
}

// Ties each window name to its create function, so the registry can make the window by name. The
// number handed to the creators is ignored by all three.
void RegisterPrisonWindows()
{
    RegisterGameWindow("PrisonTimeWin", [](PgEventSink* pkOwner, int32_t) -> PgWin* { return CreatePrisonTimeWin(pkOwner); });
    RegisterGameWindow("MoveModeWin", [](PgEventSink* pkOwner, int32_t) -> PgWin* { return CreateMoveModeWin(pkOwner); });
    RegisterGameWindow("MysteryVaultWin",
                       [](PgEventSink* pkOwner, int32_t) -> PgWin* { return CreateMysteryVaultWin(pkOwner); });
}
