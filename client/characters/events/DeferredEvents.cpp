/*
 * Holds back the results of a kill and applies them later, one event object per result. The Queue
 * methods copy what the message carried into an event tied to a character handle and append it to
 * one list. ProcessAll looks each handle up again in CharMgr and either leaves the event in place
 * or unlinks it and runs its Apply. Apply then changes PlayerCharData or calls the shared hooks,
 * so the hooks must be set before events run for their effects to appear.
 */
#include "client/characters/events/DeferredEvents.h"

#include "client/characters/character/Char.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "platform/os/OsServices.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
constexpr uint32_t kSinkSystem = 24;
constexpr uint32_t kSinkNotice = 25;
constexpr uint32_t kLevelUpSound = 9;

// Assembles the value from its low byte up, so the source needs no alignment: bytes 2C 01 00 00
// give 300.
int32_t ReadI32(const uint8_t* puc)
{
    return static_cast<int32_t>(uint32_t(puc[0]) | uint32_t(puc[1]) << 8 | uint32_t(puc[2]) << 16 |
                                uint32_t(puc[3]) << 24);
}

void ShowText(uint32_t uiSink, const std::string& kText)
{
    const auto& kHook = DeferredEventQueue::GetHooks().kShowText;
    if (kHook)
        kHook(uiSink, kText);
}

// Takes null, because callers pass the result of a handle lookup straight in.
void AttachLevelUp(Char* pkChar)
{
    const auto& kHook = DeferredEventQueue::GetHooks().kAttachEffect;
    if (kHook && pkChar != nullptr)
        kHook(pkChar, "LevelUp");
}

class OwnLevelUpEvent final : public DeferredEvent
{
public:
    OwnLevelUpEvent(uint8_t ucLevel, uint16_t usHandle, std::span<const uint8_t> kStatus)
        : DeferredEvent(usHandle, kDeferredOwnLevelUp), m_ucLevel(ucLevel)
    {
        // A longer span also counts as whole, but only its first 228 bytes are copied; a shorter
        // one leaves the flag false and the array zeroed.
        m_bHasStatus = kStatus.size() >= DeferredEventQueue::kStatusBlockSize;
        if (m_bHasStatus)
            std::memcpy(m_aucStatus.data(), kStatus.data(), m_aucStatus.size());
    }
    void Apply() override
    {
        PlayerCharData& kData = PlayerCharData::Get();
        kData.SetLevel(m_ucLevel);
        AttachLevelUp(g_PKMAINCHAR);
        if (m_bHasStatus)
        {
            // The stats that changed, each with its difference, before the block is taken.
            const struct
            {
                // Byte offset of the stat inside the status block; iCurrent is the value held
                // before the block is applied.
                size_t uiOffset;
                int32_t iCurrent;
                uint32_t uiKey;
            } akStats[] = {{16, kData.GetStr(), DeferredEventQueue::kTextStr},
                           {24, kData.GetCon(), DeferredEventQueue::kTextCon},
                           {32, kData.GetDex(), DeferredEventQueue::kTextDex},
                           {40, kData.GetInt(), DeferredEventQueue::kTextInt},
                           {56, kData.GetMen(), DeferredEventQueue::kTextMen}};
            for (const auto& k : akStats)
            {
                const int32_t iNew = ReadI32(m_aucStatus.data() + k.uiOffset);
                // Unchanged stats print nothing. A stat going from 50 to 53 prints 3, and one
                // going from 53 to 50 prints -3; the subtraction is done in 64 bits so that it
                // cannot overflow.
                if (iNew != k.iCurrent)
                    ShowText(kSinkSystem, FormatTableText(GetTextByHash(k.uiKey),
                                                          {std::to_string(int64_t(iNew) - k.iCurrent)}));
            }
            // Must come after the loop, since the differences are taken against the old stats.
            kData.SetStats(m_aucStatus.data());
        }
        const auto& kSound = DeferredEventQueue::GetHooks().kPlayInterfaceSound;
        if (kSound)
            kSound(kLevelUpSound);
    }

private:
    uint8_t m_ucLevel;
    bool m_bHasStatus = false;
    std::array<uint8_t, DeferredEventQueue::kStatusBlockSize> m_aucStatus{};
};

