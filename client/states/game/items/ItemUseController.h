#pragma once
// ItemUseController: one use of a bag item, as a node of the packet-listener tree. The inventory
// and the quick slots get the controller (Get), give it the bag slot, the in-game state and the
// state as owner sink; the next update pass starts it, which decides whether the use is refused
// (a message), asks the player (a message box whose answer comes back as event 26), casts (the
// item casting bar, 12/25 at its end), hands the slot to another window, or sends the use request
// (12/21). The server's answers 12/22 (done) and 12/26 (the item's skill cool-down starts) reach it
// through the tree. It finishes with its use; the tree then drops it and the next use makes a new
// one.
//
// The windows this use hands over to: the shout input and production reload through the owner's
// events, the house's repair-kit window, the guild-name and guild-tendency boxes, the inventory's
// item-target step and the mini-house edit mode directly; the casting action through ItemUseHooks
// (an operation nobody installed is reported once and skipped).
// The inventory cells are dimmed through the state's operation kInventoryCellsDimmed.
// Texts come from the text tables and are filled with their arguments, never used as formats.
// At most one controller exists; main thread only.
#include "client/app/framework/PgEventNode.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <functional>
#include <string>

class CastingBarWin;
class GameFrameWork;
class ItemObject;
class MessageWin;
struct GameRequest;

// What an item use asks of the windows around it (the slot is the bag slot of the item).
struct ItemUseHooks
{
    // Replaces the state's own request sending and message printing (tests record them).
    std::function<void(const GameRequest& kRequest)> kSend;
    std::function<void(const std::string& kText)> kShowText;
    // The main character's casting action for an item with a casting time.
    std::function<void(uint32_t uiCastMs)> kStartCastAction;
};
ItemUseHooks& GetItemUseHooks();

class ItemUseController final : public PgEventNode
{
public:
    enum Mode : int32_t
    {
        kModeIdle = 0,
        kModeConfirm = 1,
        kModeNoCastTime = 2,
        kModeCasting = 3,
        kModeOther = 4,
    };
    static constexpr int kEventShowText = 24;
    static constexpr int kEventBoxAnswer = 26;
    static constexpr int kEventCastEnd = 38;
    static constexpr int kEventShoutInput = 50;
    static constexpr int kEventWingItem = 51;
    static constexpr int kEventProductionReload = 65;

    // The current controller, made (under the tree's root) when there is none.
    static ItemUseController* Get();
    // The current controller or null (nothing made).
    static ItemUseController* Peek();
    // The bar an item's cast runs on (the production bar), while it is alive; null before one
    // was made or after it went.
    static CastingBarWin* GetCastingBar();
    // Clears the program-wide pointer.
    ~ItemUseController() override;

    // The bag slot of the item to use (read when the node starts).
    void SetSlot(uint32_t uiSlot) { m_uiSlot = uiSlot; }
    // The in-game state that sends the requests and shows the texts (also the owner sink).
    void SetGameState(GameFrameWork* pkState);

    // The decision on the use.
    void OnStart() override;
    // Box answers (26), the end of the cast (38) and the texts and hand-overs this node posts.
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;
    // While casting: moving cancels the cast (12/25, finished); the cast time run out ends it as
    // event 38 does, unless the server has already answered.
    void Update(float fTime) override;
    // Department 12: 22 finishes the node; 26 starts the skill's cool-down once (modes 2 and 3).
    bool OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload) override;

    int32_t GetMode() const { return m_iMode; }
    uint32_t GetSlot() const { return m_uiSlot; }
    uint16_t GetSkillId() const { return m_usSkillId; }
    bool IsAnswered() const { return m_uiAnswered != 0; }

private:
    ItemUseController();

    void Post(int iKind, uintptr_t uiData);
    void PostText(const std::string& kText);
    void PostSlot(int iKind);
    void Send(const GameRequest& kRequest);
    // Opens a two-button question whose answer comes back as event 26; false (nothing asked) when
    // the box cannot be made.
    bool Ask(const std::string& kText, bool bModal, const char* pcName = nullptr);
    // Applies the item's skill (the ActiveSkill row of the name; "-" none): the cool-down and
    // state checks, the mode and the casting bar. False when the use ends here.
    bool ApplySkill(const char* pcSkillName);
    void OnAnswer(uint32_t uiAnswer);
    void EndCast();

    int32_t m_iMode = kModeIdle;
    uint32_t m_uiSlot = 0;
    uint32_t m_uiAnswered = 0;
    uint16_t m_usSkillId = 0xFFFF;
    uint32_t m_uiCastMs = 0;
    float m_fTime = 0.0f;
    float m_fCastEnd = -1.0f;
    GameFrameWork* m_pkGameState = nullptr;
    // The open question; held so that clearing its owner never reaches a freed box.
    NiRefPtr<MessageWin> m_spBox;
};

// The item casting bar opened again (the window set's set-up); nothing when none was made.
void OpenItemCastingBar();
// Department 45 command 16 with the slot byte.
void SendItemUseByte(GameFrameWork* pkState, uint32_t uiSlot);
// Whether the item's ItemViewInfo internal name is exactly the text.
bool ItemHasViewName(const ItemObject* pkItem, const char* pcName);
// The inventory's item-target step for a bag slot: refused with a text while one is pending or
// the inventory is in a target mode; otherwise the inventory window takes the slot, its target
// mode becomes 6 and the step is pending.
void StartItemTargetSelection(GameFrameWork* pkState, const ItemObject* pkItem, uint32_t uiSlot);

// The inventory window's part of the item-target step, for the in-game state the repair serves
// (the owner of the live durability watcher; GameItemRepair.cpp): whether its inventory window
// exists, and (close it, dim the kit's cell, open it modal, give the kit's bag slot to the item
// repair window) false, with nothing done, when there is no item repair window.
bool HasItemTargetInventoryWin();
bool BeginItemTargetRepair(uint32_t uiSlot);
// The program-wide values of the item-target step (the inventory window clears them).
bool& ItemTargetSelectionPending();
int32_t& InventoryTargetMode();

// The in-game state uses the bag slot through the controller: false (nothing done) for a slot
// of 96 or more, or while another use is already under way.
bool UseBagItem(GameFrameWork* pkState, uint32_t uiSlot);
