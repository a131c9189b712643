#pragma once
// Fixture of the HUD bar tests: the game window fixture with the bar scenes written by the sample
// writer, a listener that records its events, and the interruption probe and hit effect hook
// cleared after each test.
#include "client/windows/hud/GatherBarWin.h"
#include "client/windows/hud/TimedBarWin.h"
#include "client/windows/sample/SampleHudScenes.h"
#include "client/windows/tests/WindowTestSupport.h"

#include <vector>

namespace hudtest
{
class RecordingSink : public PgEventSink
{
public:
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override
    {
        m_kEvents.push_back({iKind, uiData, pkSender});
    }
    struct Event
    {
        int iKind;
        uintptr_t uiData;
        PgEventSink* pkSender;
    };
    std::vector<Event> m_kEvents;
};
}  // namespace hudtest

class HudBarTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(windowtest::CopySampleHudScenes(m_kDir));
    }
    void TearDown() override
    {
        SetTimedBarInterruptProbe(nullptr);
        SetGatherHitEffectHook(nullptr);
        WindowTest::TearDown();
    }
    // Rewrites one bar scene without the named node.
    void WriteBarSceneWithout(const char* pcFile, const char* pcMissing)
    {
        UiSceneWriter kCut;
        AddBarSceneNodes(kCut);
        ASSERT_TRUE(kCut.Remove(pcMissing)) << pcMissing;
        ASSERT_TRUE(kCut.Save(windowtest::MenuFolder() + "Game/" + pcFile));
    }
    void Frame(PgWin* pkWin, float fNow, float fStep)
    {
        SetTestWindowClock(fNow, fStep);
        pkWin->Update(fNow);
    }
};