class ItemDropEvent final : public DeferredEvent
{
public:
    // Bytes 12 and 13 are read here before the body runs, so the caller must already have checked
    // the length, as QueueItemDrop does. Bytes 34 12 give handle 0x1234.
    explicit ItemDropEvent(std::span<const uint8_t> kRecord)
        : DeferredEvent(uint16_t(kRecord[12] | kRecord[13] << 8), kDeferredItemDrop)
    {
        std::memcpy(m_aucRecord.data(), kRecord.data(), m_aucRecord.size());
    }
    void Apply() override
    {
        const DeferredEventHooks& kHooks = DeferredEventQueue::GetHooks();
        if (kHooks.kAddGroundItem)
            kHooks.kAddGroundItem(m_aucRecord);
        // The item is placed even when the dropper has gone, which is one of the ways this event
        // gets released; only the sound needs the character.
        if (Char* pkDropper = CharMgr::Get().FindByHandle(GetHandle()))
            if (kHooks.kPlayDropSound)
                kHooks.kPlayDropSound(m_aucRecord, pkDropper);
    }
    // Compares the low 16 bits of the record's key, low byte first.
    bool Matches(uint16_t usKey) const override { return uint16_t(m_aucRecord[0] | m_aucRecord[1] << 8) == usKey; }

private:
    std::array<uint8_t, DeferredEventQueue::kItemDropSize> m_aucRecord{};
};

class ExpGainEvent final : public DeferredEvent
{
public:
    ExpGainEvent(uint32_t uiAmount, uint16_t usHandle) : DeferredEvent(usHandle, kDeferredExpGain), m_uiAmount(uiAmount) {}
    void Apply() override
    {
        PlayerCharData::Get().AddExp(m_uiAmount);
        // A gain of 0 still goes through AddExp but prints no line.
        if (m_uiAmount != 0)
            ShowText(kSinkSystem,
                     FormatTableText(GetTextByHash(DeferredEventQueue::kTextExp), {std::to_string(m_uiAmount)}));
    }

private:
    uint32_t m_uiAmount;
};

// The base class holds the handle waited for; the character that gets the effect is kept apart and
// looked up only in Apply, so if it has left by then nothing is shown.
class OtherLevelUpEvent final : public DeferredEvent
{
public:
    OtherLevelUpEvent(uint16_t usLevelling, uint16_t usWaitFor)
        : DeferredEvent(usWaitFor, kDeferredOtherLevelUp), m_usLevelling(usLevelling)
    {
    }
    void Apply() override { AttachLevelUp(CharMgr::Get().FindByHandle(m_usLevelling)); }

private:
    uint16_t m_usLevelling;
};

// Keeps the name itself, as the character may no longer exist when the notice is shown.
class NameNoticeEvent final : public DeferredEvent
{
public:
    NameNoticeEvent(uint16_t usHandle, const char* pcName) : DeferredEvent(usHandle, kDeferredNameNotice), m_kName(pcName) {}
    void Apply() override
    {
        ShowText(kSinkNotice, FormatTableText(GetTextByHash(DeferredEventQueue::kTextNameNotice), {m_kName}));
    }

private:
    std::string m_kName;
};
}  // namespace

DeferredEventQueue& DeferredEventQueue::Get()
{
    static DeferredEventQueue s_kQueue;
    return s_kQueue;
}

DeferredEventHooks& DeferredEventQueue::GetHooks()
{
    static DeferredEventHooks s_kHooks;
    return s_kHooks;
}

