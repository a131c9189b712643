// Key map input: the first byte picks the reader ("KeyMapping.mco" bytes or the lines of
// "DefaultInputRemapping.ini"), the rest is its content. A refused file leaves the record as it
// was; a read one carries the record's header. Lines taken never exceed the 116 entries. Binding
// the entries leaves no two entries with commands on one combination, and F1-F6 only on the fixed
// commands 28-33.
#include "client/app/options/KeyBindingList.h"
#include "client/app/options/KeyMapRecord.h"
#include "client/windows/keymap/KeyMapping.h"
#include "engine/core/object/NiRefPtr.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstring>
#include <span>

namespace
{
class FuzzKeyMapOwner : public KeyMapOwner
{
public:
    KeyBindingList* GetKeyBindings() override { return m_spBindings.get(); }
    void SetKeyTooltip(const KeyMapTooltipTarget&, const char* pcText) override { FUZZ_CHECK(pcText != nullptr); }
    void RefreshQuickSlotLabels() override {}
    NiRefPtr<KeyBindingList> m_spBindings{new KeyBindingList()};
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize < 1 || uiSize > 64 * 1024)
        return 0;
    const std::span<const uint8_t> kContent(pucData + 1, uiSize - 1);
    KeyMapEntries kEntries{};
    if (pucData[0] & 1)
    {
        KeyMapRecord kRecord;
        SetKeyMapCodes(kRecord, 7, kKeyModAlt, 65);
        uint8_t aucBefore[kKeyMapFileBytes];
        KeyMapRecordToBytes(kRecord, aucBefore);
        const bool bRead = ParseKeyMapFile(kContent, kRecord);
        uint8_t aucAfter[kKeyMapFileBytes];
        KeyMapRecordToBytes(kRecord, aucAfter);
        if (!bRead)
            FUZZ_CHECK(std::memcmp(aucBefore, aucAfter, sizeof(aucAfter)) == 0);
        else
            FUZZ_CHECK(std::memcmp(aucAfter, kContent.data(), 5) == 0);
        for (int i = 0; i < kKeyMapSlotCount; ++i)
        {
            kEntries[static_cast<size_t>(i)].ucModifier = GetKeyMapModifier(kRecord, i);
            kEntries[static_cast<size_t>(i)].ucKey = GetKeyMapKey(kRecord, i);
        }
    }
    else
    {
        const int iLines = ParseKeyMapIni(kContent, kEntries);
        FUZZ_CHECK(iLines >= 0 && iLines <= kKeyMapSlotCount);
    }
    FuzzKeyMapOwner kOwner;
    BindKeyMapEntries(kEntries, kOwner);
    for (int i = 0; i < kKeyMapSlotCount; ++i)
    {
        int32_t iCommand = 0;
        int32_t iKind = 0;
        const KeyMapEntry& kEntry = kEntries[static_cast<size_t>(i)];
        if (!GetKeyMapEntryCommand(i, iCommand, iKind) || (kEntry.ucKey == 0 && kEntry.ucModifier == 0))
            continue;
        for (int j = i + 1; j < kKeyMapSlotCount; ++j)
            FUZZ_CHECK(kEntries[static_cast<size_t>(j)].ucKey != kEntry.ucKey ||
                       kEntries[static_cast<size_t>(j)].ucModifier != kEntry.ucModifier);
    }
    for (const KeyBinding& kBinding : kOwner.m_spBindings->GetBindings())
        if (kBinding.bIsKeyboard && kBinding.uiModifierMask == 0 && kBinding.iKey >= 59 && kBinding.iKey <= 64)
            FUZZ_CHECK(kBinding.iCommand == kBinding.iKey - 31);
    return 0;
}
