// Spawn messages of department 7: the input's first byte picks the command (6, 7, 8, 9, 15 or
// 16) or the zone entry record of the own character, the rest is the message body, decoded and
// handed to the character manager (the entry record to the main character) over the sample
// character set (players are built over the next frames). Properties beyond "no crash": a list
// decodes no more records than its count claims and its bytes hold; every decoded name is
// terminated inside its field; the manager holds no more characters than records arrived; every
// engine object of the characters is gone once the manager and the cache are emptied; an entry
// record is taken exactly when it holds the handle and the position (bytes 230 to 237) and the
// handle is not 0xFFFF, and then the main character has that handle, stands at that position and
// has a name terminated inside 17 bytes; the same bytes as the own title list keep the list within
// the pairs present and its places. Selector 7: the body as an NPC look row (read exactly
// when it holds 24 bytes, item names terminated) and as the server's sequence for a guard with a
// look row (played only for a whole body naming the guard's mob id), and as a WeaponAttrib row
// (read exactly when it holds 7 bytes, the key and the flag as they stand).
#include "client/characters/SampleCharacters.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/manager/SpawnRecords.h"
#include "client/characters/model/CharResourceCache.h"
#include "client/characters/model/CharResourcePaths.h"
#include "client/characters/model/CharTableRows.h"
#include "client/data/catalogue/ItemNameMap.h"
#include "platform/os/ByteReader.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/ClassNameTable.h"
#include "client/data/catalogue/DataFileChecksums.h"
#include "engine/animation/sequences/NiAnimationLibrary.h"
#include "engine/animation/sequences/NiKfmFile.h"
#include "engine/core/object/NiRefObject.h"
#include "engine/core/system/NiCoreLibrary.h"
#include "engine/core/system/NiSystem.h"
#include "engine/core/texture/ImageConverterBase.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/render/images/ImageConverter.h"
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