void DeferredEventQueue::QueueOwnLevelUp(uint8_t ucLevel, uint16_t usHandle, std::span<const uint8_t> kStatus)
{
    m_kEvents.push_back(std::make_unique<OwnLevelUpEvent>(ucLevel, usHandle, kStatus));
}

bool DeferredEventQueue::QueueItemDrop(std::span<const uint8_t> kRecord)
{
    if (kRecord.size() < kItemDropSize)
        return false;
    // Trims a longer record to exactly 16 bytes, the length the event's constructor relies on.
    m_kEvents.push_back(std::make_unique<ItemDropEvent>(kRecord.first(kItemDropSize)));
    return true;
}

void DeferredEventQueue::QueueExpGain(uint32_t uiAmount, uint16_t usHandle)
{
    m_kEvents.push_back(std::make_unique<ExpGainEvent>(uiAmount, usHandle));
}

void DeferredEventQueue::QueueOtherLevelUp(uint16_t usLevelling, uint16_t usWaitFor)
{
    m_kEvents.push_back(std::make_unique<OtherLevelUpEvent>(usLevelling, usWaitFor));
}

bool DeferredEventQueue::QueueNameNotice(uint16_t usHandle)
{
    const Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
    if (pkChar == nullptr || pkChar->IsMob())
        return false;
    m_kEvents.push_back(std::make_unique<NameNoticeEvent>(usHandle, pkChar->GetName()));
    return true;
}

void DeferredEventQueue::ProcessAll()
{
    // A waiting event does not block those behind it: with A and C waiting and B released, B runs
    // and A, C keep their order.
    for (auto it = m_kEvents.begin(); it != m_kEvents.end();)
    {
        const Char* pkChar = CharMgr::Get().FindByHandle((*it)->GetHandle());
        const bool bWaits = pkChar != nullptr && !pkChar->IsPlayer() && !pkChar->IsNpc() && pkChar->GetMaxHp() > 0;
        if (bWaits)
        {
            ++it;
            continue;
        }
        // Unlinked before it runs: an event that queues another cannot disturb this walk.
        std::unique_ptr<DeferredEvent> spEvent = std::move(*it);
        // The next position is fixed before Apply runs. An event queued by Apply goes to the end
        // of the list, so this walk still reaches it if others remain, otherwise the next call
        // does.
        it = m_kEvents.erase(it);
        spEvent->Apply();
    }
}

void DeferredEventQueue::Clear()
{
    // Pending events are destroyed without Apply, so experience or levels still waiting are not
    // added to PlayerCharData.
    m_kEvents.clear();
}

// Only ItemDropEvent overrides Matches, so for the other kinds the answer is false and nothing is
// removed. With bRemove false this is a pure query. For drops with keys 7, 9, 7, removing key 7
// frees both, logs "7(2)" then "7(1)", and returns true.
bool DeferredEventQueue::RemoveMatching(int32_t iKind, uint16_t usKey, bool bRemove)
{
    char acLine[96];
    std::snprintf(acLine, sizeof(acLine), "ItemDrop Queue Delete Start: %d \n", static_cast<int>(m_kEvents.size()));
    os::OutputDebugStringA(acLine);
    bool bFound = false;
    for (auto it = m_kEvents.begin(); it != m_kEvents.end();)
    {
        if ((*it)->GetKind() != iKind || !(*it)->Matches(usKey))
        {
            ++it;
            continue;
        }
        bFound = true;
        if (!bRemove)
        {
            ++it;
            continue;
        }
        it = m_kEvents.erase(it);
        // The number in brackets is the count left after the erase.
        std::snprintf(acLine, sizeof(acLine), "ItemDrop Queue Delete: %d(%d) \n", static_cast<int>(usKey),
                      static_cast<int>(m_kEvents.size()));
        os::OutputDebugStringA(acLine);
    }
    std::snprintf(acLine, sizeof(acLine), "ItemDrop Queue Delete End: %d \n", static_cast<int>(m_kEvents.size()));
    os::OutputDebugStringA(acLine);
    return bFound;
}
