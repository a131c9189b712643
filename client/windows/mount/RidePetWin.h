#pragma once
// RidePetWin: the panel shown while the player rides a mount: its portrait (after the hunger, or
// the just-fed face for two seconds after a feed), its name, a hunger bar with "%d/%d" and a
// velocity line. A right click on the portrait folds the details away or back; a feed item
// dropped from the bag feeds the mount through the action window's command object. The in-game
// state makes it once, sets the mount and opens it when the player mounts, and passes hunger
// values, the velocity and the feed result. Main thread only.
#include "client/app/helpers/OneShotTimer.h"
#include "client/ui/window/PgWinFrame.h"
#include "engine/core/object/NiRefPtr.h"

#include <array>
#include <cstdint>
#include <string>

class GaugeBar;
class NiTexture;
class PgWinImage;
class PgWinText;

// The Riding table's columns this window reads.
struct RidingRowView
{
    uint16_t usMountId = 0;
    std::string kDisplayName;    // byte 34, 32 bytes
    uint8_t ucNoFeed = 0;        // byte 130 (non-zero: the mount takes no feed)
    std::string kFeedName;       // byte 132, 32 bytes ("-": none)
    uint16_t usHungerMax = 0;    // byte 198
    std::array<std::string, 3> akPortraits;  // bytes 234, 250, 266, 16 bytes each: fed, hungry, just fed
};

// The first Riding row whose 16-bit id is the mount id; false when the table or row is missing.
// Fields past a short row read empty (0).
bool FindRidingRow(uint16_t usMountId, RidingRowView& rkRow);

class RidePetWin : public PgWinFrame
{
public:
    static constexpr uint32_t kFeedItemClass = 22;
    static constexpr float kFedFaceSeconds = 2.0f;
    // The portraits by index: above zero hunger, hungry, just fed.
    static constexpr uint32_t kFaceFed = 0;
    static constexpr uint32_t kFaceHungry = 1;
    static constexpr uint32_t kFaceJustFed = 2;

    RidePetWin();
    ~RidePetWin() override;

    // "Game\PetFace.nif" with texture 4: frame, panels, the default portrait "coll01", the bar
    // and its caps, the name, hunger and velocity texts; placed at (0, 0.23) of the screen.
    bool LoadFromScene(PgEventSink* pkOwner);

    void SetMount(uint32_t uiMountId);
    void SetHunger(int32_t iValue);
    void ShowFedFace();
    // Stores the velocity and shows it with the second table's text 0xE4F43647.
    void SetVelocity(int32_t iVelocity);
    void SetExpanded(bool bExpanded);
    // The face after the hunger: the fed portrait above 0, the hungry one at 0.
    void UpdateFace();

    void Update(float fTime) override;
    void ProcessMouse(bool& rbHovered) override;
    bool CanDrop(UiDrag* pkDrag, int32_t iX, int32_t iY) override;

    uint32_t GetMountId() const { return m_uiMountId; }
    int32_t GetHungerMax() const { return m_iHungerMax; }
    int32_t GetHunger() const { return m_iHunger; }
    int32_t GetVelocity() const { return m_iVelocity; }
    bool IsExpanded() const { return m_ucExpanded != 0; }
    bool IsFedFaceShown() const { return m_kFaceTimer.m_iState == OneShotTimer::kRunning; }
    NiTexture* GetPortrait(uint32_t uiFace) const { return uiFace < 3 ? m_aspPortraits[uiFace].get() : nullptr; }
    // The texture the face image shows now.
    NiTexture* GetShownFace() const;
    PgWinText* GetNameText() const { return m_pkName; }
    PgWinText* GetHungerText() const { return m_pkHunger; }
    PgWinText* GetVelocityText() const { return m_pkVelocity; }
    GaugeBar* GetBar() const { return m_pkBar; }
    GaugeBar* GetStartCap() const { return m_pkStartCap; }
    GaugeBar* GetEndCap() const { return m_pkEndCap; }
    PgWinImage* GetFace() const { return m_pkFace; }

private:
    void ShowFace(uint32_t uiFace);
    void PrintToOwner(const char* pcText);

    OneShotTimer m_kFaceTimer;
    uint32_t m_uiMountId = 0;
    int32_t m_iHungerMax = 0;
    int32_t m_iHunger = 0;
    int32_t m_iVelocity = 0;
    uint8_t m_ucExpanded = 1;
    PgWinImage* m_pkPanel02 = nullptr;
    PgWinImage* m_pkPanel03 = nullptr;
    PgEventSink* m_pkOwner = nullptr;
    PgWinText* m_pkName = nullptr;
    PgWinText* m_pkHunger = nullptr;
    PgWinText* m_pkVelocity = nullptr;
    GaugeBar* m_pkBar = nullptr;
    GaugeBar* m_pkStartCap = nullptr;
    GaugeBar* m_pkEndCap = nullptr;
    PgWinImage* m_pkFace = nullptr;
    std::array<NiRefPtr<NiTexture>, 3> m_aspPortraits;
    NiRefPtr<NiTexture> m_spDefaultFace;
};

RidePetWin* CreateRidePetWin(PgEventSink* pkOwner);
void RegisterMountWindows();
