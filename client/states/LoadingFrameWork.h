#pragma once
// LoadingFrameWork: the loading screen between character selection and the game. It shows the
// screen of the character's map (LoadingScreen), posts itself message 9 on entry, and when that
// message has set the process-wide ready flag it switches to the in-game state, whose entry loads
// the world: the switch is asked for on the frame after the entry. While it runs it evaluates its
// own key bindings (none are bound) and holds the in-game timer windows' times at 0. Main thread
// only.
#include "client/app/framework/PgFrameWork.h"
#include "client/states/LoadingScreen.h"
#include "engine/core/object/NiRefPtr.h"

class KeyBindingList;

class LoadingFrameWork final : public PgFrameWork
{
    NI_DECLARE_TYPE_RECORD(LoadingFrameWork, PgFrameWork)
public:
    static constexpr uintptr_t kMsgReady = 9;
    // The map without a tip.
    static constexpr char kNoTipMap[] = "EldPri";

    LoadingFrameWork();
    ~LoadingFrameWork() override;

    bool OnEnter(const FrameWorkMessage* pkArgs) override;
    void Update(float fFrameTime) override;
    void Draw() override;
    void OnLeave() override;
    void OnFrameWorkMessage(uintptr_t uiId, uintptr_t uiA, uintptr_t uiB) override;

    // Set by message 9 and never cleared in a run (tests reset it).
    static bool IsReady() { return ms_bReady; }
    static void ResetReadyForTest() { ms_bReady = false; }
    // The number of switches to the in-game state asked for since entering.
    int GetSwitchRequests() const { return m_iSwitchRequests; }
    const LoadingScreen& GetScreen() const { return m_kScreen; }
    // The state's key bindings: made on entry (owned, no binding, this state as target), released
    // on leaving.
    KeyBindingList* GetKeyBindings() const { return m_spKeyBindings.get(); }

private:
    static bool ms_bReady;
    LoadingScreen m_kScreen;
    NiRefPtr<KeyBindingList> m_spKeyBindings;
    int m_iSwitchRequests = 0;
};
