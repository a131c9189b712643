/*
 * Counts ten seconds down in a small box over a darkened screen, then hands the chosen exit back
 * to the in-game state unless a cancel comes first. Opening the holder runs PlayOpenSound, which
 * fits it to the screen, places the box and starts the count. The box compares each frame's time
 * with its start time and at zero calls RunLeaveAction on its parent. The cancel button goes to
 * the same parent, whose running flag decides whether the server is told. The exit kind has to be
 * set before the count ends, because it is read when the exit is handed over.
 */
#include "client/windows/sysmenu/LeaveCountdown.h"

#include "client/app/framework/PgOwnerParts.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/pattern/GameTextFormat.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowClock.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr uint32_t kLcCancelLabelKey = 0x88A297E1;
constexpr uint32_t kLcCountKey = 0x3F543D74;
constexpr uintptr_t kLcCancelCommand = 0;
constexpr int32_t kLcSeconds = 10;
constexpr int32_t kLcCountTop = 20;
constexpr int32_t kLcAlignCentre = 5;
constexpr float kLcBoxFractionX = 0.5f;
constexpr float kLcBoxFractionY = 0.2f;
// The dimming: black at half strength.
constexpr uint8_t kLcDimAlpha = 128;

// Sends nothing when the owner does not offer LeaveCountdownOwner.
void LcSendCancel(PgEventSink* pkOwner)
{
    if (auto* pkGame = FindOwnerInterface<LeaveCountdownOwner>(pkOwner))
        pkGame->SendLeaveCancel();
}
}  // namespace

int32_t LeaveCountdownRemaining(float fStart, float fNow)
{
    // Truncated towards zero: the first second still shows 10.
    const float fElapsed = std::trunc(fStart - fNow);
    // Negated so that a NaN time also gives 0, and so that a very long wait returns here before
    // the cast to an integer.
    if (!(fElapsed > -static_cast<float>(kLcSeconds)))
        return 0;
    // With a start of 100, time 103.7 gives trunc(-3.7) = -3 and shows 7, 109.9 shows 1, and 110
    // has already returned 0 above. A time before the start gives more than 10.
    return std::max(static_cast<int32_t>(fElapsed) + kLcSeconds, 0);
}

// ---- The box -----------------------------------------------------------------------------------

bool LeaveCountdownWin::LoadFromScene(PgEventSink* pkOwner)
{
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\MessageWin.nif", "", pkOwner, "Panel01"))
        return false;
    if (PgWinImage* pkTheme = kBuild.Image("Theme", kGameWinSkinTexture))
        pkTheme->SetEnabled(false);
    m_pkCancel = kBuild.ButtonFromNodes(kLcCancelCommand, {"BtnNor01", "BtnClick01", "BtnOver01"});
    // A missing button or count line does not fail the load, so each later use of these pointers
    // checks for null.
    if (m_pkCancel != nullptr)
        if (PgWinText* pkLabel = CreateTextControl(0, 2, static_cast<uint32_t>(m_pkCancel->GetWidth()),
                                                   static_cast<uint32_t>(m_pkCancel->GetHeight()), FindUiFont(0),
                                                   m_pkCancel, nullptr, 0))
        {
            pkLabel->SetAlign(kLcAlignCentre);
            pkLabel->SetText(GetTextByHash(kLcCancelLabelKey));
            pkLabel->SetEnabled(false);
        }
    m_pkCount = CreateTextControl(0, kLcCountTop, static_cast<uint32_t>(std::max(GetWidth(), 0)), GetUiFontHeight(0),
                                  FindUiFont(0), this, nullptr, 0);
    if (m_pkCount != nullptr)
    {
        m_pkCount->SetAlign(kLcAlignCentre);
        m_pkCount->SetEnabled(false);
    }
    m_ucDone = 0;
    return true;
}

void LeaveCountdownWin::Start(float fNow)
{
    m_fStart = fNow;
    // The remaining seconds are never negative, so -1 differs from any of them and the first
    // Update writes the text even after a restart.
    m_iShown = -1;
    m_ucDone = 0;
}

void LeaveCountdownWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (uiA != kLcCancelCommand)
        return;
    // Inside a holder the cancel goes through its running flag, which lets one cancel through per
    // opening. A box without a holder tells the owner directly and closes nothing.
    if (auto* pkHost = dynamic_cast<LeaveCountdownHost*>(GetParentWin()))
    {
        pkHost->CancelIfRunning();
        return;
    }
    LcSendCancel(GetListener());
}

void LeaveCountdownWin::Update(float fTime)
{
    // fTime must come from the same clock as the start time, which the holder takes from
    // GetWindowClock.
    const int32_t iRemaining = LeaveCountdownRemaining(m_fStart, fTime);
    // The text is formatted again only when the whole second changes, not on each frame.
    if (iRemaining != m_iShown && m_pkCount != nullptr)
        m_pkCount->SetText(FormatGameText(GetTextByHash(kLcCountKey), {int64_t{iRemaining}}).c_str());
    m_iShown = iRemaining;
    if (iRemaining > 0 || m_ucDone != 0)
        return;
    // Set before the action runs: Update keeps being called with 0 seconds left while the window
    // is open, and the exit must be handed over once. Start clears it for the next countdown.
    m_ucDone = 1;
    if (auto* pkHost = dynamic_cast<LeaveCountdownHost*>(GetParentWin()))
        pkHost->RunLeaveAction();
}

