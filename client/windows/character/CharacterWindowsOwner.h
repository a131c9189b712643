#pragma once
// CharacterWindowsOwner: what the character status, title, report, revival and shout windows need
// of the in-game state beyond the player's own records (which the windows read themselves): the
// request sender, system messages, the running guild tournament's guild name, the own title
// lists, weapon-title names, the report senders (the state keeps the report text), the shout's
// word filter, inventory-cell dimming and the own character's life state. The in-game state
// implements it and hands itself to the create functions; tests give a recording one. Not owned
// by the windows. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

struct WindowRequest;

// One title the player holds as the title list shows it: a character title (id, packed byte:
// level in bits 0-5, grade in bits 6-7) or a weapon title (level, monster id, grade).
struct OwnCharacterTitle
{
    uint8_t ucTitleId = 0;
    uint8_t ucPacked = 0;
};
struct OwnWeaponTitle
{
    uint8_t ucLevel = 0;
    uint16_t usMonsterId = 0;
    uint8_t ucGrade = 0;
};
struct OwnTitleList
{
    std::vector<OwnCharacterTitle> kCharacterTitles;
    std::vector<OwnWeaponTitle> kWeaponTitles;
};

class CharacterWindowsOwner
{
public:
    virtual ~CharacterWindowsOwner() = default;

    // Sends a request on the session of the server that hears it.
    virtual void SendRequest(const WindowRequest& kRequest) = 0;
    virtual void PrintSystemMessage(const char* pcText) = 0;

    // The guild name the guild tournament record holds while the tournament runs; false otherwise.
    virtual bool GetTournamentGuildName(std::string& rkName) = 0;
    // The own character's titles in the character's order.
    virtual void GetOwnTitles(OwnTitleList& rkOut) = 0;
    // The title text the own character shows; false without an own character.
    virtual bool GetOwnTitleText(std::string& rkText) = 0;
    // The monster's name with its weapon-title words (empty when the title has none).
    virtual std::string GetWeaponTitleName(uint16_t usMonsterId, uint8_t ucLevel) = 0;

    // The report (32/1) with the state's report text; false when it was refused (nothing sent).
    virtual bool SendReportRequest(const char* pcName, const char* pcType, const char* pcDetails) = 0;
    // The withdrawal of a report (32/3).
    virtual bool SendReportWithdrawal(uint32_t uiReportNumber) = 0;

    // The shout text through the word filter; true when the filter changed it (rkText then holds
    // the filtered text).
    virtual bool FilterShoutText(std::string& rkText) = 0;
    // Dims or undims the inventory cell of a bag slot.
    virtual void DimBagCell(uint32_t uiSlot, bool bDim) = 0;
    // Whether the own character reports life state 5.
    virtual bool IsOwnCharacterInState5() = 0;
};
