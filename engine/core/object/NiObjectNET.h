#pragma once
// NiObjectNET: the base of every engine object that has a name, carries named extra data and
// can be animated (scene objects, properties, textures and others).
//
// It keeps the name, an array of extra data sorted by name (unsigned byte order, no two equal
// names, every entry named) and the head of a chain of time controllers, each of which links the
// next. The array and the chain hold counted references; a controller's target is a plain back
// link to this object. Main thread only.
#include "engine/core/object/NiObject.h"

#include <cstdint>
#include <memory>

class NiExtraData;
class NiTimeController;

class NiObjectNET : public NiObject
{
    NI_DECLARE_TYPE_RECORD(NiObjectNET, NiObject)

public:
    // No name, no controller, no extra data.
    NiObjectNET();
    // Frees the name, releases every extra data and the controller chain. Controllers of the
    // chain that outlive this object (held elsewhere) lose their target.
    ~NiObjectNET() override;
    NiObjectNET(const NiObjectNET&) = delete;
    NiObjectNET& operator=(const NiObjectNET&) = delete;

    // ---- Name -----------------------------------------------------------------------------------

    // Frees the old name and keeps a heap copy of the text (null for null).
    void SetName(const char* pcName);
    // The name, or null.
    const char* GetName() const { return m_spName.get(); }

    // ---- Extra data -----------------------------------------------------------------------------

    // False for null. An unnamed extra data is first named after its class: the part of the
    // class name before "ExtraData" (nothing when that is at the start or missing) and "ED" with
    // the current count in three digits, the suffix cut to 5 characters (NiStringED002). Then
    // InsertExtraData.
    bool AddExtraData(NiExtraData* pkExtra);
    // False when either is null or the name is empty, and when the extra data already has a
    // different name; an unnamed one gets a copy of the name. Then InsertExtraData.
    bool AddExtraDataWithName(const char* pcName, NiExtraData* pkExtra);
    // Takes a reference and inserts the extra data at its place in name order. When an entry of
    // the same name exists, the new one is dropped again (its reference released, which
    // destroys an object nobody else holds) and the answer is false. False for null or unnamed.
    bool InsertExtraData(NiExtraData* pkExtra);
    // The extra data of the name (binary search), or null when absent or the name is null.
    NiExtraData* GetExtraData(const char* pcName) const;
    // Removes (releases) the extra data of the name; false when absent.
    bool RemoveExtraData(const char* pcName);
    // False when the index is not below the count; otherwise releases that entry and moves the
    // following ones down by one.
    bool RemoveExtraDataAt(uint32_t uiIndex);
    // Releases every entry, last to first, and frees the block; count and capacity become 0.
    void RemoveAllExtraData();
    // A block of uiCapacity entries replaces the old one, the entries copied. False for 0 and for
    // a capacity below the current count.
    bool SetExtraDataCapacity(uint32_t uiCapacity);
    uint32_t GetExtraDataSize() const { return m_uiExtraDataCount; }
    uint32_t GetExtraDataCapacity() const { return m_uiExtraDataCapacity; }
    // The entry at the index (name order), or null beyond the count.
    NiExtraData* GetExtraDataAt(uint32_t uiIndex) const;

    // ---- Controllers ----------------------------------------------------------------------------

    NiTimeController* GetControllerHead() const { return m_spControllers.get(); }
    // Replaces the head (references adjusted); the rest of the chain is not touched.
    void SetControllerHead(NiTimeController* pkController);
    // Nothing for null or a controller already in the chain; otherwise the controller's next
    // link becomes the current head and the controller becomes the head.
    void PrependController(NiTimeController* pkController);
    // Unlinks the controller from the chain (head or later) and clears its next link; nothing
    // when it or the head is null, or when it is not in the chain.
    void RemoveController(NiTimeController* pkController);
    // Releases the head (and so the chain nobody else holds) and clears it.
    void RemoveAllControllers();
    // The first controller in chain order that is of the record's class or derives from it.
    NiTimeController* GetControllerOfType(const NiTypeRecord* pkRecord) const;
    // Whether the controller is in this object's chain.
    bool HasController(const NiTimeController* pkController) const;
    // The number of controllers in the chain starting at the controller (0 for null).
    static uint32_t CountControllers(const NiTimeController* pkController);

    // ---- NiObject operations ------------------------------------------------------------------

    // The name; from 5.0.0.11 the extra-data link list, before that the link of the first extra
    // data of an old-style chain; the controller head's link.
    void LoadBinary(NiObjectStream& kStream) override;
    // Adds the linked extra data (links to other classes mark the file malformed) and sets the
    // controller head.
    void ResolveLinks(NiObjectStream& kStream) override;
    // Files before 5.0.0.11: walks the old-style extra-data chain into the array. Every version:
    // drops NiVertWeightsExtraData entries.
    void PostResolveLinks(NiObjectStream& kStream) override;
    // NiObject's registration; when new, each streamable extra data, then the controller head.
    bool RegisterForSave(NiObjectStream& kStream) override;
    // The name, the count and links of the streamable extra data, the link of the first
    // streamable controller (-1 for none).
    void SaveBinary(NiObjectStream& kStream) override;
    // Same class, equal names, pairwise equal extra data and pairwise equal controller chains.
    bool IsEqual(const NiObject* pkOther) const override;
    // NiObject's lines, the "NiObjectNET" header, "m_pcName", then the lines of each extra data
    // and each controller.
    void GetDebugLines(DebugLineArray& kLines) const override;
    // NiObject's part, then each extra data's and the controller head's (which passes it on).
    void FixupClone(NiCloningContext& kContext) override;

    // The NiObjectNET operation of the same role, for subclasses that call this part directly.
    void ResolveLinksOnly(NiObjectStream& kStream) { NiObjectNET::ResolveLinks(kStream); }
    bool RegisterForSaveOnly(NiObjectStream& kStream) { return NiObjectNET::RegisterForSave(kStream); }
    void SaveBinaryOnly(NiObjectStream& kStream) { NiObjectNET::SaveBinary(kStream); }
    bool IsEqualOnly(const NiObject* pkOther) const { return NiObjectNET::IsEqual(pkOther); }

protected:
    // The clone step every subclass runs first: records the copy; names it by the context's
    // name mode (1 the name, 2 the name and the append character, 0 none); gives it a copy of
    // each cloneable extra data; and a copy of the controller chain.
    void CopyInto(NiObjectNET* pkCopy, NiCloningContext& kContext);

private:
    // The index of the name, or -1 (binary search over the sorted names).
    int32_t FindExtraDataIndex(const char* pcName) const;

    std::unique_ptr<char[]> m_spName;
    NiRefPtr<NiTimeController> m_spControllers;
    std::unique_ptr<NiRefPtr<NiExtraData>[]> m_spExtraData;
    uint32_t m_uiExtraDataCount = 0;
    uint32_t m_uiExtraDataCapacity = 0;
    // Files before 5.0.0.11: the first extra data of the old-style chain, from ResolveLinks
    // until PostResolveLinks (held by the stream meanwhile).
    NiExtraData* m_pkOldExtraChain = nullptr;
};
