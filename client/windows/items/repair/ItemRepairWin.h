#pragma once
// ItemRepairWin: the confirmation window of a repair with a repair kit. Using a kit hands the
// window the kit's bag slot (SetKit); choosing a class-26 item in the inventory hands it the
// target (SetTarget), and the in-game state opens it as the modal window. It shows the target's
// name, the kit's repair amount and the target's durability, and its OK button sends the repair
// request (12/53: kit slot, target location), after a question when part of the kit would be
// wasted. The repair ends by Cancel (the player, the server's refusal) or Finish (the server's
// success): the modes of the targeting go back to none, the cells are undimmed, a shown
// inventory is opened again to refresh, and the window forgets kit and target.
//
// The window reaches the in-game state through ItemRepairOwner. Made by CreateItemRepairWin
// (hidden, registered); main thread only.
#include "client/characters/items/ItemObject.h"
#include "client/ui/window/PgWinFrame.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <string>

class MessageWin;
class PgWinText;
struct WindowRequest;
class ItemRepairWin;

// What the repair window and the durability watcher need of the in-game state.
class ItemRepairOwner
{
public:
    virtual ~ItemRepairOwner() = default;
    // Sends a request on the zone session.
    virtual void SendRequest(const WindowRequest& kRequest) = 0;
    virtual void PrintSystemMessage(const char* pcText) = 0;
    // The in-game state's repair window (null when it was not made).
    virtual ItemRepairWin* GetItemRepairWin() = 0;
    virtual bool HasRepairInventoryWin() const = 0;
    virtual bool IsRepairInventoryShown() const = 0;
    // Closes the shown inventory window and opens it again.
    virtual void ReopenRepairInventory() = 0;
    // Dims or undims the inventory cell of an equipment or bag location.
    virtual void DimRepairCell(uint16_t usLocation, bool bDim) = 0;
    // The item-target mode and the inventory's service mode back to none (the kit's targeting
    // is over).
    virtual void EndRepairTargeting() = 0;
};

class ItemRepairWin : public PgWinFrame
{
public:
    static constexpr uintptr_t kCloseCommand = 10;
    static constexpr uintptr_t kOkCommand = 11;
    static constexpr uintptr_t kCancelCommand = 12;
    // Second text table.
    static constexpr uint32_t kTitleKey = 0x308D77B0;
    static constexpr uint32_t kAmountLabelKey = 0x57819E74;
    static constexpr uint32_t kDurabilityLabelKey = 0xD8B71D1A;
    static constexpr uint32_t kAlreadyFullKey = 0x1D603E91;
    static constexpr uint32_t kAlreadySentKey = 0x075F1A1C;
    static constexpr uint32_t kWasteQuestionKey = 0xD8461A2B;
    static constexpr uint32_t kCancelledKey = 0x6EE2F3B5;
    static constexpr uint32_t kFinishedKey = 0x2F2F8D8C;
    // First text table: the button captions.
    static constexpr uint32_t kOkCaptionKey = 0x4F5F499F;
    static constexpr uint32_t kCancelCaptionKey = 0x88A297E1;

    ItemRepairWin();
    ~ItemRepairWin() override;

    // Builds from "Game\MyHomeRepairKit.nif": frame, slot picture, title, panels, close, OK and
    // cancel buttons with captions, the two labels and the three value texts (these five at their
    // nodes' own scene places); centred. False when the scene or the frame is missing.
    bool LoadFromScene(PgEventSink* pkOwner, ItemRepairOwner* pkGame);

    // Kit slot := slot; kit := the bag item there (slots below 96); a ChargedEffect row of kind 27
    // named like the kit gives the repair amount (else the amount stays).
    void SetKit(uint32_t uiBagSlot);
    // The class-26 item at an equipment (below 29) or bag (below 96) location becomes the target:
    // its cell is dimmed, its maximum and current durability are read. Any other location, an
    // empty cell or an item without durability is refused (false, nothing changes).
    bool SetTarget(uint16_t usLocation);
    // The repair ends without (Cancel) or with (Finish) the server's success.
    void Cancel();
    void Finish();
    // Dims or undims the inventory cell of an equipment or bag location; other types nothing.
    void DimLocation(uint16_t usLocation, bool bDim);

    // The window's opening: the name, amount and durability texts when kit and target are set.
    void PlayOpenSound() override;
    // 11 OK; 10 close and 12 cancel end the repair (when the state has an inventory window).
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override;
    // The waste question's answer (event 26, data: pointer to 0 yes, 1 no).
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override;
    // The OK button's confirmation.
    void Confirm();

    // "(current/maximum) (percent%)" of the window's durability text.
    static std::string DurabilityText(uint32_t uiCurrent, uint32_t uiMaximum);

    bool IsRequestSent() const { return m_uiRequestSent != 0; }
    ItemObject* GetKit() const { return m_spKit.get(); }
    ItemObject* GetTarget() const { return m_spTarget.get(); }
    uint8_t GetKitSlot() const { return m_ucKitSlot; }
    uint16_t GetTargetLocation() const { return m_usTargetLocation; }
    uint32_t GetRepairAmount() const { return m_uiRepairAmount; }
    uint32_t GetCurrent() const { return m_uiCurrent; }
    uint16_t GetMaximum() const { return m_usMaximum; }
    MessageWin* GetQuestion() const { return m_spQuestion.get(); }
    PgWinText* GetNameText() const { return m_pkNameText; }
    PgWinText* GetAmountText() const { return m_pkAmountText; }
    PgWinText* GetDurabilityText() const { return m_pkDurabilityText; }

private:
    void End(uint32_t uiTextKey);
    void SendRepair();
    void Print(const char* pcText);

    uint32_t m_uiRequestSent = 0;
    // Held, so that an inventory change while the window is open never leaves them dangling.
    ItemObjectPtr m_spKit;
    ItemObjectPtr m_spTarget;
    uint8_t m_ucKitSlot = 0;
    uint16_t m_usTargetLocation = 0;
    uint32_t m_uiRepairAmount = 0;
    uint32_t m_uiCurrent = 0;
    uint16_t m_usMaximum = 0;
    PgWinText* m_pkNameText = nullptr;
    PgWinText* m_pkAmountText = nullptr;
    PgWinText* m_pkDurabilityText = nullptr;
    // The open question; held so that clearing its owner never reaches a freed box.
    NiRefPtr<MessageWin> m_spQuestion;
    ItemRepairOwner* m_pkGame = nullptr;
};

ItemRepairWin* CreateItemRepairWin(PgEventSink* pkOwner, ItemRepairOwner* pkGame);
