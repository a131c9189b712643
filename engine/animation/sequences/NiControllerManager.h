#pragma once
// NiControllerManager: the time controller on the root node of an animated model. It holds the
// model's controller sequences by name (slots of a counted array plus a name-to-slot map), binds
// them to the model's scene objects through its object palette, updates them every frame in slot
// order and starts cross-fades, blends and morphs between them.
//
// Lifetime: the root's controller chain holds the manager; the manager holds its sequences and
// its palette. A sequence belongs to at most one manager; the manager is its owner until it is
// removed or the manager goes, and then its bindings, accumulation root and owner are cleared,
// and the held sequences synchronised to it forget it, so no sequence keeps a pointer into a
// released model or to a released partner. A removed sequence leaves an empty slot;
// the used end shrinks only when the last slot is emptied. Main thread only.
//
// Record (after the NiTimeController record): the cumulative byte, the uint32 sequence count and
// one link per sequence, and for 10.1.0.104 and newer the palette link. Links that name objects
// of another class mark the file malformed.
#include "engine/core/containers/NiHashMap.h"
#include "engine/core/containers/NiRefPtrArray.h"
#include "engine/core/object/NiTimeController.h"

class NiAVObject;
class NiAVObjectPalette;
class NiControllerSequence;

class NiControllerManager : public NiTimeController
{
    NI_DECLARE_TYPE_RECORD(NiControllerManager, NiTimeController)

public:
    // The scene-file loader's form: no target, not cumulative, no sequences, no palette.
    NiControllerManager();
    // Joins the target's controller chain; a new default object palette over the target.
    NiControllerManager(NiAVObject* pkTarget, bool bCumulative);
    // Clears owner, bindings and accumulation root of every held sequence.
    ~NiControllerManager() override;
    static NiObject* CreateObject();

    // False when the sequence is null or already owned. Takes ownership, gives a sequence without
    // accumulation-root name the target's name, binds it to the target when asked (a failed
    // binding undoes the ownership), renames it when a name is given, stores it in the first
    // empty slot and maps its name to the slot (replacing an entry of the same name).
    bool AddSequence(NiControllerSequence* pkSequence, const char* pcName = nullptr, bool bStoreTargets = true);
    // Empties the sequence's slot and its name entry, releases its bindings and clears its
    // owner; answers it (null when this manager does not hold it).
    NiRefPtr<NiControllerSequence> RemoveSequence(NiControllerSequence* pkSequence);
    // RemoveSequence for every held sequence.
    void RemoveAllSequences();

    // Slots up to the used end (empty slots answer null).
    uint32_t GetSequenceSlotCount() const { return m_kSequences.GetSize(); }
    uint32_t GetSequenceCount() const { return m_kSequences.GetEffectiveSize(); }
    NiControllerSequence* GetSequenceAt(uint32_t uiIndex) const { return m_kSequences.GetAt(uiIndex); }
    NiControllerSequence* GetSequenceByName(const char* pcName) const;

    // When pkFrom is playing and pkTo is idle: pkFrom fades out over the duration as a
    // transition source and pkTo is activated easing in over it as a transition destination
    // (synchronised to pkTimeSync when given); the activation's result. False otherwise.
    bool CrossFade(NiControllerSequence* pkFrom, NiControllerSequence* pkTo, float fDuration, int8_t cPriority,
                   bool bStartOver, float fWeight, NiControllerSequence* pkTimeSync);
    // The source's StartBlend with the same values.
    bool BlendFromSequence(NiControllerSequence* pkSource, NiControllerSequence* pkDest, float fDuration,
                           const char* pcDestTextKey, int8_t cPriority, float fSourceWeight, float fDestWeight,
                           NiControllerSequence* pkTimeSync);
    // The source's StartBlend without destination key or time-sync sequence.
    bool StartTransition(NiControllerSequence* pkSource, NiControllerSequence* pkDest, float fDuration,
                         int8_t cPriority, float fSourceWeight, float fDestWeight);
    // The source's StartMorph with the same values.
    bool Morph(NiControllerSequence* pkSource, NiControllerSequence* pkDest, float fDuration, int8_t cPriority,
               float fSourceWeight, float fDestWeight);

    // Deactivate (ease-out, not as a transition) of every held sequence, in slot order.
    void DeactivateAll(float fEaseOutTime);

    bool GetCumulative() const { return m_bCumulative; }
    void SetCumulative(bool bCumulative) { m_bCumulative = bCumulative; }
    NiAVObjectPalette* GetObjectPalette() const { return m_spPalette.get(); }
    void SetObjectPalette(NiAVObjectPalette* pkPalette);

    // ---- NiTimeController -------------------------------------------------------------------------

    // Start and Stop do nothing: the sequences carry their own state.
    void Start(float fTime) override;
    void Stop() override;
    // When active, every held sequence's Update (time, with interpolators), in slot order.
    void Update(float fTime) override;
    // The target is fixed by the constructor or the scene file: nothing happens.
    void SetTarget(NiObjectNET* pkTarget) override;
    // The target must be a scene object.
    bool IsTargetKindValid() const override;

    // ---- NiObject ---------------------------------------------------------------------------------

    NiObject* NewCopy(NiCloningContext& kContext) override;
    void FixupClone(NiCloningContext& kContext) override;
    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    void PostResolveLinks(NiObjectStream& kStream) override;
    bool RegisterForSave(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

private:
    // Adopts an unowned sequence (owner, default accumulation-root name).
    void Adopt(NiControllerSequence* pkSequence);
    // Stores the sequence in a slot and maps its name.
    void Store(NiControllerSequence* pkSequence);
    // Lets a held sequence go: bindings, accumulation root and owner cleared; the held sequences
    // synchronised to it forget it as partner.
    void Release(NiControllerSequence* pkSequence);

    NiRefPtrArray<NiControllerSequence> m_kSequences{0, 1};
    NiStringHashMap<uint32_t> m_kNameMap{37, true};
    bool m_bCumulative = false;
    NiRefPtr<NiAVObjectPalette> m_spPalette;
    // Load state: the number of sequence links read.
    uint32_t m_uiLoadedLinks = 0;
};
