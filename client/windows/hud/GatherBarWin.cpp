/*
 * Runs a click-timing bar: Start picks a random target zone, Update moves the marker, and OnEvent
 * passes left presses to TestClick. The time since Start, divided into sweeps, drives both the
 * drawing and the hit test, so the two agree on where the marker is. m_iNextCountingSweep is
 * shared by Update and TestClick and limits the player to one counted click per sweep.
 * LoadFromScene must have succeeded before the other methods run, since they use its bar and pick
 * point unchecked.
 */
#include "client/windows/hud/GatherBarWin.h"

#include "client/ui/controls/GaugeBar.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowClock.h"
#include "client/world/effect/EffectManager.h"
#include "client/world/effect/OneShotNifAnim.h"
#include "engine/core/object/NiCloningContext.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace
{
// A copy of the effect manager's cached scene of the name (names kept); null without one.
NiRefPtr<NiNode> CopyOfCachedEffect(const char* pcName)
{
    NiNode* pkCached = EffectManager::Get().LoadEffectNif(pcName);
    if (pkCached == nullptr)
        return nullptr;
    // The name mode is a shared setting that Clone reads, so it is set before the copy is made.
    // The cast gives null when the copied root is not a node, and spCopy keeps the copy alive
    // until the returned pointer holds it.
    CloneSettings::SetNameMode(CloneSettings::COPY_EXACT);
    NiRefPtr<NiObject> spCopy(pkCached->Clone());
    return NiRefPtr<NiNode>(static_cast<NiNode*>(CastIfKindOf(&NiNode::ms_kTypeRecord, spCopy.get())));
}
}  // namespace

GatherBarWin::GatherBarWin() = default;
GatherBarWin::~GatherBarWin() = default;

GatherBarWin* CreateGatherBarWin(PgEventSink* pkOwner)
{
    GatherBarWin* pkWin = CreateGameWindow<GatherBarWin>(pkOwner);
    if (pkWin == nullptr)
        return nullptr;
    // Comes before OpenWindow so that the opening itself is already silent.
    pkWin->SetPlaySounds(false);
    UiWindowManager::Get().OpenWindow(pkWin);
    return pkWin;
}

bool GatherBarWin::LoadFromScene(PgEventSink* pkOwner)
{
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\ProductBar.nif", "", pkOwner, "Panel01"))
        return false;
    PgWinImage* pkPanel = kBuild.Image("Panel02", kGameWinTexture);
    if (pkPanel == nullptr)
        return false;
    pkPanel->SetEnabled(false);
    if (!BuildGauges(kBuild))
        return false;
    m_iBarWidth = m_pkBar->GetWidth();
    m_pkPickPoint = kBuild.Image("PickPoint", kGameWinTexture);
    if (m_pkPickPoint == nullptr)
        return false;
    m_pkPickPoint->SetEnabled(false);
    // The effect is optional: without its scene the bar still loads, and hits are still reported.
    if (NiRefPtr<NiNode> spEffect = CopyOfCachedEffect(kGatherHitEffectName))
        m_upHitEffect = std::make_unique<OneShotNifAnim>(spEffect.get());
    SetVisible(false);
    SetMovable(false);
    kBuild.Place(0.5f, 0.7f);
    return true;
}

void GatherBarWin::Start(int32_t iPeriodMs, int32_t iCount, int32_t iZoneWidth)
{
    m_fStartTime = GetWindowClock().fNow;
    // Here the duration is only compared with 0, as the sign that the bar is running. A period of
    // 1500 ms and a count of 10 give 15 s.
    m_fDurationSeconds = static_cast<float>(iPeriodMs) * static_cast<float>(iCount) * 0.001f;
    m_fPeriodSeconds = static_cast<float>(iPeriodMs) * 0.001f;
    m_fFade = 1.0f;
    ShowEmpty();
    // Clamping also keeps a negative width from turning into a huge unsigned one below.
    const int32_t iWidth = std::clamp(iZoneWidth, 0, m_iBarWidth);
    // A zone as wide as the bar leaves no room to move: it starts at the bar's left edge.
    const int32_t iRoom = m_iBarWidth - iWidth;
    // With a bar of 200 and a zone of 50 the room is 150 and the offset falls in 0 to 149. The
    // test for room also prevents a modulo by zero.
    const int32_t iOffset = iRoom > 0 ? std::rand() % iRoom : 0;
    m_iZoneStart = m_pkBar->GetX() + iOffset;
    m_iZoneEnd = m_iZoneStart + iWidth;
    m_pkPickPoint->SetPosition(m_iZoneStart, 0);
    m_pkPickPoint->SetVisibleWidth(static_cast<uint32_t>(iWidth));
    m_iNextCountingSweep = 0;
    m_pkPickPoint->SetVisible(true);
}