namespace
{
void Prepare()
{
    static const bool s_bReady = [] {
        SetEngineStartupHooks(&RegisterMainLoaders, &UnregisterMainLoaders);
        EngineStartup();
        RegisterAnimationLoaders();
        ImageConverterBase::SetCurrent(new ImageConverter());
        const std::string kRoot = os::CreateTempDirectory("spawnfuzz");
        FUZZ_CHECK(!kRoot.empty());
        const std::string kData = kRoot + "ResSystem\\";
        FUZZ_CHECK(WriteSampleCharacters(kData, kRoot));
        SetCharResourceRoot(kRoot.c_str());
        NiKfmFile::SetResourceRoot(kRoot.c_str());
        DataFileChecksums::GetInstance().Reset();
        FUZZ_CHECK(ClassNameTable::Load((kData + ClassNameTable::kFileName).c_str()));
        FUZZ_CHECK(ItemInfoTable::Load((kData + ItemInfoTable::kFileName).c_str()));
        FUZZ_CHECK(ItemViewInfoTable::Load((kData + ItemViewInfoTable::kFileName).c_str()));
        FUZZ_CHECK(HairInfoTable::Load((kData + HairInfoTable::kFileName).c_str()));
        FUZZ_CHECK(HairColorInfoTable::Load((kData + HairColorInfoTable::kFileName).c_str()));
        FUZZ_CHECK(FaceInfoTable::Load((kData + FaceInfoTable::kFileName).c_str()));
        FUZZ_CHECK(UpEffectTable::Load((kData + UpEffectTable::kFileName).c_str()));
        FUZZ_CHECK(MobInfoTable::Load((kData + MobInfoTable::kFileName).c_str()));
        FUZZ_CHECK(MobViewInfoTable::Load((kData + MobViewInfoTable::kFileName).c_str()));
        FUZZ_CHECK(NPCViewInfoTable::Load((kData + NPCViewInfoTable::kFileName).c_str()));
        BuildItemNameIndex();
        GetCharWorldHooks().kRegisterCharSceneNode = [](NiNode*) {};
        GetCharWorldHooks().kUnregisterCharSceneNode = [](NiNode*) {};
        return true;
    }();
    (void)s_bReady;
}

template <typename Record>
void CheckList(const SpawnRecordList<Record>& kList, size_t uiBodySize)
{
    FUZZ_CHECK(kList.kRecords.size() <= kList.ucClaimedCount);
    FUZZ_CHECK(uiBodySize == 0 || kList.kRecords.size() <= (uiBodySize - 1) / Record::kSize);
}

bool Terminated(const char* pcField, size_t uiSize)
{
    return std::memchr(pcField, 0, uiSize) != nullptr;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    Prepare();
    if (uiSize < 1)
        return 0;
    const std::span<const uint8_t> kBody(pucData + 1, uiSize - 1);
    const uint32_t uiLiveBefore = NiRefObject::GetLiveObjectCount();
    CharMgr& kManager = CharMgr::Get();
    FUZZ_CHECK(kManager.CreateMainChar());
    size_t uiRecords = 0;
    switch (pucData[0] % 8)
    {
    case 7:
    {
        // The body as an NPC look row, and as the server's sequence for a guard with a look.
        CharNpcLook kLook;
        const bool bRead = CharNpcLook::Read(ByteReader(kBody), kLook);
        FUZZ_CHECK(bRead == (kBody.size() >= 24));
        for (const auto& acItem : kLook.aacItems)
            FUZZ_CHECK(Terminated(acItem, sizeof(acItem)));
        // The same bytes as a WeaponAttrib row: read exactly when they hold its flag byte.
        CharWeaponAttrib kAttrib;
        const bool bAttrib = CharWeaponAttrib::Read(ByteReader(kBody), kAttrib);
        FUZZ_CHECK(bAttrib == (kBody.size() >= 7));
        FUZZ_CHECK(!bAttrib || (kAttrib.uiWeaponKind == (uint32_t(kBody[0]) | uint32_t(kBody[1]) << 8 |
                                                          uint32_t(kBody[2]) << 16 | uint32_t(kBody[3]) << 24) &&
                                kAttrib.ucOneShotAttack == kBody[6]));
        MobSpawnRecord kGuard;
        kGuard.usHandle = 40;
        kGuard.usMobId = sample_char::kGuardMob;
        kGuard.ucExtraKind = 2;
        FUZZ_CHECK(kManager.SpawnMobFromRecord(kGuard) != nullptr);
        uiRecords = 1;
        const bool bPlayed = kManager.PlayNpcSequence(kBody);
        FUZZ_CHECK(!bPlayed || (kBody.size() >= 7 && (kBody[0] | kBody[1] << 8) == sample_char::kGuardMob));
        break;
    }
    case 0:
        uiRecords = 1;
        kManager.OnSpawnPlayer(kBody);
        break;
    case 1:
    {
        const auto kList = DecodePlayerSpawnList(kBody);
        CheckList(kList, kBody.size());
        for (const PlayerSpawnRecord& kRecord : kList.kRecords)
            FUZZ_CHECK(Terminated(kRecord.acName, sizeof(kRecord.acName)));
        uiRecords = kList.kRecords.size();
        kManager.OnSpawnPlayers(kBody);
        break;
    }
    case 2:
        uiRecords = 1;
        kManager.OnSpawnMob(kBody);
        break;
    case 3:
    {
        const auto kList = DecodeMobSpawnList(kBody);
        CheckList(kList, kBody.size());
        uiRecords = kList.kRecords.size();
        kManager.OnSpawnMobs(kBody);
        break;
    }
    case 4:
        uiRecords = 1;
        kManager.OnSpawnDoor(kBody);
        break;
    case 6:
    {
        // The zone entry record over a flat, open ground.
        GetCharWorldHooks().kGetGroundPoint = [](float fX, float fY, NiPoint3& rkPoint) {
            rkPoint = NiPoint3(fX, fY, 0.0f);
            return true;
        };
        GetCharWorldHooks().kIsCellBlocked = [](float, float) { return false; };
        MainChar* pkMain = g_PKMAINCHAR;
        FUZZ_CHECK(pkMain != nullptr);
        const bool bTaken = pkMain->InitFromCharData(kBody);
        const bool bWhole = kBody.size() >= 238;
        const uint16_t usHandle = kBody.size() >= 2 ? uint16_t(kBody[0] | kBody[1] << 8) : 0xFFFF;
        FUZZ_CHECK(bTaken == (bWhole && usHandle != 0xFFFF));
        if (bTaken)
        {
            uint32_t auiAt[2];
            std::memcpy(auiAt, kBody.data() + 230, sizeof(auiAt));
            FUZZ_CHECK(pkMain->GetHandle() == usHandle);
            FUZZ_CHECK(pkMain->GetPosition().x == float(auiAt[0]) && pkMain->GetPosition().y == float(auiAt[1]));
            FUZZ_CHECK(std::strlen(pkMain->GetName()) < 17);
        }
        // The same bytes as the own title list: read exactly when the header is there; the list
        // holds the current title and at most the pairs present, within its places; the weapon
        // titles stay within the weapon's three slots.
        const bool bList = pkMain->SetTitleList(kBody);
        FUZZ_CHECK(bList == (kBody.size() >= 6));
        if (bList)
        {
            const size_t uiPairs = (kBody.size() - 6) / 2;
            FUZZ_CHECK(pkMain->GetTitleCount() >= 1);
            FUZZ_CHECK(pkMain->GetTitleCount() <= std::min<size_t>(MainChar::kMaxTitles, 1 + uiPairs));
            FUZZ_CHECK(pkMain->GetWeaponTitleCount() <= MainChar::kMaxWeaponTitles);
        }
        pkMain->RefreshWeaponTitles(kBody.empty() ? 0 : kBody[0], kBody.size() >= 3 ? uint16_t(kBody[1] | kBody[2] << 8) : 0xFFFF);
        GetCharWorldHooks().kGetGroundPoint = nullptr;
        GetCharWorldHooks().kIsCellBlocked = nullptr;
        break;
    }
    default:
    {
        const auto kList = DecodeDoorSpawnList(kBody);
        CheckList(kList, kBody.size());
        for (const DoorSpawnRecord& kRecord : kList.kRecords)
            FUZZ_CHECK(Terminated(kRecord.acName, sizeof(kRecord.acName)));
        uiRecords = kList.kRecords.size();
        kManager.OnSpawnDoors(kBody);
        break;
    }
    }
    FUZZ_CHECK(kManager.GetChars().size() <= uiRecords + 1);
    for (float fTime : {0.0f, 0.05f, 0.1f})
        kManager.ProcessSpawnQueue(fTime);
    for (const Char* pkChar : kManager.GetChars())
        FUZZ_CHECK(std::strlen(pkChar->GetName()) < 40);
    kManager.Reset();
    CharResourceCache::Get().ReleaseAll();
    FUZZ_CHECK(NiRefObject::GetLiveObjectCount() == uiLiveBefore);
    return 0;
}
