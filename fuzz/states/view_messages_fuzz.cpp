// The in-game state's VIEW, ACT and BAT handlers over any message, with the sample character set,
// a main character and two monsters in view: the first input byte picks the department (7, 8 or
// 9), the next the command (0-127), the rest is the payload. Properties beyond "no crash": every
// handler of the table answers the payload's length; abnormal-state bits named for a queued
// record lie inside its 49 bytes; the house portal nodes a message makes are at most its whole 60-byte records, their
// names kept terminated. The characters, the mini map, the ground items, the item drops, the
// doors' blocks and the speech balloons are the program's own receivers.
#include "client/characters/SampleCharacters.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/events/DeferredEvents.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/model/CharResourcePaths.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/ClassNameTable.h"
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/states/game/frame/GameDispatchTable.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/game/handlers/GameSkillEffects.h"
#include "client/states/game/handlers/GameViewSeams.h"
#include "client/world/minihouse/HousePortalNodeMap.h"
#include "engine/animation/sequences/NiAnimationLibrary.h"
#include "engine/animation/sequences/NiKfmFile.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/system/NiCoreLibrary.h"
#include "engine/core/system/NiSystem.h"
#include "engine/core/texture/ImageConverterBase.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/render/images/ImageConverter.h"
#include "fuzz/FuzzSupport.h"
#include "platform/os/ByteReader.h"

#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace
{
constexpr uint16_t kMainHandle = 7;
constexpr uint16_t kMonsterHandles[] = {0x10, 0x11};

void InstallCheckingSeams()
{
    GameViewSeams& kSeams = GetGameViewSeams();
    kSeams.kQueuedAbStateBit = [](uint16_t, uint32_t uiIndex, bool) {
        FUZZ_CHECK(uiIndex < 49 * 8);
        return false;
    };
    kSeams.kMainCharPushActive = [] { return true; };
}

void Prepare()
{
    static const bool s_bReady = [] {
        SetEngineStartupHooks(&RegisterMainLoaders, &UnregisterMainLoaders);
        EngineStartup();
        RegisterAnimationLoaders();
        ImageConverterBase::SetCurrent(new ImageConverter());
        const std::string kRoot = os::CreateTempDirectory("viewfuzz");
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
        FUZZ_CHECK(AbStateTable::Load((kData + AbStateTable::kFileName).c_str()));
        FUZZ_CHECK(AbStateViewTable::Load((kData + AbStateViewTable::kFileName).c_str()));
        CharWorldHooks& kHooks = GetCharWorldHooks();
        kHooks.kRegisterCharSceneNode = [](NiNode*) {};
        kHooks.kUnregisterCharSceneNode = [](NiNode*) {};
        kHooks.kGetGroundPoint = [](float fX, float fY, NiPoint3& rkPoint) {
            rkPoint = NiPoint3(fX, fY, 0.0f);
            return true;
        };
        InstallCheckingSeams();
        // Every portal record makes its node (a plain model), so the node map reads it whole.
        HousePortalNodeMap::GetHooks().kMakeModel = [](uint16_t) { return NiRefPtr<NiNode>(new NiNode()); };
        FUZZ_CHECK(CharMgr::Get().CreateMainChar());
        g_PKMAINCHAR->SetHandle(kMainHandle);
        return true;
    }();
    (void)s_bReady;
}

GameFrameWork& State()
{
    static GameFrameWork* s_pkState = new GameFrameWork();
    return *s_pkState;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    Prepare();
    if (uiSize < 2)
        return 0;
    static const int s_aiDepartments[] = {7, 8, 9};
    const int iDepartment = s_aiDepartments[pucData[0] % 3];
    const int iCommand = pucData[1] % 128;
    // The characters of every run: the main character and two monsters with HP.
    CharMgr& kChars = CharMgr::Get();
    for (const uint16_t usHandle : kMonsterHandles)
        if (Char* pkMonster = kChars.SpawnMob(sample_char::kMonster, usHandle, NiPoint3(100.0f, 100.0f, 0.0f),
                                              NiPoint3(0.0f, 1.0f, 0.0f), false, false))
            pkMonster->SetHp(50);
    GameAction::RefusalFlag() = 0;
    // A copy of exactly the payload, so that a read past it is caught.
    std::vector<uint8_t> kPayload(pucData + 2, pucData + uiSize);
    ByteReader kReader(kPayload.data(), kPayload.size());
    const int iResult = State().OnPacket(iDepartment, iCommand, kReader);
    const GameRoute* pkRoute = FindGameRoute(iDepartment, iCommand);
    if (pkRoute != nullptr && pkRoute->pfnHandler != nullptr)
        FUZZ_CHECK(iResult == static_cast<int>(kPayload.size()));
    // The portal records (7/19 one, 7/20 a counted list) made at most one node each, every one
    // from a record of the payload.
    HousePortalNodeMap& rkNodes = HousePortalNodeMap::Get();
    FUZZ_CHECK(rkNodes.GetCount() <= kPayload.size() / HousePortalNode::kRecordBytes);
    size_t uiSeen = 0;
    for (uint32_t uiHandle = 0; uiHandle < 0xFFFF && uiSeen < rkNodes.GetCount(); ++uiHandle)
        if (const HousePortalNode* pkNode = rkNodes.FindNode(static_cast<uint16_t>(uiHandle)))
        {
            ++uiSeen;
            FUZZ_CHECK(std::memchr(pkNode->acName, 0, sizeof(pkNode->acName)) != nullptr);
        }
    rkNodes.Clear(true);
    // Players are built over the frames; a few frames let queued builds run.
    kChars.ProcessSpawnQueue(0.0f);
    kChars.ProcessSpawnQueue(0.1f);
    // Every character but the main one goes with the run, and so do the queued item drops (nothing
    // of a run outlives it).
    kChars.RemoveAll();
    DeferredEventQueue::Get().Clear();
    return 0;
}