int64_t GatherBarWin::SweepAt(float fTime) const
{
    // Guards the division; with no period every time belongs to sweep 0.
    if (m_fPeriodSeconds <= 0.0f)
        return 0;
    // With a start at 10 s and a period of 2 s, time 15 gives floor(2.5), which is sweep 2.
    return static_cast<int64_t>(std::floor((fTime - m_fStartTime) / m_fPeriodSeconds));
}

float GatherBarWin::MarkerValueAt(float fTime) const
{
    const int64_t iSweep = SweepAt(fTime);
    const float fInSweep = (fTime - m_fStartTime) - static_cast<float>(iSweep) * m_fPeriodSeconds;
    return (iSweep % 2) == 0 ? fInSweep : 1.0f - fInSweep;
}

void GatherBarWin::Update(float fTime)
{
    // A dying character stops a running bar. A stopped bar fades out as usual: raising its fade
    // again each frame would hold it on screen for as long as the character lies dead.
    if (m_fDurationSeconds > 0.0f && IsTimedBarInterrupted(false))
    {
        m_fDurationSeconds = 0.0f;
        m_fFade = 1.0f;
    }
    // The hit effect runs its time and is taken away after it.
    if (m_upHitEffect)
        m_upHitEffect->Update(fTime);
    if (m_fDurationSeconds > 0.0f && m_fPeriodSeconds > 0.0f)
    {
        // Sweeps that pass without a click must not be saved up: if the counter stayed at 2 while
        // sweep 5 runs, several clicks would count in that one sweep. Taking the maximum also
        // keeps the 4 set by a click in sweep 3 from falling back.
        m_iNextCountingSweep = std::max(m_iNextCountingSweep, SweepAt(fTime));
        ShowFraction(MarkerValueAt(fTime));
        return;
    }
    m_pkPickPoint->SetVisible(false);
    StepFade(GetWindowClock().fStep);
}

void GatherBarWin::OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender)
{
    PgWinFrame::OnEvent(iKind, uiData, pkSender);
    // A press is ignored while the bar is stopped or when it carries no point.
    if (iKind != UI_RAW_LEFT_PRESSED_ANYWHERE || uiData == 0 || m_fDurationSeconds <= 0.0f)
        return;
    const int32_t* piPoint = reinterpret_cast<const int32_t*>(uiData);
    int32_t iX = piPoint[0];
    int32_t iY = piPoint[1];
    ScreenToLocal(iX, iY);
    TestClick(iX, iY);
}

void GatherBarWin::TestClick(int32_t iLocalX, int32_t iLocalY)
{
    const float fNow = GetWindowClock().fNow;
    // This sweep's click has been used already.
    if (SweepAt(fNow) < m_iNextCountingSweep)
        return;
    const int32_t iMarker =
        m_pkBar->GetX() + static_cast<int32_t>(static_cast<float>(m_iBarWidth) * MarkerValueAt(fNow));
    // A hit needs both the click and the marker inside the zone. The ranges are half-open: for a
    // zone from 40 to 90, x 40 hits and x 90 misses.
    const bool bHit = m_iZoneStart <= iLocalX && iLocalX < m_iZoneEnd && m_iZoneStart <= iMarker &&
                      iMarker < m_iZoneEnd && 0 <= iLocalY && iLocalY < GetHeight();
    if (bHit)
    {
        if (m_upHitEffect)
        {
            m_upHitEffect->GetScene()->SetTranslate(static_cast<float>(m_pkPickPoint->GetX() - 7),
                                                    static_cast<float>(m_pkPickPoint->GetY() + 4), -8.0f);
            m_upHitEffect->Play(this, fNow);
        }
        // To the listener, the owner (the gathering controller that made the bar) and the bar.
        SendEvent(kGatherHitEvent, reinterpret_cast<uintptr_t>(this), this);
    }
    // A miss uses up the sweep just as a hit does.
    ++m_iNextCountingSweep;
}
