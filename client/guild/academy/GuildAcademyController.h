#pragma once
// GuildAcademyController: the client's hub of the guild academy. A node of the packet-listener
// tree under the root that takes the academy messages of department 38 which belong to no member
// list or request node, and 4/151, 45/14, 12/48 and 12/50. It owns the academy data (published
// through GetGuildAcademyData while it lives), makes the academy menu, ranking, honour, the two
// compensation windows and the academy storage at its start (by class name through the game
// window registry) and the academy member list as its child, marks the academy master's character with the effect
// "GuildAcademyBuff", and reports by events through its sink (owner: the in-game state): 24 a text,
// 40 refresh the guild window, 69 refresh the academy window.
//
// Every message is read with one bounded reader: short messages change nothing, counts are
// clamped to the entries the message holds, level and band codes are range-checked, texts are
// copied within their fields, server texts are never used as a format, and a window that was not
// made is skipped. One instance at a time; main thread only.
#include "client/app/framework/PgEventNode.h"
#include "client/characters/academy/GuildAcademyData.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

class ByteReader;
class Char;
class PgWin;

// What the controller needs of the in-game state; an unset hook is skipped.
struct GuildAcademyControllerHooks
{
    // A window the in-game state watches with the windows of NPC services.
    std::function<void(PgWin* pkWin)> kAddStateWindow;
    // The inventory window opened when it is not shown (12/48, 12/50 success).
    std::function<void()> kShowInventory;
};

// The controller's window slots, in the order it makes them.
enum class AcademyWindowSlot : int
{
    kMenu = 0,
    kRanking,
    kHonor,
    kMoneyCompensation,
    kItemCompensation,
    kStorage,
    kCount
};

class GuildAcademyController final : public PgEventNode
{
public:
    static constexpr int kEventNotice = 24;
    static constexpr int kEventGuildRefresh = 40;
    static constexpr int kEventAcademyRefresh = 69;

    static GuildAcademyControllerHooks& GetHooks();

    GuildAcademyController();
    ~GuildAcademyController() override;

    // Makes the windows and the member list.
    void OnStart() override;
    bool OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload) override;

    // A character that was deleted: when it carried the academy mark (the name the academy keeps
    // for it), the mark stops and the name is forgotten. True when it was the carrier.
    bool StopMarkOfDeleted(const CharNameKey& kName);

    academy::GuildAcademyData& GetData() { return m_kData; }
    PgWin* GetWindow(AcademyWindowSlot eSlot) const;
    const std::string& GetLastNotice() const { return m_kNotice; }
    const std::string& GetLastBoxText() const { return m_kBoxText; }

private:
    void Raise(int iKind, uintptr_t uiData = 0);
    void Print(const std::string& kText);
    void PrintKey(uint32_t uiKey);
    void ShowBox(const std::string& kText);
    bool IsInGuild() const;
    void MarkMaster(const CharNameKey& kName, bool bKeepWhenAbsent);

    bool OnAcademyInfo(ByteReader kReader);     // 4/151
    void OnMasterNamed(ByteReader kReader);     // 45/14
    void OnMasterChanged(ByteReader kReader);   // 38/91, 38/129 (reader at the name)
    void OnValues(ByteReader kReader);          // 38/8
    void OnNotice(ByteReader kReader);          // 38/38
    void OnDissolved();                         // 38/95
    void OnRelations(ByteReader kReader);       // 38/124
    void OnRelation(ByteReader kReader, bool bSet); // 38/125, 38/126
    bool OnAcademyMessage(int iCommand, ByteReader kReader);
    void OnCompensationNotice(ByteReader kReader, bool bAcademySide); // 38/115, 38/117
    void OnStorageMoneyAnswer(int iCommand, ByteReader kReader);      // 12/48, 12/50

    academy::GuildAcademyData m_kData;
    std::array<PgWin*, static_cast<size_t>(AcademyWindowSlot::kCount)> m_apkWindows{};
    std::string m_kNotice;
    std::string m_kBoxText;
};

// Makes the controller when none exists (the program keeps one reference) and sets the owner of
// its sink; answers it.
GuildAcademyController* CreateGuildAcademyController(PgEventSink* pkOwner);
// Finishes the controller (the tree releases it) and drops the program's reference.
void ReleaseGuildAcademyController();
GuildAcademyController* GetGuildAcademyController();
PgWin* GetGuildAcademyMenuWin();
PgWin* GetGuildAcademyRankingWin();
PgWin* GetGuildAcademyHonorWin();
PgWin* GetGuildAcademyMoneyCompensationWin();
PgWin* GetGuildAcademyItemCompensationWin();
PgWin* GetGuildAcademyStorageWin();

// The money text of a compensation notice: each non-zero part (gem, gold, silver, copper) with
// its word, joined without separators.
std::string FormatAcademyMoney(int64_t iAmount);
