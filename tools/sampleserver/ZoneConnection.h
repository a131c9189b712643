#pragma once
// One client connection to the sample zone server: the seed, then the zone login (6/1, 818
// bytes: the user number of the avatar list, the started character's 16 name bytes, 25 digests of
// 32 hexadecimal characters) answered with the character data blocks (4/56, 4/57, 4/60, 4/61
// with the gathering skill, 4/62, 4/71 with the gathering tool, 4/74), the store slot count
// (36/16) and the zone entry (6/2), or with a refusal (6/4). After the
// game's entry request (6/3) it sends the time of day (2/14) and nothing else (a quiet world: no
// other characters, monsters or doors; after a map change from the house back to the town, the
// town's view as the zone kept it: ZoneTownView), then plays the scenario's cues at their times: a system
// message (2/66 with a code), any message, the link record (6/10) that moves the game to the
// second zone server, or closing the connection. The character's walks and runs (8/23, 8/25) and
// stops (8/18) are checked and logged with their points; the first zone's gathering object is
// gathered as ZoneGathering says. The second zone server ("zoneb") serves the same
// road with the character standing on the link's map.
//
// Before the entry every message is checked against its layout ("MISMATCH zone#N ..."); in the
// game, messages the road does not know are logged as unchecked.
#include "tools/sampleserver/RoadConnection.h"
#include "tools/sampleserver/SampleRecords.h"
#include "tools/sampleserver/ZoneGathering.h"
#include "tools/sampleserver/skills/ZoneMending.h"
#include "tools/sampleserver/ZoneQuest.h"
#include "tools/sampleserver/ZoneStorage.h"
#include "tools/sampleserver/ZoneTownView.h"
#include "tools/sampleserver/academy/AcademyCompensation.h"
#include "tools/sampleserver/academy/ZoneGraduation.h"
#include "tools/sampleserver/guild/ZoneTournamentStorage.h"
#include "tools/sampleserver/guild/ZoneGuildNpc.h"
#include "tools/sampleserver/guild/ZoneGuildTendency.h"
#include "tools/sampleserver/ZoneInventory.h"
#include "tools/sampleserver/house/HouseInventory.h"
#include "tools/sampleserver/house/HouseRepair.h"
#include "tools/sampleserver/ZoneMount.h"
#include "tools/sampleserver/house/ZoneHouse.h"
#include "tools/sampleserver/wedding/ZoneWedding.h"
#include "tools/sampleserver/dice/ZoneDice.h"
#include "tools/sampleserver/house/HousePanelAnswers.h"
#include "tools/sampleserver/items/ZoneItemActions.h"
#include "tools/sampleserver/trade/ZoneStore.h"
#include "tools/sampleserver/trade/ZoneTrade.h"
#include "tools/sampleserver/npc/ZoneShop.h"
#include "tools/sampleserver/npc/ZoneNpcDialog.h"
#include <map>
#include <string>
#include <vector>

class ZoneConnection final : public RoadConnection
{
public:
    ZoneConnection(const SampleScenario& kScenario, SampleRoadState& rkState, int iNumber, ServerLog kLog,
                   bool bSecondZone = false);

