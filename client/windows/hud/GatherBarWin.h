#pragma once
// GatherBarWin: the gathering mini-game on the production bar's scene. A marker sweeps along the
// bar once per sweep period, forth on even sweeps and back on odd ones; the player clicks while it
// passes the target zone ("PickPoint", placed at random along the bar). A hit plays the hit effect
// ("MineSuc") once under the bar at the zone's mark and sends sink event 30 (data: this bar) to the listener, the owner and the bar. One click
// counts per sweep. Cancel (TimedBarWin) stops it. Main thread only.
#include "client/windows/hud/TimedBarWin.h"

#include <cstdint>
#include <memory>

class OneShotNifAnim;
class PgWinImage;

// The hit effect, from the effect manager's cache.
constexpr const char* kGatherHitEffectName = "MineSuc";

// Sink event of a hit.
constexpr int kGatherHitEvent = 30;

class GatherBarWin final : public TimedBarWin
{
public:
    GatherBarWin();
    ~GatherBarWin() override;

    // Also takes a copy of the hit effect's scene when the effect manager has it.
    bool LoadFromScene(PgEventSink* pkOwner);

    // Starts the sweeps: period and count in milliseconds and sweeps; the zone's width is at most
    // the bar's and its start random along the rest of the bar.
    void Start(int32_t iPeriodMs, int32_t iCount, int32_t iZoneWidth);
    void Update(float fTime) override;
    // Sink event 8 (a left press anywhere; data points at the screen x and y) tests a hit.
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;

    // The sweep number and the marker's value (0..1) at the time.
    int64_t SweepAt(float fTime) const;
    float MarkerValueAt(float fTime) const;

    int32_t GetBarWidth() const { return m_iBarWidth; }
    int32_t GetZoneStart() const { return m_iZoneStart; }
    int32_t GetZoneEnd() const { return m_iZoneEnd; }
    int64_t GetNextCountingSweep() const { return m_iNextCountingSweep; }
    PgWinImage* GetPickPoint() const { return m_pkPickPoint; }
    // The hit effect played once under the bar on a hit; null without the effect's scene.
    OneShotNifAnim* GetHitEffect() const { return m_upHitEffect.get(); }

private:
    // A click at the window-local point.
    void TestClick(int32_t iLocalX, int32_t iLocalY);

    float m_fPeriodSeconds = 0.0f;
    int32_t m_iBarWidth = 0;
    int32_t m_iZoneStart = 0;
    int32_t m_iZoneEnd = 0;
    int64_t m_iNextCountingSweep = 0;
    PgWinImage* m_pkPickPoint = nullptr;
    std::unique_ptr<OneShotNifAnim> m_upHitEffect;
};

// Made, with its open and close sounds off, and opened; null when its scene or a node is missing.
GatherBarWin* CreateGatherBarWin(PgEventSink* pkOwner);
