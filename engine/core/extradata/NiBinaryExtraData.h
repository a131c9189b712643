#pragma once
// NiBinaryExtraData: extra data holding a block of raw bytes.
#include "engine/core/extradata/NiExtraData.h"

#include <cstdint>
#include <memory>

class NiBinaryExtraData : public NiExtraData
{
    NI_DECLARE_TYPE_RECORD(NiBinaryExtraData, NiExtraData)

public:
    // No name, no bytes.
    NiBinaryExtraData();
    // No name; takes over the block of uiSize bytes (which the object frees).
    NiBinaryExtraData(uint32_t uiSize, std::unique_ptr<unsigned char[]> spData);
    ~NiBinaryExtraData() override;

    static NiObject* CreateObject();

    uint32_t GetSize() const { return m_uiSize; }
    const unsigned char* GetData() const { return m_spData.get(); }
    // Frees the old block and takes over the new one of uiSize bytes.
    void SetValue(uint32_t uiSize, std::unique_ptr<unsigned char[]> spData);

    NiObject* NewCopy(NiCloningContext& kContext) override;
    // After the NiExtraData part: uint32 size, then that many bytes.
    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    // Equal sizes and equal bytes (the name is not compared).
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

protected:
    // NiExtraData's clone step, then a copy of the bytes.
    void CopyInto(NiBinaryExtraData* pkCopy, NiCloningContext& kContext);

private:
    std::unique_ptr<unsigned char[]> m_spData;
    uint32_t m_uiSize = 0;
};