    void Tick(double dNow) override;
    bool IsInGame() const { return m_bInGame; }
    // Opens the merchant's or the trainer's service: the goods' list (15/9, 15/10 or 15/11) goes
    // out and the purchases are answered (npc/ZoneShop.cpp). The NPC dialog's entries call it.
    void OpenShopService(ZoneShop::Service eService);

private:
    void OnMessage(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName) override;
    void OnChat(ByteReader& rkPayload, const std::string& kName);
    void OnPingTest(ByteReader& rkPayload, const std::string& kName);
    void OnMove(int iCommand, ByteReader& rkPayload, const std::string& kName);
    void OnTarget(ByteReader& rkPayload, const std::string& kName);
    void OnPickUp(ByteReader& rkPayload, const std::string& kName);
    // One item taken from the ground: the pick-up's answer and the item's removal.
    void AnswerPickUp(uint16_t usItem, uint16_t usHandle, const char* pcTaken, const char* pcRemoved);
    // The gathering requests (ZoneGathering); false for other messages.
    bool OnGatherRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName);
    void OnItemUse(ByteReader& rkPayload, const std::string& kName);
    // The zone's bag and the own HP follow what it sends.
    void OnSent(int iDepartment, int iCommand, const std::vector<uint8_t>& kPayload) override;
    // The leave countdown's cancel and the vault's flag (ZoneLeave.cpp); false for other messages.
    bool OnLeaveRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName);
    // The sample guild tournament match: the chat line that starts it and its requests
    // (ZoneTournament.cpp); false for other messages (the chat line goes on).
    bool OnTournamentRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName);
    // The chat lines "academies" and "academy master" standing in for the academy list and the
    // academy's appointment, and the academy storage (38/109) (academy/ZoneAcademy.cpp).
    bool OnAcademyChat(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName);
    // The guild tournament's storage and skill points (guild/ZoneTournamentStorage.cpp); false
    // for other messages (its chat lines go on).
    bool OnTournamentStorageRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName);
    // The weapon title windows' register and delete request (23/1, ZoneWeaponTitle.cpp).
    bool OnWeaponTitleRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName);
    // The item repair request (ZoneRepair.cpp); false for other messages.
    bool OnRepairRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName);
    // The skill book's requests (skills/ZoneSkills.cpp); false for other messages.
    bool OnSkillRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName);
    bool OnCraftingRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName);
    bool OnProductionRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName);
    // The party members' values after a join (ZoneParty.cpp); false for other messages.
    bool OnPartyRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName);
    // The NPC storage's requests (ZoneStorage); false for other messages.
    bool OnStorageRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName);
    // Logs a request a zone part knew, its mismatch, and sends its answers; false when unknown.
    bool AnswerZoneRequest(const ZoneGatherAnswer& kAnswer, const std::string& kName);
    // The trader's dialog requests (npc/ZoneNpcDialog.cpp); false for other messages.
    bool OnNpcDialogRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName);
    // The inventory window's requests (ZoneInventory); false for other messages.
    bool OnInventoryRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName);
    // The player trade with Corwin (trade/ZoneTrade); false for other messages.
    bool OnTradeRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName);
    // The private stores of the view's players and the own store (trade/ZoneStore); false for
    // other messages.
    bool OnStoreRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName);
    // The quest and the attack on the Mossling (ZoneQuest); false for other messages and for
    // those the other handlers also answer.
    bool OnQuestRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName);
    // The open merchant's or trainer's requests (npc/ZoneShop); false for other messages.
    bool OnShopRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName);
    void OnZoneLogin(ByteReader& rkPayload, const std::string& kName);
    void OnEntry(ByteReader& rkPayload, const std::string& kName);

    bool m_bSecondZone = false;
    bool m_bLoggedIn = false;
    bool m_bInGame = false;
    // The sample tournament match's stage (ZoneTournament.cpp: 0 none, 1 invited, 2 dice, 3 result).
    int m_iTournamentStage = 0;
    bool m_bDropPickedUp = false;
    // The academy storage's money, changed by the storage's money requests.
    int64_t m_iAcademyMoney = kSampleAcademyMoney;
    // The graduation reward the Old Sage's script asks for, paid into the carried money.
    ZoneGraduation m_kGraduation;
    // The own HP and its serial as last sent (9/14); the login's record starts it full.
    uint32_t m_uiOwnHp = kSampleMaxHp;
    uint16_t m_usOwnHpSerial = 0;
    double m_dNow = 0.0;
    double m_dEntered = 0.0;
    // The cues played so far (by their place in the scenario's time order), and when the zone
    // first heard each say line a cue waits for.
    std::vector<bool> m_kCuePlayed;
    std::map<std::string, double> m_kHeardAt;
    // The view cues (ZoneView) played so far.
    void PlayViewCues(double dNow);
    size_t m_uiNextViewCue = 0;
    // The first zone's gathering object and the gathering running on it.
    ZoneGathering m_kGathering;
    // The mending cast on the own character (skills/ZoneMending).
    ZoneMending m_kMending;
    // The zone's one bag (and the equipment), which the parts below read and change.
    ZoneInventory m_kInventory;
    // The NPC storage at the view's storage keeper.
    ZoneStorage m_kStorage{m_kInventory};
    // The guild tournament's storage (its items in the inventory) and skill points.
    ZoneTournamentStorage m_kTournamentStorage{m_kInventory};
    HouseInventory m_kHouseInventory;
    // The pony whistle's use mounts the own character.
    ZoneMount m_kMount;
    ZoneWedding m_kWedding;
    ZoneDice m_kDice;
    HousePanelAnswers m_kHousePanel;
    // The own house: its portal node in the town, the entry, the furniture requests, the leave.
    ZoneHouse m_kHouse;
    // The town's view the zone sent, sent again when the character comes back from the house;
    // whether a map change (6/9) went out since the last entry request.
    ZoneTownView m_kTownView;
    bool m_bMapChanged = false;
    // The furniture repairs with the house repair kits of the bag.
    HouseRepair m_kHouseRepair;
    // The item actions' answers (use, equip, unequip, sale) on the inventory's items.
    ZoneItemActions m_kItemActions{m_kInventory, m_kStorage};
    // The trade with the view's second player, over the inventory's bag.
    ZoneTrade m_kTrade{[this](uint32_t uiCell) { return m_kInventory.Find(static_cast<uint16_t>(9 << 10 | uiCell)) != nullptr; }};
    // The view's players' sell stores and the own store.
    ZoneStore m_kStore;
    // The merchant and the trainer the dialog opens.
    ZoneShop m_kShop;
    // The Old Sage's quest and the Mossling hunt.
    ZoneQuest m_kQuest;
    // The trader's dialog.
    ZoneNpcDialog m_kNpcDialog;
    // The guild NPC, whose talk opens the guild NPC's menu.
    ZoneGuildNpc m_kGuildNpc;
};
