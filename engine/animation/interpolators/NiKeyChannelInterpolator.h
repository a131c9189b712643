#pragma once
// Shared body of the one-channel key interpolators (float, point, rotation, colour, flag): a
// value (the constant pose value, or the last evaluated one), a counted reference to the key
// data (null for a constant interpolator) and the remembered key index of the search.
//
// Evaluation: a time equal to the cached time answers the cached value; otherwise, with keys,
// the value is the keys evaluated at the time. An invalid value answers false and leaves the
// cached time; a valid one is written out, the time cached, true.
// Record: the value, then the link of the data object (read at once; a link to an object of
// another class marks the file malformed).
#include "engine/animation/interpolators/NiKeyBasedInterpolator.h"
#include "engine/core/object/NiCloningContext.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

#include <cstring>
#include <memory>

// Value kind traits of a key content.
template <uint32_t eContent>
struct KeyValueTraits;

template <>
struct KeyValueTraits<KEYCONTENT_FLOAT>
{
    using Value = float;
    static constexpr float Invalid() { return kInvalidFloat; }
    static bool IsValid(float f) { return f != kInvalidFloat; }
    static bool Equal(float a, float b) { return a == b; }
    static float Eval(float fTime, const KeyChannel& k, uint32_t& ruiLast)
    {
        return InterpFloatKeys(fTime, k.pvKeys, k.eType, k.uiNumKeys, ruiLast, k.ucStride);
    }
    static void Load(NiObjectStream& s, float& f) { s.ReadFloat(f); }
    static void Save(NiObjectStream& s, float f) { s.WriteFloat(f); }
    static std::unique_ptr<char[]> Line(const char* pcLabel, float f) { return ViewerStringFloat(pcLabel, f); }
};

template <>
struct KeyValueTraits<KEYCONTENT_POS>
{
    using Value = NiPoint3;
    static constexpr NiPoint3 Invalid() { return kInvalidPoint3; }
    // Only an all-invalid point is invalid.
    static bool IsValid(const NiPoint3& p) { return !(p.x == kInvalidFloat && p.y == kInvalidFloat && p.z == kInvalidFloat); }
    static bool Equal(const NiPoint3& a, const NiPoint3& b) { return a.Equals(b); }
    static NiPoint3 Eval(float fTime, const KeyChannel& k, uint32_t& ruiLast)
    {
        NiPoint3 kValue;
        InterpPosKeys(fTime, k.pvKeys, k.eType, k.uiNumKeys, ruiLast, k.ucStride, kValue);
        return kValue;
    }
    static void Load(NiObjectStream& s, NiPoint3& p) { p.LoadBinary(s); }
    static void Save(NiObjectStream& s, const NiPoint3& p) { p.SaveBinary(s); }
    static std::unique_ptr<char[]> Line(const char* pcLabel, const NiPoint3& p) { return p.GetViewerString(pcLabel); }
};

template <>
struct KeyValueTraits<KEYCONTENT_ROT>
{
    using Value = NiQuaternion;
    static constexpr NiQuaternion Invalid() { return InvalidQuaternion; }
    static bool IsValid(const NiQuaternion& q) { return Float4Differs(q, InvalidQuaternion); }
    static bool Equal(const NiQuaternion& a, const NiQuaternion& b) { return !Float4Differs(a, b); }
    static NiQuaternion Eval(float fTime, const KeyChannel& k, uint32_t& ruiLast)
    {
        NiQuaternion kValue;
        InterpRotKeys(fTime, k.pvKeys, k.eType, k.uiNumKeys, ruiLast, k.ucStride, kValue);
        return kValue;
    }
    static void Load(NiObjectStream& s, NiQuaternion& q) { q.LoadBinary(s); }
    static void Save(NiObjectStream& s, NiQuaternion& q) { q.SaveBinaryFlushed(s); }
    static std::unique_ptr<char[]> Line(const char* pcLabel, const NiQuaternion& q) { return q.GetViewerString(pcLabel); }
};

template <>
struct KeyValueTraits<KEYCONTENT_COLOR>
{
    using Value = NiColorRGBA;
    static constexpr NiColorRGBA Invalid() { return kInvalidColor; }
    static bool IsValid(const NiColorRGBA& c) { return Float4Differs(c, kInvalidColor); }
    static bool Equal(const NiColorRGBA& a, const NiColorRGBA& b) { return !Float4Differs(a, b); }
    static NiColorRGBA Eval(float fTime, const KeyChannel& k, uint32_t& ruiLast)
    {
        NiColorRGBA kValue;
        InterpColorKeys(fTime, k.pvKeys, k.eType, k.uiNumKeys, ruiLast, k.ucStride, kValue);
        return kValue;
    }
    static void Load(NiObjectStream& s, NiColorRGBA& c) { c.LoadBinary(s); }
    static void Save(NiObjectStream& s, const NiColorRGBA& c) { c.SaveBinary(s); }
    static std::unique_ptr<char[]> Line(const char* pcLabel, const NiColorRGBA& c) { return c.GetViewerString(pcLabel); }
};

