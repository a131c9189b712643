// The front-end road's readers after the world choice: the first input byte picks the message
// (avatar list, zone address, rename answers, zone login refusal, prison state, link and
// map-change records, the sample server's checks of 3/15 and 6/1, and the stored settings of
// department 28 with the compressed shortcut record), the rest is its payload. Reads succeed
// exactly when the payload holds the layout; kept avatars are at most four with distinct slots
// 0..3; texts stay terminated; the shortcut record taken is a whole stream of at most 4096 bytes
// with its stamp, and a refused stamped record leaves the stored one as it was. Selector 11: a
// character data block of the zone login (the next byte picks it) through the zone login state's
// packet path and its readers: every block is consumed whole; the lists it fills never hold more
// entries than the block's whole records.
#include "client/characters/character/MainChar.h"
#include "client/characters/items/ChargedEffects.h"
#include "client/characters/manager/CharMgr.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/protocol/FrontEndProtocol.h"
#include "client/states/CharacterDataBlocks.h"
#include "client/states/ReceivedSettings.h"
#include "client/states/ZoneLoginNetFrameWork.h"
#include "fuzz/FuzzSupport.h"
#include "platform/os/ByteReader.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize == 0)
        return 0;
    const uint8_t ucKind = pucData[0] % 13;
    const uint8_t* pucPayload = pucData + 1;
    const size_t uiPayload = uiSize - 1;
    ByteReader kPayload(pucPayload, uiPayload);
    ReceivedSettings& kSettings = ReceivedSettings::Get();
    switch (ucKind)
    {
    case 0:
    {
        CharListAck kAck;
        const bool bRead = ReadCharListAck(kPayload, kAck);
        FUZZ_CHECK(bRead == (uiPayload >= 3));
        FUZZ_CHECK(kAck.iCount <= 4);
        FUZZ_CHECK(kAck.kRecords.size() == static_cast<size_t>(kAck.iCount) * 121);
        bool abSeen[4] = {};
        for (int i = 0; i < kAck.iCount; ++i)
        {
            const uint8_t ucSlot = kAck.kRecords[121 * i + 22];
            FUZZ_CHECK(ucSlot < 4 && !abSeen[ucSlot]);
            abSeen[ucSlot] = true;
        }
        break;
    }
    case 1:
    {
        ZoneAddressAck kAck;
        FUZZ_CHECK(ReadZoneAddressAck(kPayload, kAck) == (uiPayload >= 18));
        FUZZ_CHECK(std::memchr(kAck.acAddress, 0, sizeof(kAck.acAddress)) != nullptr);
        break;
    }
    case 2:
    {
        RenameAck kAck;
        FUZZ_CHECK(ReadAvatarRenameAck(kPayload, kAck) == (uiPayload >= 19));
        ByteReader kAgain(pucPayload, uiPayload);
        FUZZ_CHECK(ReadRenameResultAck(kAgain, kAck) == (uiPayload >= 19));
        break;
    }
    case 3:
    {
        ZoneLoginFail kFail;
        FUZZ_CHECK(ReadZoneLoginFail(kPayload, kFail) == (uiPayload >= 3));
        PrisonState kState;
        ByteReader kAgain(pucPayload, uiPayload);
        FUZZ_CHECK(ReadPrisonState(kAgain, kState) == (uiPayload >= 4));
        break;
    }
    case 4:
    {
        LinkRecord kRecord;
        const bool bRead = ReadLinkRecord(pucPayload, uiPayload, kRecord);
        FUZZ_CHECK(bRead == (uiPayload >= kLinkRecordSize));
        FUZZ_CHECK(std::memchr(kRecord.acAddress, 0, sizeof(kRecord.acAddress)) != nullptr);
        if (bRead)
        {
            uint8_t aucOut[kLinkRecordSize];
            BuildLinkRecord(kRecord, aucOut);
            LinkRecord kBack;
            FUZZ_CHECK(ReadLinkRecord(aucOut, sizeof(aucOut), kBack));
            FUZZ_CHECK(kBack.usMapIndex == kRecord.usMapIndex && kBack.uiX == kRecord.uiX &&
                       kBack.usPort == kRecord.usPort && std::strcmp(kBack.acAddress, kRecord.acAddress) == 0);
        }
        FUZZ_CHECK(ReadMapChangeRecord(pucPayload, uiPayload, kRecord) == (uiPayload >= kMapChangeRecordSize));
        break;
    }
    case 5:
    {
        ZoneLoginReq kReq;
        FUZZ_CHECK(ReadZoneLoginReq(kPayload, kReq) == (uiPayload == kZoneLoginReqSize));
        FUZZ_CHECK(std::memchr(kReq.acName, 0, sizeof(kReq.acName)) != nullptr);
        WorldLoginReq kLogin;
        ByteReader kAgain(pucPayload, uiPayload);
        FUZZ_CHECK(ReadWorldLoginReq(kAgain, kLogin) == (uiPayload == kWorldLoginReqSize));
        FUZZ_CHECK(std::memchr(kLogin.acAccountId, 0, sizeof(kLogin.acAccountId)) != nullptr);
        break;
    }
    case 6:
    {
        kSettings.Reset();
        kSettings.OnShortcut(kPayload, uiPayload > 0 ? pucPayload[0] : 0);
        const auto& kRecord = kSettings.GetShortcutRecord();
        FUZZ_CHECK(kRecord.size() <= ReceivedSettings::kShortcutMaxRecord);
        FUZZ_CHECK(kSettings.IsShortcutDataReceived() == !kRecord.empty());
        if (!kRecord.empty())
            FUZZ_CHECK(kRecord.size() >= 10 && kRecord[0] == 0xD6 && kRecord[1] == 0x07 && kRecord[2] == 5 &&
                       kRecord[3] == 11 && kRecord[4] == 0);
        break;
    }
    case 7:
    {
        kSettings.Reset();
        const auto kBefore = kSettings.GetWindowLayout();
        kSettings.OnWindowLayout(kPayload);
        if (!kSettings.IsWindowLayoutReceived())
            FUZZ_CHECK(kSettings.GetWindowLayout() == kBefore);
        else
            FUZZ_CHECK(uiPayload >= 1 + ReceivedSettings::kWindowLayoutSize);
        break;
    }
    case 8:
    {
        kSettings.Reset();
        kSettings.OnQuickSlotLayout(kPayload);
        FUZZ_CHECK(!kSettings.IsQuickSlotLayoutReceived() || uiPayload >= 1 + ReceivedSettings::kQuickSlotLayoutTaken);
        break;
    }
    case 9:
    {
        kSettings.Reset();
        kSettings.OnKeyMapping(kPayload);
        ByteReader kAgain(pucPayload, uiPayload);
        kSettings.OnChatOptions(kAgain);
        FUZZ_CHECK(!kSettings.IsKeyMappingReceived() || uiPayload >= 1 + ReceivedSettings::kKeyMappingSize);
        break;
    }
    case 10:
    {
        kSettings.Reset();
        kSettings.OnPrisonState(kPayload);
        FUZZ_CHECK(!kSettings.IsInPrison() || uiPayload >= 4);
        ByteReader kAgain(pucPayload, uiPayload);
        kSettings.OnStoreSlots(kAgain);
        FUZZ_CHECK(kSettings.GetStoreSlotCount() <= ReceivedSettings::kMaxStoreSlots);
        break;
    }
    case 11:
    {
        static const bool s_bReady = CharMgr::Get().CreateMainChar();
        FUZZ_CHECK(s_bReady);
        static const int s_aiBlocks[] = {56, 57, 58, 59, 60, 61, 62, 71, 72, 73, 74};
        const int iCommand = s_aiBlocks[(uiPayload > 0 ? pucPayload[0] : 0) % 11];
        const size_t uiBlock = uiPayload > 0 ? uiPayload - 1 : 0;
        ByteReader kBlock(uiPayload > 0 ? pucPayload + 1 : pucPayload, uiBlock);
        ZoneLoginNetFrameWork kZoneLogin;
        const int iTaken = kZoneLogin.OnPacket(kDeptCharacter, iCommand, kBlock);
        FUZZ_CHECK(iTaken == (iCommand == 72 ? 0 : static_cast<int>(uiBlock)));
        const auto Records = [uiBlock](size_t uiHeader, size_t uiRecord) {
            return uiBlock < uiHeader ? size_t(0) : (uiBlock - uiHeader) / uiRecord;
        };
        // A block shorter than its header is dropped: the lists keep what earlier inputs gave.
        if (iCommand == 61 && uiBlock >= 7)
            FUZZ_CHECK(size_t(LearnedSkillList::Get().GetActiveSkillCount()) <= Records(7, 12));
        else if (iCommand == 62 && uiBlock >= 2)
            FUZZ_CHECK(size_t(LearnedSkillList::Get().GetPassiveSkillCount()) <= Records(2, 2));
        else if (iCommand == 73 && uiBlock >= 6)
            FUZZ_CHECK(g_PKMAINCHAR->GetTitleCount() <= 1 + Records(6, 2));
        else if (iCommand == 74 && uiBlock >= 2)
            FUZZ_CHECK(GetChargedEffectList().size() <= Records(2, kChargedEffectRecordSize));
        break;
    }
    default:
    {
        // Builders answer their fixed sizes whatever the texts.
        char acName[40] = {};
        std::memcpy(acName, pucPayload, std::min<size_t>(uiPayload, sizeof(acName) - 1));
        uint8_t aucRename[kRenameReqSize];
        FUZZ_CHECK(BuildRenameReq(0, acName, aucRename) == kRenameReqSize);
        uint8_t aucKey[64] = {};
        uint8_t aucLogin[kWorldLoginReqSize];
        FUZZ_CHECK(BuildWorldLoginReq(acName, aucKey, aucLogin) == kWorldLoginReqSize);
        break;
    }
    }
    return 0;
}
