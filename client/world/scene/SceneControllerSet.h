#pragma once
// Gathers every time controller of a scene subtree (the objects' own, their properties' and the
// dynamic effects of nodes), freezes them until Start, and reports the earliest begin and latest
// end key time, so that a caller can start a loaded scene's animation at one moment and learn
// how long it runs. Takes no references: the scene must outlive the set's use. Main thread only.
#include <cstdint>
#include <vector>

class NiObjectNET;
class NiTimeController;

class SceneControllerSet
{
public:
    SceneControllerSet() = default;
    virtual ~SceneControllerSet() = default;

    // Forgets the previous list; begin time = the largest float, end time = 0; collects depth
    // first from the root (null: nothing). Each controller is switched to start-relative time
    // (flag bit 0 set) and made inactive (bit 3 cleared).
    void Collect(NiObjectNET* pkRoot);
    // Starts every collected controller at the time, in collection order.
    void Start(float fTime);

    NiObjectNET* GetRoot() const { return m_pkRoot; }
    const std::vector<NiTimeController*>& GetControllers() const { return m_kControllers; }

    float beginTime = 0.0f;
    float endTime = 0.0f;

private:
    void CollectFrom(NiObjectNET* pkObject);
    void CollectOwn(NiObjectNET* pkObject);

    NiObjectNET* m_pkRoot = nullptr;
    std::vector<NiTimeController*> m_kControllers;
};