template <>
struct KeyValueTraits<KEYCONTENT_BOOL>
{
    using Value = uint8_t;
    static constexpr uint8_t Invalid() { return kInvalidBool; }
    static bool IsValid(uint8_t b) { return b != kInvalidBool; }
    static bool Equal(uint8_t a, uint8_t b) { return a == b; }
    static uint8_t Eval(float fTime, const KeyChannel& k, uint32_t& ruiLast)
    {
        return InterpBoolKeys(fTime, k.pvKeys, k.eType, k.uiNumKeys, ruiLast, k.ucStride) ? 1 : 0;
    }
    static void Load(NiObjectStream& s, uint8_t& b) { s.ReadUInt8(b); }
    static void Save(NiObjectStream& s, uint8_t b) { s.WriteUInt8(b); }
    static std::unique_ptr<char[]> Line(const char* pcLabel, uint8_t b) { return ViewerStringUChar(pcLabel, b); }
};

template <class TData>
class NiKeyChannelInterpolator : public NiKeyBasedInterpolator
{
public:
    static constexpr uint32_t kContent = TData::kContent;
    using Traits = KeyValueTraits<kContent>;
    using Value = typename Traits::Value;

    // Releases the data and makes the value constant.
    void SetPoseValue(const Value& kValue)
    {
        m_spData = nullptr;
        m_kValue = kValue;
    }
    const Value& GetValue() const { return m_kValue; }
    TData* GetData() const { return m_spData.get(); }
    void SetData(TData* pkData)
    {
        m_spData = pkData;
        m_uiLastIdx = 0;
    }
    uint32_t GetLastIndex() const { return m_uiLastIdx; }

    uint16_t GetChannelCount() const override { return 1; }
    uint32_t GetKeyCount(uint16_t usChannel) const override
    {
        return usChannel == 0 && m_spData ? m_spData->GetNumKeys() : 0;
    }
    uint32_t GetKeyType(uint16_t usChannel) const override { return usChannel == 0 && m_spData ? m_spData->GetKeyType() : 0; }
    uint32_t GetKeyContent(uint16_t) const override { return kContent; }
    void* GetKeys(uint16_t usChannel) const override { return usChannel == 0 && m_spData ? m_spData->GetKeyArray() : nullptr; }
    uint8_t GetKeyStride(uint16_t usChannel) const override
    {
        return usChannel == 0 && m_spData ? m_spData->GetKeyStride() : 0;
    }
    bool IsChannelPosed(uint16_t) const override { return !m_spData && Traits::IsValid(m_kValue); }

    void GetKeyTimeRange(float& rfBegin, float& rfEnd) const override
    {
        if (!m_spData || !m_spData->GetChannel().GetTimeRange(kContent, rfBegin, rfEnd))
            rfBegin = rfEnd = 0.0f;
    }

    // 0 keys: the data is released and the value invalid; one key (not an Euler rotation) or
    // LINKEY / STEPKEY keys all equal to the first: the data is released and the value is the
    // first key's. Other curves are kept.
    void CollapseKeys() override
    {
        if (!m_spData)
            return;
        const KeyChannel& k = m_spData->GetChannel();
        if (!k.HasKeys())
        {
            m_spData = nullptr;
            m_kValue = Traits::Invalid();
            return;
        }
        if (kContent == KEYCONTENT_ROT && k.eType == EULERKEY)
            return;
        bool bConstant = k.uiNumKeys == 1;
        if (!bConstant && (k.eType == LINKEY || k.eType == STEPKEY))
        {
            bConstant = true;
            for (uint32_t i = 1; i < k.uiNumKeys && bConstant; ++i)
                bConstant = Traits::Equal(KeyValue(k, i), KeyValue(k, 0));
        }
        if (!bConstant)
            return;
        m_kValue = KeyValue(k, 0);
        m_spData = nullptr;
    }

    void EnsureKeysAt(float fStart, float fEnd) override
    {
        if (m_spData)
            m_spData->EnsureKeysAt(fStart, fEnd);
    }

