/*
 * Turns an announced area record into two placed effects and a list entry, and undoes that again
 * by key. Add parses and checks the record before it asks the effect manager for anything, so a
 * refused record leaves no effect and no entry behind. The list holds effect ids, not pointers, so
 * Remove reaches the effects through the manager.
 */
#include "client/characters/ground/GroundSkillEffects.h"

#include "client/data/catalogue/CatalogueTables.h"
#include "client/world/map/WorldMap.h"
#include "client/world/effect/Effect.h"
#include "client/world/effect/EffectManager.h"
#include "platform/os/ByteReader.h"

#include <string>

namespace
{
std::string GroundEffectNameAt(const ByteReader& kRow, size_t uiOffset)
{
    // Reading from a copy leaves the caller's row reader where it was, so the two names can be
    // read in either order.
    ByteReader kReader = kRow;
    if (!kReader.Seek(uiOffset))
        return {};
    return kReader.FieldText(GroundSkillEffects::kNameSize);
}
}  // namespace

GroundSkillEffects& GroundSkillEffects::Get()
{
    static GroundSkillEffects s_kEffects;
    return s_kEffects;
}

bool GroundSkillEffects::Add(std::span<const uint8_t> kEntry)
{
    ByteReader kReader(kEntry);
    GroundSkillRecord kRecord;
    kRecord.usKey = kReader.U16();
    kReader.Skip(2);
    kRecord.usViewId = kReader.U16();
    kRecord.uiX = kReader.U32();
    kRecord.uiY = kReader.U32();
    // The reads above cover only 14 bytes (2 + 2 skipped + 2 + 4 + 4), so the size test is what
    // refuses an entry of 14 or 15 bytes.
    if (kEntry.size() < GroundSkillRecord::kSize || kReader.Failed())
        return false;
    const ActiveSkillViewTable* pkTable = ActiveSkillViewTable::GetInstance();
    if (pkTable == nullptr || pkTable->GetById(kRecord.usViewId) == nullptr)
        return false;
    const ByteReader kRow = pkTable->GetReaderById(kRecord.usViewId);

    const float fX = static_cast<float>(kRecord.uiX);
    const float fY = static_cast<float>(kRecord.uiY);
    NiPoint3 kGround(fX, fY, 0.0f);
    // Where the pick finds no ground the effects are placed at height 0.
    if (!WorldMap::Get().PickDown(fX, fY, kGround, nullptr))
        kGround = NiPoint3(fX, fY, 0.0f);
    // A zero direction keeps the effects' own orientation.
    const NiPoint3 kNoTurn(0.0f, 0.0f, 0.0f);
    EffectManager& rkEffects = EffectManager::Get();
    Effect* pkFirst = rkEffects.CreateEffect(GroundEffectNameAt(kRow, kFirstNameOffset).c_str(), kGround, kNoTurn);
    Effect* pkSecond = rkEffects.CreateEffect(GroundEffectNameAt(kRow, kSecondNameOffset).c_str(), kGround, kNoTurn);
    // Only the first effect is started here, after the link to the second has been set.
    if (pkFirst != nullptr)
    {
        kRecord.uiFirst = pkFirst->GetId();
        if (pkSecond != nullptr)
        {
            pkSecond->isFollowUp = true;
            pkFirst->followUp = pkSecond->GetId();
        }
        rkEffects.AddAndStart(pkFirst);
    }
    if (pkSecond != nullptr)
        kRecord.uiSecond = pkSecond->GetId();
    m_kRecords.push_back(kRecord);
    return true;
}

bool GroundSkillEffects::Remove(uint16_t usKey)
{
    for (auto kIt = m_kRecords.begin(); kIt != m_kRecords.end(); ++kIt)
    {
        if (kIt->usKey != usKey)
            continue;
        EffectManager& rkEffects = EffectManager::Get();
        if (kIt->uiFirst != 0)
            rkEffects.RemoveEffect(kIt->uiFirst);
        if (kIt->uiSecond != 0)
            rkEffects.RemoveEffect(kIt->uiSecond);
        // The third effect is looked up first because its id may no longer belong to a live
        // effect.
        if (kIt->uiThird != 0)
            if (Effect* pkThird = rkEffects.Find(kIt->uiThird))
                rkEffects.AddAndStart(pkThird);
        // The erase invalidates kIt, so the loop has to be left at once.
        m_kRecords.erase(kIt);
        return true;
    }
    return false;
}
