/*
 * Runs named groups of timers, one group at a time, and builds the two groups of the bird
 * transformation. StartAction makes a list the running one and starts its timers together; Update
 * advances them and releases the list once none is active, which lets the next action start.
 */
#include "client/characters/TimedActionTable.h"

void TimedActionList::AddTimer(NamedCallbackTimer* pkTimer)
{
    m_kTimers.emplace_back(pkTimer);
}

bool TimedActionTable::AddAction(const char* pcName, TimedActionList* pkList)
{
    if (pcName == nullptr)
        return false;
    // A null list is stored too and takes the name; StartAction then refuses it.
    return m_kActions.emplace(pcName, NiRefPtr<TimedActionList>(pkList)).second;
}

bool TimedActionTable::StartAction(const char* pcName)
{
    if (m_spRunning || pcName == nullptr)
        return false;
    auto it = m_kActions.find(pcName);
    if (it == m_kActions.end() || !it->second)
        return false;
    m_spRunning = it->second;
    for (const auto& spTimer : m_spRunning->GetTimers())
        spTimer->Start(true);
    return true;
}

void TimedActionTable::Update(float fTime)
{
    if (!m_spRunning)
        return;
    // This second reference keeps the list alive through the loop, even if a timer's callback
    // makes the table drop it.
    NiRefPtr<TimedActionList> spList = m_spRunning;
    bool bAnyRunning = false;
    for (const auto& spTimer : spList->GetTimers())
    {
        // The update comes before the activity test, so a timer that ends in this call no longer
        // counts as running.
        spTimer->Update(fTime);
        bAnyRunning = bAnyRunning || spTimer->IsActive();
    }
    if (!bAnyRunning)
        m_spRunning = nullptr;
}

namespace
{
NiRefPtr<NamedCallbackTimer> MakeTimer(const char* pcName, float fSeconds, NamedCallbackTimer::Callback kCallback)
{
    NiRefPtr<NamedCallbackTimer> spTimer(new NamedCallbackTimer());
    spTimer->SetName(pcName);
    spTimer->SetInterval(fSeconds);
    spTimer->SetCallback(std::move(kCallback));
    return spTimer;
}
} // namespace

NiRefPtr<TimedActionTable> BuildMetamorphosisActions(MetamorphosisTarget* pkCharacter)
{
    NiRefPtr<TimedActionTable> spTable(new TimedActionTable());
    auto Play = [pkCharacter](const char* pcName) {
        if (pkCharacter != nullptr)
            pkCharacter->PlaySequenceByName(pcName);
    };
    // Restore ignores the timer's name, so "dummy" is not looked up as a sequence.
    auto Restore = [pkCharacter](const char*) {
        if (pkCharacter != nullptr)
            pkCharacter->ApplyPendingClass();
    };
    NiRefPtr<TimedActionList> spIn(new TimedActionList());
    spIn->AddTimer(MakeTimer("Metamorphosis", 0.0f, Play).get());
    // Both timers start together, so the 2 seconds count from the start of the action.
    spIn->AddTimer(MakeTimer("bird_idle", 2.0f, Play).get());
    spTable->AddAction("Metamorphosis", spIn.get());
    NiRefPtr<TimedActionList> spOut(new TimedActionList());
    spOut->AddTimer(MakeTimer("UnMetamorphosis", 0.0f, Play).get());
    spOut->AddTimer(MakeTimer("dummy", 2.0f, Restore).get());
    spTable->AddAction("UnMetamorphosis", spOut.get());
    return spTable;
}