    NiRefPtr<NiInterpolator> CopyForRange(float fStart, float fEnd) override
    {
        NiRefPtr<NiInterpolator> spCopy = NiInterpolator::CopyForRange(fStart, fEnd);
        auto* pkCopy = static_cast<NiKeyChannelInterpolator*>(spCopy.get());
        if (pkCopy != nullptr && m_spData)
        {
            pkCopy->m_spData = m_spData->CopyForRange(fStart, fEnd);
            pkCopy->m_uiLastIdx = 0;
        }
        return spCopy;
    }

    void LoadBinary(NiObjectStream& kStream) override
    {
        NiKeyBasedInterpolator::LoadBinary(kStream);
        Traits::Load(kStream, m_kValue);
        NiObject* pkData = kStream.ReadObjectByLinkId();
        if (pkData != nullptr && !IsKindOf(&TData::ms_kTypeRecord, pkData))
        {
            kStream.SetMalformed("interpolator data link of another class");
            pkData = nullptr;
        }
        m_spData = static_cast<TData*>(pkData);
        m_uiLastIdx = 0;
    }
    bool RegisterForSave(NiObjectStream& kStream) override
    {
        if (!NiKeyBasedInterpolator::RegisterForSave(kStream))
            return false;
        if (m_spData)
            m_spData->RegisterForSave(kStream);
        return true;
    }
    void SaveBinary(NiObjectStream& kStream) override
    {
        NiKeyBasedInterpolator::SaveBinary(kStream);
        Traits::Save(kStream, m_kValue);
        kStream.SaveLinkId(m_spData.get());
    }
    bool IsEqual(const NiObject* pkOther) const override
    {
        if (!NiKeyBasedInterpolator::IsEqual(pkOther))
            return false;
        const auto* pkInterp = static_cast<const NiKeyChannelInterpolator*>(pkOther);
        if (!Traits::Equal(m_kValue, pkInterp->m_kValue))
            return false;
        if (!m_spData || !pkInterp->m_spData)
            return !m_spData && !pkInterp->m_spData;
        return m_spData->IsEqual(pkInterp->m_spData.get());
    }

protected:
    NiKeyChannelInterpolator() = default;
    NiKeyChannelInterpolator(TData* pkData) : m_spData(pkData) {}
    NiKeyChannelInterpolator(const Value& kValue) : m_kValue(kValue) {}

    static Value KeyValue(const KeyChannel& k, uint32_t uiIndex)
    {
        Value kValue;
        std::memcpy(&kValue, static_cast<const unsigned char*>(k.KeyAtIndex(uiIndex)) + sizeof(float), sizeof(Value));
        return kValue;
    }

    // The shared evaluation (see the file comment).
    bool Evaluate(float fTime, Value& rkOut)
    {
        if (fTime == m_fCachedTime)
        {
            rkOut = m_kValue;
            return Traits::IsValid(m_kValue);
        }
        if (m_spData && m_spData->GetChannel().HasKeys())
            m_kValue = Traits::Eval(fTime, m_spData->GetChannel(), m_uiLastIdx);
        if (!Traits::IsValid(m_kValue))
            return false;
        rkOut = m_kValue;
        m_fCachedTime = fTime;
        return true;
    }

    // Hands a key array to the data: with keys, the data is made when there is none, takes the
    // array (the array it held before is freed unless it is the one given) and the search starts
    // again at the first key; with a count of 0 an existing data object is emptied.
    void StoreKeyArray(void* pvKeys, uint32_t uiCount, uint32_t eType)
    {
        if (uiCount > 0)
        {
            if (!m_spData)
                m_spData = new TData;
            m_spData->ReplaceKeys(pvKeys, uiCount, eType);
            m_uiLastIdx = 0;
        }
        else if (m_spData)
        {
            m_spData->ReplaceKeys(nullptr, 0, 0);
        }
        m_fCachedTime = kInvalidFloat;
    }

    void CopyInto(NiKeyChannelInterpolator* pkCopy, NiCloningContext& kContext)
    {
        NiInterpolator::CopyInto(pkCopy, kContext);
        pkCopy->m_kValue = m_kValue;
        pkCopy->m_spData = m_spData;
        pkCopy->m_uiLastIdx = m_uiLastIdx;
    }

    void AddValueLines(DebugLineArray& kLines, const char* pcValueLabel, const char* pcDataLabel) const
    {
        kLines.Add(Traits::Line(pcValueLabel, m_kValue));
        kLines.Add(ViewerStringPointer(pcDataLabel, m_spData.get()));
    }

    Value m_kValue = Traits::Invalid();
    NiRefPtr<TData> m_spData;
    uint32_t m_uiLastIdx = 0;
};
