#pragma once
// NiExtraData: a named value attached to an NiObjectNET. The base holds only the name; each
// subclass adds one value or one array of values. Extra data are created by class name when a
// scene file is read, written with the object that owns them, copied when the owner is cloned
// (unless IsCloneable says otherwise) and described in debug lines.
//
// Lifetime: reference-counted; the owner's extra-data array holds one reference per entry. The
// owner keeps its entries sorted by name, so an entry's name must not change while it is
// attached. Main thread only.
#include "engine/core/object/NiObject.h"

#include <memory>

class NiExtraData : public NiObject
{
    NI_DECLARE_TYPE_RECORD(NiExtraData, NiObject)

public:
    // No name.
    NiExtraData();
    // Frees the name.
    ~NiExtraData() override;
    NiExtraData(const NiExtraData&) = delete;
    NiExtraData& operator=(const NiExtraData&) = delete;

    // Create function for the loader registry: a new unnamed NiExtraData.
    static NiObject* CreateObject();

    // Frees the old name; null or an empty text leaves no name, otherwise a heap copy is kept.
    void SetName(const char* pcName);
    // The name, or null.
    const char* GetName() const { return m_spName.get(); }

    // Whether the extra data is written when its owner is saved (true here).
    virtual bool IsStreamable() const;
    // Whether the extra data is copied when its owner is cloned (true here).
    virtual bool IsCloneable() const;

    // From 5.0.0.11: the name as a counted text. Before: the link of the next extra data of an
    // old-style chain and a byte count; a plain NiExtraData with a count above 0 reads that many
    // bytes and is replaced in the stream's object table by an NiBinaryExtraData holding them
    // (this object may be destroyed by the replacement); subclasses ignore the count.
    void LoadBinary(NiObjectStream& kStream) override;
    // Before 5.0.0.11: resolves the old-style chain link (kept until the owner's
    // PostResolveLinks walks the chain). Otherwise nothing.
    void ResolveLinks(NiObjectStream& kStream) override;
    bool RegisterForSave(NiObjectStream& kStream) override;
    // The name as a counted text.
    void SaveBinary(NiObjectStream& kStream) override;
    // Same class and byte-wise equal names (both null counts as equal).
    bool IsEqual(const NiObject* pkOther) const override;
    // NiObject's lines, the "NiExtraData" header and "m_pcName".
    void GetDebugLines(DebugLineArray& kLines) const override;

    // The next extra data of an old-style chain read from a file before 5.0.0.11; valid from
    // this object's ResolveLinks until the owner's PostResolveLinks takes it (no reference).
    NiExtraData* GetOldChainNext() const { return m_pkOldChainNext; }
    void SetOldChainNext(NiExtraData* pkNext) { m_pkOldChainNext = pkNext; }

protected:
    // The clone step of every subclass: records the copy in the context and copies the name.
    void CopyInto(NiExtraData* pkCopy, NiCloningContext& kContext);

private:
    std::unique_ptr<char[]> m_spName;
    // Files before 5.0.0.11 only: the next extra data of the owner's old-style chain.
    NiExtraData* m_pkOldChainNext = nullptr;
};
