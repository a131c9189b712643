#pragma once
// Fixture of the HUD bar tests: the game window fixture with the bar scenes written by the sample
// writer, a listener that records its events, and the interruption probe and hit effect hook
// cleared after each test.
#include "client/windows/hud/GatherBarWin.h"
#include "client/windows/hud/TimedBarWin.h"
#include "client/windows/sample/SampleHudScenes.h"
#include "client/windows/tests/WindowTestSupport.h"
#include "client/world/effect/EffectManager.h"
#include "client/world/effect/SampleEffects.h"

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
        // The sample effects (the gathering hit's among them) where the effect manager looks.
        ASSERT_TRUE(WriteSampleEffects(m_kDir.c_str()));
        EffectManager::Get().SetEffectFolder(os::WithTrailingSeparator(m_kDir + "ResEffect").c_str());
    }
    void TearDown() override
    {
        SetTimedBarInterruptProbe(nullptr);
        EffectManager::Get().SetEffectFolder(nullptr);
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
