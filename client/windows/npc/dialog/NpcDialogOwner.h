#pragma once
// What the NPC dialog asks of its owner, the in-game state: the own character (name, level, place,
// the map it stands on), the wedding state the wedding NPC's menu follows, the own character's
// emotions, the quest-script runner's scenario events, and the sending of the dialog's requests.
// A dialog without owner (the one made for the mini-house dealer) sends on the zone session
// directly and sees no character.
#include "client/windows/pattern/WindowRequest.h"

#include <cstdint>
#include <string>

class NpcDialogOwner
{
public:
    virtual ~NpcDialogOwner() = default;
    virtual void SendRequest(const WindowRequest& kRequest) = 0;
    virtual std::string GetDialogOwnName() const = 0;
    virtual uint8_t GetDialogOwnLevel() const = 0;
    // False without an own character.
    virtual bool GetDialogOwnPosition(float& rfX, float& rfY, float& rfZ) const = 0;
    // The current map's name as the map tables key it (12 bytes at most).
    virtual std::string GetDialogMapName() const = 0;
    // 0 no wedding business, 1 a proposal may be made, 2 married (a divorce may be asked).
    virtual int32_t GetDialogWeddingState() const = 0;
    virtual void PlayDialogEmotion(int32_t iEmotion) = 0;
    // A quest dialog's scenario event handed to the quest-script runner, and its reset when the
    // dialog closes.
    virtual void ApplyDialogScenario(int32_t iScenario, uint16_t usQuestId, uint8_t ucTag) = 0;
    virtual void ResetDialogScenario(int32_t iScenario) = 0;
};
