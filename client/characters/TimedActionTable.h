#pragma once
// Timed action tables: named lists of one-shot named timers. Starting an action starts all its
// timers; the owner's per-frame update advances them and drops the action once every timer has
// fired. At most one action runs at a time. A character builds the table of its bird
// transformation ("Metamorphosis" and "UnMetamorphosis") when it is made. Main thread only.
#include "client/app/helpers/CallbackTimer.h"
#include "engine/core/object/NiRefObject.h"
#include "engine/core/object/NiRefPtr.h"

#include <map>
#include <string>
#include <vector>

class TimedActionList : public NiRefObject
{
public:
    // Appends a counted reference.
    void AddTimer(NamedCallbackTimer* pkTimer);
    const std::vector<NiRefPtr<NamedCallbackTimer>>& GetTimers() const { return m_kTimers; }

private:
    std::vector<NiRefPtr<NamedCallbackTimer>> m_kTimers;
};

class TimedActionTable : public NiRefObject
{
public:
    // False when the name is present already (the first list stays).
    bool AddAction(const char* pcName, TimedActionList* pkList);
    // False while an action runs or when the name is absent; otherwise the action runs and every
    // timer of its list is started.
    bool StartAction(const char* pcName);
    // Advances every timer of the running action in list order; drops the action when none of
    // them is running any more.
    void Update(float fTime);
    bool IsRunning() const { return m_spRunning.get() != nullptr; }

private:
    std::map<std::string, NiRefPtr<TimedActionList>> m_kActions;
    NiRefPtr<TimedActionList> m_spRunning;
};

// What the transformation does to its character.
class MetamorphosisTarget
{
public:
    virtual ~MetamorphosisTarget() = default;
    // Plays the character's animation sequence of that name.
    virtual void PlaySequenceByName(const char* pcName) = 0;
    // Restores the character's own class model.
    virtual void ApplyPendingClass() = 0;
};

// "Metamorphosis": "Metamorphosis" at once, "bird_idle" after 2 s (each plays its sequence);
// "UnMetamorphosis": "UnMetamorphosis" at once (plays it), "dummy" after 2 s (restores the class
// model). The target must outlive the table.
NiRefPtr<TimedActionTable> BuildMetamorphosisActions(MetamorphosisTarget* pkCharacter);