// ---- The holder --------------------------------------------------------------------------------

bool LeaveCountdownHost::Build(uint32_t uiWidth, uint32_t uiHeight, PgEventSink* pkOwner)
{
    if (!Create(0, 0, uiWidth, uiHeight, nullptr, nullptr, 0))
        return false;
    m_pkOwner = pkOwner;
    // Made before the box so that the box, added later, lies in front of it. A null dimming is
    // tolerated; a missing box fails the build.
    m_pkDim = MakeDimming(uiWidth, uiHeight);
    m_pkBox = CreateGameWindow<LeaveCountdownWin>(pkOwner);
    if (m_pkBox == nullptr)
        return false;
    m_pkBox->SetMovable(false);
    AddChildWin(m_pkBox);
    m_pkBox->SetVisible(true);
    SetEnabled(true);
    return true;
}

PgWinImage* LeaveCountdownHost::MakeDimming(uint32_t uiWidth, uint32_t uiHeight)
{
    NiRefPtr<NiSourceTexture> spDark = CreateColorTexture(0, 0, 0, kLcDimAlpha);
    PgWinImage* pkDim = CreateWindowOf<PgWinImage>([&](PgWinImage& kImage) {
        // Without the texture the creation counts as failed, and the holder works on without a
        // dimming.
        return spDark && kImage.CreateFromTexture(spDark.get(), 0, 0, uiWidth, uiHeight, this, nullptr, 0);
    });
    if (pkDim != nullptr)
        pkDim->SetEnabled(false);
    return pkDim;
}

void LeaveCountdownHost::CoverScreen()
{
    // The holder was made larger than the usual screens; a larger screen is covered all the same:
    // holder and dimming grow to it, the box stays in front.
    const UiWindowManager& kUi = UiWindowManager::Get();
    const uint32_t uiW = static_cast<uint32_t>(std::max(GetWidth(), 0));
    const uint32_t uiH = static_cast<uint32_t>(std::max(GetHeight(), 0));
    SetPosition(0, 0);
    if (kUi.GetScreenWidth() <= uiW && kUi.GetScreenHeight() <= uiH)
        return;
    // Each side grows by itself and never shrinks: a 2048 x 1536 holder on a 2560 x 1440 screen
    // becomes 2560 x 1536.
    const uint32_t uiNewW = std::max(uiW, kUi.GetScreenWidth());
    const uint32_t uiNewH = std::max(uiH, kUi.GetScreenHeight());
    SetWidth(uiNewW);
    SetHeight(uiNewH);
    // The quad is replaced by one of the new size, and m_pkDim must not keep pointing to the
    // destroyed one.
    if (m_pkDim != nullptr)
        UiWindowManager::Get().DestroyWindow(m_pkDim);
    m_pkDim = MakeDimming(uiNewW, uiNewH);
    if (m_pkBox != nullptr)
    {
        // The new dimming was added after the box and would cover it, so the box is taken out and
        // added again as the last child. The reference keeps the box alive while it has no parent.
        NiRefPtr<PgWin> spBox = RemoveChildWin(m_pkBox);
        AddChildWin(m_pkBox);
    }
}

// Serves as the opening hook, beyond the sound: each opening restarts the count at ten.
void LeaveCountdownHost::PlayOpenSound()
{
    PgWin::PlayOpenSound();
    CoverScreen();
    if (m_pkBox != nullptr)
    {
        const UiWindowManager& kUi = UiWindowManager::Get();
        // Uses the screen's size and not the holder's: on a 1024 x 768 screen, half of a 2048 wide
        // holder would already be the right edge.
        m_pkBox->PlaceAtFraction(kUi.GetScreenWidth(), kUi.GetScreenHeight(), kLcBoxFractionX, kLcBoxFractionY);
        m_pkBox->Start(GetWindowClock().fNow);
    }
    m_ucRunning = 1;
}

void LeaveCountdownHost::PlayCloseSound()
{
    PgWin::PlayCloseSound();
    // A cancel that arrives after the close finds the flag cleared and sends nothing.
    m_ucRunning = 0;
}

void LeaveCountdownHost::CancelIfRunning()
{
    if (m_ucRunning == 0)
        return;
    // Not running from here on: a second cancel before the close is carried out (the button and
    // an attack in one frame, a swing and its hit in one message batch) tells the server nothing
    // more.
    m_ucRunning = 0;
    LcSendCancel(m_pkOwner);
    // The close is posted, not carried out here, so the box can finish handling its own button
    // event first.
    PostUiEvent(this, UI_EVENT_CLOSE, 0, 0);
}

// Called by the box when its count reaches zero. It passes on the last mode given to
// SetExitCommand, 0 if none was set, and does nothing when the owner lacks the interface.
void LeaveCountdownHost::RunLeaveAction()
{
    if (auto* pkOwner = FindOwnerInterface<LeaveCountdownOwner>(m_pkOwner))
        pkOwner->LeaveAfterCountdown(static_cast<uint32_t>(m_iMode));
}

LeaveCountdownHost* CreateLeaveCountdownHost(uint32_t uiWidth, uint32_t uiHeight, PgEventSink* pkOwner)
{
    return CreateBuiltWindow<LeaveCountdownHost>(
        [&](LeaveCountdownHost& kHost) { return kHost.Build(uiWidth, uiHeight, pkOwner); });
}
