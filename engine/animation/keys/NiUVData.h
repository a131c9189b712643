#pragma once
// NiUVData: the float key channels of a texture-coordinate animation (U offset, V offset,
// U tiling, V tiling) and the values last applied to the coordinates (offsets 0, tilings 1 at
// first). The last applied values live here, shared by the controllers over the data, so the
// coordinates always move from the state that was last applied.
// Record: four channel blocks in the order U offset, V offset, U tiling, V tiling (uint32 count;
// when not 0, uint32 kind and the keys).
#include "engine/animation/keys/KeyChannel.h"
#include "engine/core/object/NiObject.h"

class NiUVData : public NiObject
{
    NI_DECLARE_TYPE_RECORD(NiUVData, NiObject)

public:
    enum Channel : uint32_t
    {
        U_OFFSET = 0,
        V_OFFSET = 1,
        U_TILING = 2,
        V_TILING = 3,
        CHANNEL_COUNT = 4
    };

    NiUVData();
    ~NiUVData() override;
    static NiObject* CreateObject();

    const KeyChannel& GetChannel(Channel eChannel) const { return m_akChannels[eChannel]; }
    // Frees the channel's keys and installs the new ones (owned from here on).
    void ReplaceKeys(Channel eChannel, void* pvKeys, uint32_t uiCount, uint32_t eType);

    // The values last applied: U offset, V offset, U tiling, V tiling.
    float m_afApplied[CHANNEL_COUNT] = {0.0f, 0.0f, 1.0f, 1.0f};
    void ResetApplied();

    void LoadBinary(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;
    bool IsEqual(const NiObject* pkOther) const override;
    void GetDebugLines(DebugLineArray& kLines) const override;

private:
    KeyChannel m_akChannels[CHANNEL_COUNT];
};
