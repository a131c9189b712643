#pragma once
// ItemDurabilityWatcher: a node of the packet-listener tree that watches the equipped class-26
// item every frame and warns in the system messages when its durability runs low (by value: 10
// and below, and 0; by percentage: 30, 10, 1 and 0 %, repeated every 5 seconds while armed), and
// that takes the server's repair result (12/54: the item's new durability, then the repair window
// finishes; a refusal cancels it with the refusal's text) and durability updates (12/55). One
// watcher exists while the player is in the game (InstallDurabilityWatcher on entering,
// ReleaseDurabilityWatcher with the window set). Warning texts come from the second text table
// and are filled with their values, never used as formats. Main thread only.
#include "client/app/framework/PgEventNode.h"

#include <string>

#include <cstdint>

class ItemRepairOwner;

class ItemDurabilityWatcher final : public PgEventNode
{
public:
    static constexpr float kRepeatSeconds = 5.0f;
    static constexpr uint32_t kRepeatLimit = 5;
    // Second text table.
    static constexpr uint32_t kBrokenKey = 0x0F3D5672;       // (value, name)
    static constexpr uint32_t kLowValueKey = 0x273D858C;     // (value, name)
    static constexpr uint32_t kLowPercentKey = 0x06F72F30;   // (name, percent)

    ItemDurabilityWatcher();

    void SetRepairOwner(ItemRepairOwner* pkOwner) { m_pkGame = pkOwner; }
    ItemRepairOwner* GetRepairOwner() const { return m_pkGame; }

    // The per-frame check at the time t (seconds).
    void Update(float fTime) override;
    // Department 12: 54 the repair result, 55 the durability update; others are not taken. A
    // message shorter than its record is taken and ignored.
    bool OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload) override;

    uint32_t GetRepeatCount() const { return m_uiRepeatCount; }
    bool IsRepeatArmed() const { return m_ucRepeatArmed != 0; }

private:
    void Warn(uint32_t uiValue, uint32_t uiPercent, const char* pcName, float fTime);
    void Print(const std::string& kText);
    void OnRepairResult(const ByteReader& rkPayload);

    float m_fLastRepeat = 0.0f;
    uint32_t m_uiRepeatCount = 0;
    uint8_t m_ucRepeatArmed = 0;
    uint32_t m_uiLastPercent = 0;
    uint32_t m_uiLastValue = 0;
    ItemRepairOwner* m_pkGame = nullptr;
};

// Makes the watcher once (under the tree's root) and gives it the owner; answers it.
ItemDurabilityWatcher* InstallDurabilityWatcher(ItemRepairOwner* pkOwner);
// Drops the program-wide reference: the watcher stops answering and leaves the tree at its next
// pass; the next install makes a fresh one.
void ReleaseDurabilityWatcher();
// The current watcher or null.
ItemDurabilityWatcher* GetDurabilityWatcher();
