#pragma once
// Shared body of the data objects that hold one key array of one content (float, position,
// rotation, colour, bool): the array, its count, kind and stride, owned and freed through the
// cell's DeleteKeys. Streamed as a uint32 count and, when above 0, the kind and the keys.
// Each concrete class adds its type record (base NiObject) and create function.
#include "engine/animation/keys/KeyChannel.h"
#include "engine/core/object/NiObject.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

template <uint32_t eContent>
class NiKeyArrayData : public NiObject
{
public:
    static constexpr uint32_t kContent = eContent;

    ~NiKeyArrayData() override { m_kKeys.Replace(eContent, nullptr, 0, 0); }

    // Frees the current keys, then takes ownership of the new array when keys, count and kind
    // are given (stride from KeySize); otherwise the object is left empty.
    void ReplaceKeys(void* pvKeys, uint32_t uiCount, uint32_t eType) { m_kKeys.Replace(eContent, pvKeys, uiCount, eType); }
    // The same storing rule without freeing the current keys (handed to another owner).
    void SetKeys(void* pvKeys, uint32_t uiCount, uint32_t eType) { m_kKeys.Set(eContent, pvKeys, uiCount, eType); }
    void* GetKeys(uint32_t& ruiCount, uint32_t& reType, uint8_t& rucStride) const
    {
        ruiCount = m_kKeys.uiNumKeys;
        reType = m_kKeys.eType;
        rucStride = m_kKeys.ucStride;
        return m_kKeys.pvKeys;
    }
    uint32_t GetNumKeys() const { return m_kKeys.uiNumKeys; }
    uint32_t GetKeyType() const { return m_kKeys.eType; }
    uint8_t GetKeyStride() const { return m_kKeys.ucStride; }
    void* GetKeyArray() const { return m_kKeys.pvKeys; }
    const KeyChannel& GetChannel() const { return m_kKeys; }

    // Keys at both ends of the range (none added when a single key sits at start).
    void EnsureKeysAt(float fStart, float fEnd) { m_kKeys.EnsureKeysAt(eContent, fStart, fEnd); }
    // A copy through an in-memory stream whose keys are those of [start, end] shifted by -start;
    // null when the copy fails. The caller takes the reference.
    NiRefPtr<NiObject> CopyRangeObject(float fStart, float fEnd)
    {
        NiRefPtr<NiObject> spCopy;
        CopyThroughStream(spCopy);
        NiKeyArrayData* pkCopy = static_cast<NiKeyArrayData*>(spCopy.get());
        if (pkCopy == nullptr || !IsExactKindOf(GetTypeRecord(), spCopy.get()))
            return nullptr;
        if (m_kKeys.HasKeys())
        {
            void* pvNew = nullptr;
            uint32_t uiNew = 0;
            CopyKeysInRange(eContent, m_kKeys.eType, m_kKeys.pvKeys, m_kKeys.uiNumKeys, fStart, fEnd, pvNew, uiNew);
            pkCopy->ReplaceKeys(pvNew, uiNew, m_kKeys.eType);
        }
        return spCopy;
    }

    void LoadBinary(NiObjectStream& kStream) override
    {
        NiObject::LoadBinary(kStream);
        m_kKeys.Load(kStream, eContent, KindStored(kStream), STEPKEY);
    }
    void SaveBinary(NiObjectStream& kStream) override
    {
        NiObject::SaveBinary(kStream);
        m_kKeys.Save(kStream, eContent);
    }
    bool IsEqual(const NiObject* pkOther) const override
    {
        if (!NiObject::IsEqual(pkOther))
            return false;
        return m_kKeys.Equals(static_cast<const NiKeyArrayData*>(pkOther)->m_kKeys, eContent);
    }
    void GetDebugLines(DebugLineArray& kLines) const override
    {
        NiObject::GetDebugLines(kLines);
        kLines.Add(ViewerStringHeader(GetTypeRecord()->GetName()));
        kLines.Add(ViewerStringUInt("m_uiNumKeys", m_kKeys.uiNumKeys));
    }

protected:
    NiKeyArrayData() = default;
    // Flag data of files before 10.1.0.104 store no kind: step keys are implied.
    static bool KindStored(const NiObjectStream& kStream)
    {
        return eContent != KEYCONTENT_BOOL || kStream.GetFileVersion() >= NiObjectStream::PackVersion(10, 1, 0, 104);
    }

    KeyChannel m_kKeys;
};
