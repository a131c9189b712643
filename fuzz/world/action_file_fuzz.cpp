// Action files ("<name>.dat": a count and 352-byte records) through the table parser, then every
// record's lookups and the text keys of a bound record. The input's first byte is the text key
// length (0-7) and the text key; the rest is the file. Properties beyond "no crash": a file is
// taken exactly when its size is 4 + count x 352; every text of a taken record is terminated
// inside its 33-byte field; a taken table written out reads back to the same fields; a text key
// plays at most one event, only when it has exactly four characters, and only an effect below 3
// or a sound below 2 of the bound record.
#include "client/characters/action/ActionMgr.h"
#include "client/characters/action/ActionTable.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace
{
bool Terminated(const char* pcField)
{
    return std::memchr(pcField, 0, ActionRecord::kNameField) != nullptr;
}

bool SameFields(const ActionRecord& a, const ActionRecord& b)
{
    bool bSame = a.usTextKeyCheck == b.usTextKeyCheck && std::strcmp(a.acSequence, b.acSequence) == 0 &&
                 std::strcmp(a.acAction, b.acAction) == 0 && a.iWeaponMask == b.iWeaponMask &&
                 a.iSequenceId == b.iSequenceId && a.uiRandomSound == b.uiRandomSound;
    for (uint32_t i = 0; i < ActionRecord::kEffectCount; ++i)
        bSame = bSame && std::strcmp(a.aacEffects[i], b.aacEffects[i]) == 0 && a.aiEffectAttach[i] == b.aiEffectAttach[i] &&
                a.aiEffectTimeMs[i] == b.aiEffectTimeMs[i] && a.aiEffectValue[i] == b.aiEffectValue[i];
    for (uint32_t i = 0; i < ActionRecord::kSoundCount; ++i)
        bSame = bSame && std::strcmp(a.aacSounds[i], b.aacSounds[i]) == 0 && a.aiSoundAttach[i] == b.aiSoundAttach[i] &&
                a.auiSoundTimeMs[i] == b.auiSoundTimeMs[i];
    return bSame;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize == 0)
        return 0;
    const size_t uiKeyLength = std::min<size_t>(pucData[0] & 7, uiSize - 1);
    const std::string kKey(reinterpret_cast<const char*>(pucData + 1), uiKeyLength);
    const std::span<const uint8_t> kFile(pucData + 1 + uiKeyLength, uiSize - 1 - uiKeyLength);
    std::unique_ptr<ActionTable> spTable = ActionTable::Parse(kFile, "fuzz");
    const bool bWhole = kFile.size() >= 4 &&
                        kFile.size() - 4 == uint64_t(uint32_t(kFile[0] | kFile[1] << 8 | kFile[2] << 16 | uint32_t(kFile[3]) << 24)) * ActionRecord::kSize;
    FUZZ_CHECK((spTable != nullptr) == bWhole);
    if (!spTable)
        return 0;
    std::vector<ActionRecord> kRecords;
    for (size_t i = 0; i < spTable->GetCount(); ++i)
    {
        const ActionRecord& kRecord = spTable->GetRecord(i);
        FUZZ_CHECK(Terminated(kRecord.acSequence) && Terminated(kRecord.acAction));
        for (const auto& acName : kRecord.aacEffects)
            FUZZ_CHECK(Terminated(acName));
        for (const auto& acName : kRecord.aacSounds)
            FUZZ_CHECK(Terminated(acName));
        FUZZ_CHECK(spTable->FindById(kRecord.iSequenceId) != nullptr);
        FUZZ_CHECK(spTable->FindBySequenceName(kRecord.acSequence) != nullptr);
        FUZZ_CHECK(spTable->FindAction(kRecord.acAction, nullptr, false) != nullptr);
        kRecords.push_back(kRecord);
    }
    std::unique_ptr<ActionTable> spAgain = ActionTable::Parse(ActionTable::Write(kRecords), "fuzz");
    FUZZ_CHECK(spAgain && spAgain->GetCount() == spTable->GetCount());
    for (size_t i = 0; i < spTable->GetCount(); ++i)
        FUZZ_CHECK(SameFields(spTable->GetRecord(i), spAgain->GetRecord(i)));
    if (spTable->GetCount() == 0)
        return 0;
    // The text key against the first record, bound and current; the events are counted.
    uint32_t uiEvents = 0;
    bool bInRange = true;
    ActionEventHooks& kHooks = GetActionEventHooks();
    kHooks.kPlayEffect = [&](const ActionRecord&, uint32_t uiIndex, Char&, Char*, bool) {
        ++uiEvents;
        bInRange = bInRange && uiIndex < ActionRecord::kEffectCount;
    };
    kHooks.kPlaySound = [&](const ActionRecord&, uint32_t uiIndex, Char&, Char*) {
        ++uiEvents;
        bInRange = bInRange && uiIndex < ActionRecord::kSoundCount;
    };
    ActionMgr kMgr;
    kMgr.SetAction(&spTable->GetRecord(0));
    kMgr.BindTextKeys(&spTable->GetRecord(0));
    const bool bPlayed = kMgr.OnTextKey(kKey.c_str());
    FUZZ_CHECK(bInRange && uiEvents == 0);  // no owner: the events are marked, nothing plays
    FUZZ_CHECK(!bPlayed || (std::strlen(kKey.c_str()) == 4 && kKey[0] == '!'));
    kHooks = ActionEventHooks();
    return 0;
}
