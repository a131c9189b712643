#include "tools/sampleserver/ZoneConnection.h"

#include "client/protocol/FrontEndProtocol.h"
#include "client/protocol/LoginProtocol.h"
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/ChatRequestCheck.h"
#include "tools/sampleserver/SampleRecords.h"
#include "tools/sampleserver/ServerNumbers.h"
#include "tools/sampleserver/ZoneChargedItems.h"
#include "tools/sampleserver/ZoneGathering.h"
#include "tools/sampleserver/ZoneTargetInfo.h"
#include "tools/sampleserver/ZoneView.h"
#include "tools/sampleserver/ZoneWingStone.h"
#include "tools/sampleserver/friends/ZoneFriends.h"

#include <algorithm>
#include <cstring>

namespace
{
// The battle department (targets).
// The item department (the pick-up of an item on the ground).
constexpr int kItemPickUp = 9;
constexpr int kItemUseAnswer = 10;
constexpr int kItemUseRequest = 21;
constexpr int kItemUseAccepted = 22;
// 12/22's codes: a use done, and one refused ("cannot be used now").
constexpr uint16_t kItemUseDone = 1792;
constexpr uint16_t kItemUseRefused = 1812;
// The own HP (9/14 {HP, serial}).
constexpr int kBattleOwnHp = 14;
// The drink of the sample: a Red Tonic restores 120 HP.
constexpr uint16_t kSampleTonicItem = 1003;
constexpr uint32_t kSampleTonicHeal = 120;
constexpr uint16_t kSampleBagType = 9;
constexpr uint16_t kSampleBagCells = 96;
// The bag (inventory type 9) cell the picked-up item goes to: the first free one of the sample
// character's bag (cell 0 holds the login's gathering tool, cell 1 takes the gathered herb).
constexpr uint16_t kPickedUpBagCell = 2;
constexpr uint16_t kPickedUpBagLocation = 9 << 10 | kPickedUpBagCell;
// The zone's removal of an object from the view.
constexpr int kZoneObjectRemove = 5;

constexpr int kZoneEntryRequest = 3;
constexpr int kZoneLeaveToServerList = 28;
constexpr int kMiscServerTime = 14;
constexpr int kMiscServerNotice = 66;
constexpr int kZoneLinkCommand = 10;
constexpr uint8_t kSampleStoreSlots = 8;
// The time of day the zone tells (12:30:00): the sample world is always at noon.
constexpr uint8_t kSampleTime[3] = {12, 30, 0};

bool IsHexDigest(const char* pcText)
{
    if (std::strlen(pcText) != kDigestTextSize)
        return false;
    for (size_t i = 0; i < kDigestTextSize; ++i)
    {
        const char c = pcText[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}
} // namespace

ZoneConnection::ZoneConnection(const SampleScenario& kScenario, SampleRoadState& rkState, int iNumber, ServerLog kLog,
                               bool bSecondZone)
    : RoadConnection(kScenario, rkState, bSecondZone ? "zoneb" : "zone", iNumber, std::move(kLog)),
      m_bSecondZone(bSecondZone)
{
    m_kHouse.SetInventory(&m_kHouseInventory);
    m_kHouse.SetSeats(&m_kHousePanel);
}

void ZoneConnection::OnMessage(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName)
{
    if (iDepartment == kDeptMisc && iCommand == 5)
    {
        Log(kName + " heartbeat");
        ExpectEmpty(rkPayload, "2/5");
        return;
    }
    if (iDepartment == kDeptZone && iCommand == NC_ZONE_LOGIN_REQ)
        return OnZoneLogin(rkPayload, kName);
    if (iDepartment == kDeptZone && iCommand == kZoneEntryRequest)
        return OnEntry(rkPayload, kName);
    // 6/28: the game leaves the zone for the server list; after a link it may do so between the
    // zone login and the entry (the link's place could not be reached), so a logged-in connection
    // takes it at any time.
    if (m_bLoggedIn && iDepartment == kDeptZone && iCommand == kZoneLeaveToServerList)
    {
        Log(kName + " back to the server list");
        ExpectEmpty(rkPayload, "6/28");
        return;
    }
    // 3/24: the game logs out of the zone (1: on its way back to the character selection, 0: for
    // good); like 6/28 it may come before the entry (a map the game could not load).
    if (m_bLoggedIn && iDepartment == kDeptAccount && iCommand == 24)
    {
        const uint8_t ucByte = rkPayload.U8();
        Log(kName + " log-out " + std::to_string(ucByte));
        if (!rkPayload.Ok() || !rkPayload.AtEnd() || ucByte > 1)
            Mismatch("3/24 is not one byte of 0 or 1");
        return;
    }
    if (m_bInGame && OnAcademyChat(iDepartment, iCommand, rkPayload, kName))
        return;
    if (m_bInGame && AnswerZoneRequest(m_kGraduation.OnRequest(iDepartment, iCommand, rkPayload, m_kStorage), kName))
        return;
    if (m_bInGame && OnTournamentRequest(iDepartment, iCommand, rkPayload, kName))
        return;
    if (m_bInGame && OnTournamentStorageRequest(iDepartment, iCommand, rkPayload, kName))
        return;
    if (m_bInGame && iDepartment == kDeptAct && iCommand == 1)
        return OnChat(rkPayload, kName);
    if (m_bInGame && iDepartment == kDeptMisc && iCommand == 18)
        return OnPingTest(rkPayload, kName);
    if (m_bInGame && iDepartment == kDeptAct && (iCommand == 18 || iCommand == 23 || iCommand == 25))
        return OnMove(iCommand, rkPayload, kName);
    if (m_bInGame && OnQuestRequest(iDepartment, iCommand, rkPayload, kName))
        return;
    if (m_bInGame && AnswerZoneRequest(m_kMending.OnRequest(iDepartment, iCommand, rkPayload, m_dNow, m_kQuest.SpSpent()), kName))
        return;
    if (m_bInGame && iDepartment == kDeptBattle && iCommand == 1)
        return OnTarget(rkPayload, kName);
    if (m_bInGame && iDepartment == kDeptItem && iCommand == kItemPickUp)
        return OnPickUp(rkPayload, kName);
    if (m_bInGame && OnGatherRequest(iDepartment, iCommand, rkPayload, kName))
        return;
    if (m_bInGame && AnswerZoneRequest(m_kMount.OnRequest(iDepartment, iCommand, rkPayload), kName))
        return;
    if (m_bInGame && AnswerZoneRequest(m_kWedding.OnRequest(iDepartment, iCommand, rkPayload), kName))
        return;
    if (m_bInGame && AnswerZoneRequest(m_kDice.OnRequest(iDepartment, iCommand, rkPayload, m_dNow), kName))
        return;
    if (m_bInGame && AnswerZoneRequest(m_kHousePanel.OnRequest(iDepartment, iCommand, rkPayload), kName))
        return;
    if (m_bInGame && AnswerZoneRequest(m_kHouse.OnRequest(iDepartment, iCommand, rkPayload), kName))
        return;
    if (m_bInGame && iDepartment == kDeptItem && iCommand == kItemUseRequest)
        return OnItemUse(rkPayload, kName);
    if (m_bInGame && OnShopRequest(iDepartment, iCommand, rkPayload, kName))
        return;
    if (m_bInGame && OnNpcDialogRequest(iDepartment, iCommand, rkPayload, kName))
        return;
    if (m_bInGame && AnswerZoneRequest(m_kHouseInventory.OnRequest(iDepartment, iCommand, rkPayload), kName))
        return;
    // The open storage's moves first: the inventory answers the moves within the bag.
    if (m_bInGame && OnStorageRequest(iDepartment, iCommand, rkPayload, kName))
        return;
    if (m_bInGame && AnswerZoneRequest(AnswerGuildTendency(iDepartment, iCommand, rkPayload, m_kInventory), kName))
        return;
    // After the trader and the storage keeper, which end their services on a talk to another NPC.
    if (m_bInGame && AnswerZoneRequest(m_kGuildNpc.OnRequest(iDepartment, iCommand, rkPayload), kName))
        return;
    if (m_bInGame && AnswerZoneRequest(m_kHouseRepair.OnRequest(iDepartment, iCommand, rkPayload, m_kInventory,
                                                                 m_kHouse.IsInHouse(), m_kHouse.GetPieces()),
                                       kName))
        return;
    if (m_bInGame && OnRepairRequest(iDepartment, iCommand, rkPayload, kName))
        return;
    if (m_bInGame && OnLeaveRequest(iDepartment, iCommand, rkPayload, kName))
        return;
    if (m_bInGame && AnswerZoneRequest(AnswerWingStoneRequest(iDepartment, iCommand, rkPayload), kName))
        return;
    if (m_bInGame && OnWeaponTitleRequest(iDepartment, iCommand, rkPayload, kName))
        return;
    if (m_bInGame && OnSkillRequest(iDepartment, iCommand, rkPayload, kName))
        return;
    if (m_bInGame && AnswerZoneRequest(AnswerCharacterRequest(iDepartment, iCommand, rkPayload, m_rkState.kCharacter), kName))
        return;
    if (m_bInGame && AnswerZoneRequest(m_kItemActions.OnRequest(iDepartment, iCommand, rkPayload), kName))
        return;
    if (m_bInGame && OnCraftingRequest(iDepartment, iCommand, rkPayload, kName))
        return;
    if (m_bInGame && OnProductionRequest(iDepartment, iCommand, rkPayload, kName))
        return;
    if (m_bInGame && OnInventoryRequest(iDepartment, iCommand, rkPayload, kName))
        return;
    if (m_bInGame && OnTradeRequest(iDepartment, iCommand, rkPayload, kName))
        return;
    if (m_bInGame && OnStoreRequest(iDepartment, iCommand, rkPayload, kName))
        return;
    if (m_bInGame && OnPartyRequest(iDepartment, iCommand, rkPayload, kName))
        return;
    if (m_bInGame && CheckChatCommand(true, iDepartment, iCommand, rkPayload, kName))
        return;
    if (m_bInGame && CheckActionCommand(true, iDepartment, iCommand, rkPayload, kName))
        return;
    if (m_bInGame)
    {
        Log(kName + " in game, not checked (" + std::to_string(rkPayload.Size()) + " bytes)");
        return;
    }
    Mismatch("unexpected message " + OpcodeText(iDepartment, iCommand) +
             (m_bLoggedIn ? " before the entry request" : " before the zone login"));
}

void ZoneConnection::OnZoneLogin(ByteReader& rkPayload, const std::string& kName)
{
    const size_t uiSize = rkPayload.Size();
    ZoneLoginReq kRequest;
    const bool bRead = ReadZoneLoginReq(rkPayload, kRequest);
    Log(kName + " zone login " + Printable(kRequest.acName) + " (" + std::to_string(uiSize) + " bytes)");
    if (!bRead || uiSize != kZoneLoginReqSize)
    {
        Mismatch("6/1 is " + std::to_string(uiSize) + " bytes, not 818");
        return;
    }
    if (m_bLoggedIn)
        Mismatch("a second zone login on one connection");
    if (kRequest.usUserNumber != m_kScenario.usUserNumber)
        Mismatch("6/1 carries the user number " + std::to_string(kRequest.usUserNumber) + ", not " +
                 std::to_string(m_kScenario.usUserNumber));
    int iBadDigests = 0;
    for (const auto& acDigest : kRequest.aacDigests)
        iBadDigests += IsHexDigest(acDigest) ? 0 : 1;
    if (iBadDigests != 0)
        Mismatch("6/1 holds " + std::to_string(iBadDigests) + " digests that are not 32 hexadecimal characters");
    const ScenarioCharacter* pkStarted =
        m_rkState.iStartedSlot >= 0 ? m_rkState.FindCharacter(static_cast<uint8_t>(m_rkState.iStartedSlot)) : nullptr;
    if (pkStarted == nullptr)
    {
        Mismatch("6/1 before the world manager gave a zone address");
        return;
    }
    // On the second zone the character stands on the link's map.
    ScenarioCharacter kHere = *pkStarted;
    if (m_bSecondZone)
        kHere.kMap = m_kScenario.kLinkMap;
    const ScenarioCharacter* pkCharacter = &kHere;
    // The name goes as the 16 bytes of the avatar record: the text, then zeros.
    std::vector<uint8_t> kExpected;
    PutFixedText(kExpected, pkCharacter->kName, kAvatarNameSize);
    ByteReader kAgain(rkPayload.Data(), rkPayload.Size());
    kAgain.Skip(2);
    std::span<const uint8_t> kNameBytes = kAgain.Span(kAvatarNameSize);
    if (kNameBytes.size() != kAvatarNameSize || !std::equal(kNameBytes.begin(), kNameBytes.end(), kExpected.begin()))
        Mismatch("6/1 does not name the started character " + Printable(pkCharacter->kName));

    if (m_kScenario.kZoneLogin.eKind == ScenarioAnswer::kRefuse)
    {
        std::vector<uint8_t> kPayload;
        PutU16LE(kPayload, m_kScenario.kZoneLogin.usCode);
        PutU8(kPayload, m_kScenario.ucZoneLoginFileIndex);
        Answer(kDeptZone, NC_ZONE_LOGIN_FAIL_ACK, kPayload,
               "zone login refused " + std::to_string(m_kScenario.kZoneLogin.usCode) + " file " +
                   std::to_string(m_kScenario.ucZoneLoginFileIndex));
        return;
    }
    m_bLoggedIn = true;
    // On the second zone the character stands at the link's place.
    const uint32_t uiX = m_bSecondZone ? kSampleLinkX : kSampleStartX;
    const uint32_t uiY = m_bSecondZone ? kSampleLinkY : kSampleStartY;
    // The zone's purse starts with the money the base record tells the client.
    m_kStorage.SetCarriedMoney(kSampleCarriedMoney);
    Answer(kDeptCharacter, NC_CHARACTER_BASE_CMD,
           BaseRecordPayload(*pkCharacter, uiX, uiY, m_rkState.kCrafting.usHpStones, m_rkState.kCrafting.usSpStones),
           "base record of " + Printable(pkCharacter->kName));
    Answer(kDeptCharacter, NC_CHARACTER_SHAPE_CMD, ShapePayload(*pkCharacter), "shape");
    // The record list: a reserved 32-bit value, a count of 0.
    Answer(kDeptCharacter, NC_CHARACTER_RECORD_LIST_CMD, std::vector<uint8_t>(6, 0), "record list (empty)");
    const std::vector<ZoneViewMessage> kGatherBlocks = GatherLoginBlocks();
    Answer(kGatherBlocks[0].iDepartment, kGatherBlocks[0].iCommand,
           WithSampleSkillBook(kGatherBlocks[0].kPayload, m_rkState.kSkills), kGatherBlocks[0].kWhat + " and the skill book's");
    Answer(kDeptCharacter, NC_CHARACTER_PASSIVE_LIST_CMD, SampleSkillBookPassives(), "passive skills (the skill book's)");
    Answer(kGatherBlocks[1].iDepartment, kGatherBlocks[1].iCommand, kGatherBlocks[1].kPayload, kGatherBlocks[1].kWhat);
    // The inventory's bag (it replaces the list above) with the repair kits and the worn bow, then
    // the equipment.
    std::vector<ZoneViewMessage> kInventoryBlocks = m_kInventory.LoginBlocks();
    kInventoryBlocks[0].kPayload = WithSampleRepairItems(kInventoryBlocks[0].kPayload, m_rkState.kRepair);
    kInventoryBlocks[0].kWhat += ", the repair kits and the worn bow";
    for (const ZoneViewMessage& kBlock : kInventoryBlocks)
        Answer(kBlock.iDepartment, kBlock.iCommand, kBlock.kPayload, kBlock.kWhat);
    const ZoneViewMessage kHouseBlock = m_kHouseInventory.LoginBlock();
    Answer(kHouseBlock.iDepartment, kHouseBlock.iCommand, kHouseBlock.kPayload, kHouseBlock.kWhat);
    Answer(kDeptCharacter, NC_CHARACTER_TITLE_LIST_CMD, TitleListPayload(), "titles (two owned)");
    Answer(kDeptCharacter, NC_CHARACTER_CHARGEDEFFECT_CMD, SampleChargedEffectList(), "charged effects (one)");
    Answer(kDeptCharged, NC_CHARGED_STORESLOTS_CMD, {kSampleStoreSlots}, "store slots " + std::to_string(kSampleStoreSlots));
    Answer(kDeptZone, NC_ZONE_LOGIN_ACK, ZoneEntryPayload(*pkCharacter, uiX, uiY), "zone entry");
}

void ZoneConnection::OnEntry(ByteReader& rkPayload, const std::string& kName)
{
    Log(kName + " entry request");
    ExpectEmpty(rkPayload, "6/3");
    if (!m_bLoggedIn)
    {
        Mismatch("6/3 before the zone login was accepted");
        return;
    }
    if (m_bInGame)
    {
        // Sent again after each map change. Back in the town from the house, the zone sends the
        // town's view as it kept it, as a zone does for the map a character enters; otherwise a
        // second one changes nothing.
        if (m_bMapChanged && !m_kHouse.IsInHouse())
        {
            Log(Who() + " town view again (" + std::to_string(m_kTownView.Count()) + " objects)");
            for (const ZoneViewMessage& kMessage : m_kTownView.Messages())
                Answer(kMessage.iDepartment, kMessage.iCommand, kMessage.kPayload, kMessage.kWhat);
        }
        m_bMapChanged = false;
        return;
    }
    m_bInGame = true;
    m_dEntered = m_dNow;
    Answer(kDeptMisc, kMiscServerTime, std::vector<uint8_t>(kSampleTime, kSampleTime + 3), "time 12:30:00");
    for (const ZoneViewMessage& kMessage : CharacterEntryMessages(m_rkState.kCharacter))
        Answer(kMessage.iDepartment, kMessage.iCommand, kMessage.kPayload, kMessage.kWhat);
    const ZoneViewMessage kFriends = SampleFriendList();
    Answer(kFriends.iDepartment, kFriends.iCommand, kFriends.kPayload, kFriends.kWhat);
    Log(Who() + " quiet world (no other characters)");
    Tick(m_dNow);
}

void ZoneConnection::Tick(double dNow)
{
    m_dNow = dNow;
    if (!m_bInGame || WantsClose())
        return;
    PlayViewCues(dNow);
    for (const ZoneViewMessage& kMessage : m_kQuest.Tick(dNow, m_bSecondZone ? kSampleLinkX : kSampleStartX,
                                                         m_bSecondZone ? kSampleLinkY : kSampleStartY))
        Answer(kMessage.iDepartment, kMessage.iCommand, kMessage.kPayload, kMessage.kWhat);
    for (const ZoneViewMessage& kMessage : m_kDice.Tick(dNow))
        Answer(kMessage.iDepartment, kMessage.iCommand, kMessage.kPayload, kMessage.kWhat);
    for (const ZoneViewMessage& kMessage : m_kGathering.Tick(dNow))
        Answer(kMessage.iDepartment, kMessage.iCommand, kMessage.kPayload, kMessage.kWhat);
    for (const ZoneViewMessage& kMessage : m_kMending.Tick(dNow, m_uiOwnHp, m_usOwnHpSerial))
        Answer(kMessage.iDepartment, kMessage.iCommand, kMessage.kPayload, kMessage.kWhat);
    // Cues run in their time order (equal times keep the file's order).
    std::vector<ScenarioCue> kCues = m_kScenario.kCues;
    std::stable_sort(kCues.begin(), kCues.end(),
                     [](const ScenarioCue& kA, const ScenarioCue& kB) { return kA.iTenths < kB.iTenths; });
    // A cue waiting for a say line counts its seconds from the zone's hearing it.
    m_kCuePlayed.resize(kCues.size(), false);
    for (size_t i = 0; i < kCues.size(); ++i)
    {
        const ScenarioCue& kCue = kCues[i];
        if (m_kCuePlayed[i])
            continue;
        double dFrom = m_dEntered;
        if (!kCue.kOnChat.empty())
        {
            const auto kHeard = m_kHeardAt.find(kCue.kOnChat);
            if (kHeard == m_kHeardAt.end())
                continue;
            dFrom = kHeard->second;
        }
        if (dNow - dFrom < kCue.iTenths / 10.0)
            continue;
        m_kCuePlayed[i] = true;
        switch (kCue.eKind)
        {
        case ScenarioCue::kClose: Close("cue"); return;
        case ScenarioCue::kSystemMessage:
        {
            std::vector<uint8_t> kPayload;
            PutU16LE(kPayload, kCue.usCode);
            Answer(kDeptMisc, kMiscServerNotice, kPayload, "system message " + std::to_string(kCue.usCode));
            break;
        }
        case ScenarioCue::kStores:
            for (const ZoneViewMessage& kStore : m_kStore.Announce())
                Answer(kStore.iDepartment, kStore.iCommand, kStore.kPayload, kStore.kWhat);
            break;
        case ScenarioCue::kSend:
            Answer(kCue.iDepartment, kCue.iCommand, kCue.kPayload,
                   "cue message (" + std::to_string(kCue.kPayload.size()) + " bytes)");
            break;
        case ScenarioCue::kLink:
        {
            if (m_bSecondZone)
                break;  // the second zone links nowhere
            LinkRecord kLink;
            kLink.usMapIndex = m_kScenario.usLinkMapIndex;
            kLink.uiX = kSampleLinkX;
            kLink.uiY = kSampleLinkY;
            std::memcpy(kLink.acAddress, m_kScenario.kZoneBAddress.data(),
                        std::min(m_kScenario.kZoneBAddress.size(), kZoneAddressSize));
            kLink.usPort = static_cast<uint16_t>(m_kScenario.iZoneBPort);
            kLink.usUserNumber = m_kScenario.usUserNumber;
            uint8_t aucRecord[kLinkRecordSize];
            const size_t uiLength = BuildLinkRecord(kLink, aucRecord);
            Answer(kDeptZone, kZoneLinkCommand, std::vector<uint8_t>(aucRecord, aucRecord + uiLength),
                   "link to " + m_kScenario.kZoneBAddress + ":" + std::to_string(m_kScenario.iZoneBPort) + " map " +
                       std::to_string(m_kScenario.usLinkMapIndex));
            break;
        }
        }
    }
}

void ZoneConnection::OnChat(ByteReader& rkPayload, const std::string& kName)
{
    // 8/1: text8 of 1..127 bytes; echoed to the speaker as a say line (8/2: handle, n, flags with
    // bit 1 "show in the chat windows", the text).
    const size_t uiCount = rkPayload.U8();
    std::string kText;
    for (size_t i = 0; i < uiCount && rkPayload.Ok(); ++i)
        kText.push_back(static_cast<char>(rkPayload.U8()));
    if (!rkPayload.Ok() || uiCount == 0 || uiCount > 127 || !rkPayload.AtEnd())
    {
        Mismatch("chat line of " + std::to_string(rkPayload.Size()) + " bytes does not hold its count");
        return;
    }
    Log(kName + " chat " + Printable(kText));
    m_kHeardAt.emplace(kText, m_dNow);
    // A line starting with '&' is a developer command (the game asks its admin level so on entry):
    // it is not spoken and gets no echo. A character the scenario marks as a game master is told
    // its admin level by the notice the game recognises; the others get nothing.
    if (kText[0] == '&')
    {
        const ScenarioCharacter* pkStarted = m_rkState.iStartedSlot >= 0
                                                 ? m_rkState.FindCharacter(static_cast<uint8_t>(m_rkState.iStartedSlot))
                                                 : nullptr;
        if (kText == "&adminlevel" && pkStarted != nullptr && pkStarted->bGameMaster)
        {
            static constexpr char kAdminNotice[] = "Admin level is 100";
            // Sized, then copied (a range insert after the first byte drew a false bounds warning).
            std::vector<uint8_t> kNotice(1 + sizeof(kAdminNotice));
            kNotice[0] = static_cast<uint8_t>(sizeof(kAdminNotice));
            std::memcpy(kNotice.data() + 1, kAdminNotice, sizeof(kAdminNotice));
            Answer(kDeptAct, 17, kNotice, "admin level notice");
        }
        return;
    }
    std::vector<uint8_t> kSay(4 + kText.size());
    kSay[0] = static_cast<uint8_t>(kSampleOwnHandle & 0xFF);
    kSay[1] = static_cast<uint8_t>(kSampleOwnHandle >> 8);
    kSay[2] = static_cast<uint8_t>(uiCount);
    kSay[3] = 2;
    std::memcpy(kSay.data() + 4, kText.data(), kText.size());
    Answer(kDeptAct, 2, kSay, "say line echo");
}

void ZoneConnection::OnPingTest(ByteReader& rkPayload, const std::string& kName)
{
    // 2/18: the 76-byte ping record, returned with the zone's work times filled in.
    constexpr size_t kPingSize = 76;
    std::vector<uint8_t> kRecord;
    for (size_t i = 0; i < kPingSize; ++i)
        kRecord.push_back(rkPayload.U8());
    if (!rkPayload.Ok() || !rkPayload.AtEnd())
    {
        Mismatch("ping record of " + std::to_string(rkPayload.Size()) + " bytes");
        return;
    }
    Log(kName + " ping test");
    Answer(kDeptMisc, 18, kRecord, "ping record");
}

void ZoneConnection::PlayViewCues(double dNow)
{
    std::vector<ScenarioViewCue> kCues = m_kScenario.kViewCues;
    std::stable_sort(kCues.begin(), kCues.end(),
                     [](const ScenarioViewCue& kA, const ScenarioViewCue& kB) { return kA.iTenths < kB.iTenths; });
    while (m_uiNextViewCue < kCues.size() && dNow - m_dEntered >= kCues[m_uiNextViewCue].iTenths / 10.0)
    {
        const ScenarioViewCue& kCue = kCues[m_uiNextViewCue++];
        const uint32_t uiX = m_bSecondZone ? kSampleLinkX : kSampleStartX;
        const uint32_t uiY = m_bSecondZone ? kSampleLinkY : kSampleStartY;
        const std::vector<ZoneViewMessage> kMessages = kCue.eKind == ScenarioViewCue::kCrowd
                                                           ? BuildViewCrowd(kCue.usCount, uiX, uiY)
                                                           : BuildViewCue(kCue.eKind, kSampleOwnHandle, uiX, uiY);
        for (const ZoneViewMessage& kMessage : kMessages)
            Answer(kMessage.iDepartment, kMessage.iCommand, kMessage.kPayload, kMessage.kWhat);
        // The first zone's spawn has a gathering object too.
        if (kCue.eKind == ScenarioViewCue::kSpawn && !m_bSecondZone)
        {
            const ZoneViewMessage kBush = GatherBushSpawn(uiX, uiY);
            Answer(kBush.iDepartment, kBush.iCommand, kBush.kPayload, kBush.kWhat);
        }
    }
}

void ZoneConnection::OnTarget(ByteReader& rkPayload, const std::string& kName)
{
    // 9/1: the handle of the character the game targets.
    const uint16_t usHandle = rkPayload.U16();
    if (!rkPayload.Ok() || !rkPayload.AtEnd())
    {
        Mismatch("9/1 of " + std::to_string(rkPayload.Size()) + " bytes (2 expected)");
        return;
    }
    Log(kName + " target " + std::to_string(usHandle));
    ZoneViewMessage kInfo;
    if (GatherBushTargetInfo(usHandle, kInfo) || ViewPlayerTargetInfo(usHandle, kInfo))
        Answer(kInfo.iDepartment, kInfo.iCommand, kInfo.kPayload, kInfo.kWhat);
}

void ZoneConnection::AnswerPickUp(uint16_t usItem, uint16_t usHandle, const char* pcTaken, const char* pcRemoved)
{
    // The pick-up's answer (12/10): item id, count, result 833 (taken), handle; it also clears
    // the game's pending inventory request. Then the item leaves the ground.
    std::vector<uint8_t> kTaken;
    PutU16LE(kTaken, usItem);
    PutU32LE(kTaken, 1);
    PutU16LE(kTaken, 833);
    PutU16LE(kTaken, usHandle);
    Answer(kDeptItem, kItemUseAnswer, kTaken, pcTaken);
    std::vector<uint8_t> kRemove;
    PutU16LE(kRemove, usHandle);
    Answer(kDeptZone, kZoneObjectRemove, kRemove, pcRemoved);
}

void ZoneConnection::OnPickUp(ByteReader& rkPayload, const std::string& kName)
{
    // 12/9: the handle of the item on the ground the game picks up. The view's item goes once:
    // the zone takes it out of the view (6/5 with its handle).
    const uint16_t usHandle = rkPayload.U16();
    if (!rkPayload.Ok() || !rkPayload.AtEnd())
    {
        Mismatch("12/9 of " + std::to_string(rkPayload.Size()) + " bytes (2 expected)");
        return;
    }
    Log(kName + " pick up " + std::to_string(usHandle));
    if (m_kQuest.TakeDrop(usHandle))
    {
        // The Mossling's drop goes into the bag's first free cell from cell 9 (the cells before
        // are the road's).
        uint16_t usCell = 9;
        while (usCell < kSampleBagCells && m_kInventory.Find(static_cast<uint16_t>(kSampleBagType << 10 | usCell)) != nullptr)
            ++usCell;
        AnswerPickUp(kQuestDropItem, usHandle, "pick-up of the Mossling's drop answered",
                     "the Mossling's drop picked up");
        if (usCell < kSampleBagCells)
        {
            const uint16_t usLocation = static_cast<uint16_t>(kSampleBagType << 10 | usCell);
            Answer(kDeptItem, kItemCellChange, ItemCellPayload(usLocation, kQuestDropItem),
                   "the Mossling's drop in bag cell " + std::to_string(usCell));
        }
        return;
    }
    if (usHandle != kViewDropHandle || m_bDropPickedUp)
    {
        Mismatch("12/9 names " + std::to_string(usHandle) + ", no item on the ground");
        return;
    }
    m_bDropPickedUp = true;
    AnswerPickUp(kViewDropItem, usHandle, "pick-up answered", "item picked up");
    // The item goes into the bag.
    Answer(kDeptItem, kItemCellChange, ItemCellPayload(kPickedUpBagLocation, kViewDropItem),
           "picked-up item in bag cell " + std::to_string(kPickedUpBagCell));
}

void ZoneConnection::OnItemUse(ByteReader& rkPayload, const std::string& kName)
{
    // 12/21: the bag slot of the item the game uses, as the zone's bag holds it (ZoneInventory).
    // A Red Tonic is drunk: the use is accepted (12/22 {1792, item id}), the stack loses one
    // (12/1: the cell's count, or no item once the last is gone) and the HP rises (9/14). An item
    // this zone has no use for is refused (12/22 with code 1812, which the game shows and which
    // ends its waiting use); a slot that holds nothing is a fault of the game's, refused too.
    const uint8_t ucSlot = rkPayload.U8();
    if (!rkPayload.Ok() || !rkPayload.AtEnd())
    {
        Mismatch("12/21 of " + std::to_string(rkPayload.Size()) + " bytes (1 expected)");
        return;
    }
    Log(kName + " use item in bag slot " + std::to_string(ucSlot));
    const uint16_t usLocation = static_cast<uint16_t>(kSampleBagType << 10 | ucSlot);
    auto& rkItems = m_kInventory.Items();
    const auto it = ucSlot < kSampleBagCells ? rkItems.find(usLocation) : rkItems.end();
    const uint16_t usItemId = it != rkItems.end() ? it->second.usItemId : kSampleNoItem;
    if (it == rkItems.end() || usItemId != kSampleTonicItem || it->second.ucCount == 0)
    {
        if (it == rkItems.end())
            Mismatch("12/21 names bag slot " + std::to_string(ucSlot) + ", which holds no item");
        std::vector<uint8_t> kRefusal;
        PutU16LE(kRefusal, kItemUseRefused);
        PutU16LE(kRefusal, usItemId);
        Answer(kDeptItem, kItemUseAccepted, kRefusal,
               it == rkItems.end() ? "item use refused: nothing in bag cell " + std::to_string(ucSlot)
                                   : "item use refused: item " + std::to_string(usItemId) + " has no use in this zone");
        return;
    }
    std::vector<uint8_t> kResult;
    PutU16LE(kResult, kItemUseDone);
    PutU16LE(kResult, usItemId);
    Answer(kDeptItem, kItemUseAccepted, kResult, "item use accepted");
    const uint8_t ucLeft = static_cast<uint8_t>(it->second.ucCount - 1);
    if (ucLeft == 0)
        rkItems.erase(it);
    else
        it->second.ucCount = ucLeft;
    ZoneViewMessage kCell = m_kInventory.CellChange(usLocation);
    Answer(kCell.iDepartment, kCell.iCommand, kCell.kPayload,
           ucLeft == 0 ? "used item gone from bag cell " + std::to_string(ucSlot)
                       : "used item: " + std::to_string(ucLeft) + " left in bag cell " + std::to_string(ucSlot));
    // The tonic heals, up to the character's maximum.
    m_uiOwnHp = std::min(kSampleMaxHp, m_uiOwnHp + kSampleTonicHeal);
    std::vector<uint8_t> kHp;
    PutU32LE(kHp, m_uiOwnHp);
    PutU16LE(kHp, static_cast<uint16_t>(m_usOwnHpSerial + 1));
    Answer(kDeptBattle, kBattleOwnHp, kHp, "the own HP after the tonic: " + std::to_string(m_uiOwnHp));
}

void ZoneConnection::OnSent(int iDepartment, int iCommand, const std::vector<uint8_t>& kPayload)
{
    m_kInventory.NoteSent(iDepartment, iCommand, kPayload);
    m_kTownView.NoteSent(iDepartment, iCommand, kPayload);
    if (iDepartment == kDeptZone && iCommand == 9)
        m_bMapChanged = true;
    // The own HP as the zone last told it (9/14: HP, serial).
    if (iDepartment == kDeptBattle && iCommand == kBattleOwnHp && kPayload.size() == 6)
    {
        m_uiOwnHp = static_cast<uint32_t>(kPayload[0] | kPayload[1] << 8 | kPayload[2] << 16 | uint32_t(kPayload[3]) << 24);
        m_usOwnHpSerial = static_cast<uint16_t>(kPayload[4] | kPayload[5] << 8);
    }
}

void ZoneConnection::OnMove(int iCommand, ByteReader& rkPayload, const std::string& kName)
{
    // 8/23 (walk) and 8/25 (run): the start and the end as whole signed 32-bit x, y; 8/18: where
    // the character stopped. A walk or a run goes out into the view as 8/24 or 8/26 (handle,
    // start, end, speed), the mover included, whose game takes no walk of its own handle from it;
    // a stop is told to nobody but the others in view (none here).
    const int32_t iFromX = static_cast<int32_t>(rkPayload.U32());
    const int32_t iFromY = static_cast<int32_t>(rkPayload.U32());
    if (iCommand == 18)
    {
        if (!rkPayload.Ok() || !rkPayload.AtEnd())
        {
            Mismatch("8/18 of " + std::to_string(rkPayload.Size()) + " bytes (8 expected)");
            return;
        }
        Log(kName + " stop at " + std::to_string(iFromX) + "," + std::to_string(iFromY));
        return;
    }
    const int32_t iToX = static_cast<int32_t>(rkPayload.U32());
    const int32_t iToY = static_cast<int32_t>(rkPayload.U32());
    if (!rkPayload.Ok() || !rkPayload.AtEnd())
    {
        Mismatch("8/" + std::to_string(iCommand) + " of " + std::to_string(rkPayload.Size()) + " bytes (16 expected)");
        return;
    }
    Log(kName + (iCommand == 25 ? " run from " : " walk from ") + std::to_string(iFromX) + "," +
        std::to_string(iFromY) + " to " + std::to_string(iToX) + "," + std::to_string(iToY));
    std::vector<uint8_t> kMove;
    PutU16LE(kMove, kSampleOwnHandle);
    PutU32LE(kMove, static_cast<uint32_t>(iFromX));
    PutU32LE(kMove, static_cast<uint32_t>(iFromY));
    PutU32LE(kMove, static_cast<uint32_t>(iToX));
    PutU32LE(kMove, static_cast<uint32_t>(iToY));
    // The speed field: 0 leaves the watchers at their default pace.
    PutU16LE(kMove, 0);
    Answer(kDeptAct, iCommand + 1, kMove, iCommand == 25 ? "the run into the view" : "the walk into the view");
}

bool ZoneConnection::OnGatherRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName)
{
    ZoneGatherAnswer kAnswer = m_kGathering.OnRequest(iDepartment, iCommand, rkPayload, m_dNow);
    if (!kAnswer.bKnown)
        return false;
    Log(kName + " " + kAnswer.kLine);
    if (!kAnswer.kMismatch.empty())
        Mismatch(kAnswer.kMismatch);
    for (const ZoneViewMessage& kMessage : kAnswer.kAnswers)
        Answer(kMessage.iDepartment, kMessage.iCommand, kMessage.kPayload, kMessage.kWhat);
    return true;
}

bool ZoneConnection::AnswerZoneRequest(const ZoneGatherAnswer& kAnswer, const std::string& kName)
{
    if (!kAnswer.bKnown)
        return false;
    Log(kName + " " + kAnswer.kLine);
    if (!kAnswer.kMismatch.empty())
        Mismatch(kAnswer.kMismatch);
    for (const ZoneViewMessage& kMessage : kAnswer.kAnswers)
        Answer(kMessage.iDepartment, kMessage.iCommand, kMessage.kPayload, kMessage.kWhat);
    return true;
}

bool ZoneConnection::OnInventoryRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName)
{
    ZoneGatherAnswer kAnswer = m_kInventory.OnRequest(iDepartment, iCommand, rkPayload);
    if (!kAnswer.bKnown)
        return false;
    Log(kName + " " + kAnswer.kLine);
    if (!kAnswer.kMismatch.empty())
        Mismatch(kAnswer.kMismatch);
    for (const ZoneViewMessage& kMessage : kAnswer.kAnswers)
        Answer(kMessage.iDepartment, kMessage.iCommand, kMessage.kPayload, kMessage.kWhat);
    return true;
}
