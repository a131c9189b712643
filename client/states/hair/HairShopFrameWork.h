#pragma once
// CHairShopFrameWork: the state in which the player changes the look of the character in play
// (hair, hair colour, face, gender), paid for with coupon items. It shows the character as a
// preview on the shop's background ("\shop\HairShopBack.nif" under the menu folder), asks the
// world manager for the account's coupons on entry, lets the windows try looks, picks the coupon
// that pays for the change (the coupon rule below), asks for confirmation and sends the change.
// Leaving asks the world manager for the avatar list and switches to character selection when it
// arrives.
//
// Coupon rule: a gender change needs coupon index 5; otherwise each changed part needs its grade
// minus one (grade 0 counts as 0) and the change needs the largest; the search for a coupon in
// hand goes upward from that index. The coupon that paid is the one whose count is lowered when
// the server accepts the change.
//
// Created once at start-up and owned by the framework manager; main thread only. The preview is
// registered with the character manager while the state is entered.
#include "client/app/framework/PgFrameWork.h"
#include "engine/core/object/NiRefPtr.h"

#include <array>
#include <cstdint>
#include <memory>

class CHairShopOkCancelWin;
class Char;
class GroundShadow;
class HairShopViewCtrlWin;
class HairShopWin;
class NiCamera;
class NiNode;
class PgNetSession;

class CHairShopFrameWork final : public PgFrameWork
{
    NI_DECLARE_TYPE_RECORD(CHairShopFrameWork, PgFrameWork)
public:
    enum Message : uintptr_t
    {
        MSG_TO_ACCOUNT = 9,
        MSG_BUY_CONFIRMED = 10,
        MSG_GENDER_CONFIRMED = 11,
        MSG_QUIT = 12,
    };
    struct Coupon
    {
        int16_t sItemId = -1;
        uint16_t usCount = 0;
    };
    static constexpr size_t kCouponCount = 6;
    static constexpr uint8_t kGenderCoupon = 5;
    static constexpr uint8_t kNoCoupon = 255;
    static constexpr uint16_t kCouponListOk = 4736;
    static constexpr uint16_t kPurchaseOk = 4736;
    static constexpr int32_t kPreviewIdle = 102010;
    static constexpr float kTurnRadiansPerSecond = 2.0f;
    static constexpr float kPreviewNodeScale = 1.5f;
    static constexpr uint32_t kTextNothingChanged = 0x827D7D69u;
    static constexpr uint32_t kTextNoCoupon = 0x9DF1C6C1u;
    static constexpr uint32_t kTextPayWith = 0x8F9E7F6Eu;
    static constexpr uint32_t kTextGenderChange = 0x6889597Fu;
    static constexpr uint32_t kTextPurchased = 0xA68A81BFu;
    static constexpr uint32_t kTextPurchaseFailed = 0xD4D93C40u;
    static constexpr uint32_t kTextPurchaseRefused = 0x94E7E8D1u;
    static constexpr uint32_t kTextPurchaseOther = 0x382D6040u;
    static constexpr uint32_t kTextDuplicateLogin = 0x16526A50u;
    static constexpr uint32_t kTextWorldLost = 0xCF16104Bu;

    // The coupon index a look needs against the starting look (changed false, 255: nothing
    // differs). Rows missing from the tables count grade 0.
    static uint8_t CouponIndexOf(const uint8_t (&aucShape)[4], const uint8_t (&aucStart)[4], bool& rbChanged);

    // 4/125: u16 result, six {u16 item id, u16 count}; false (nothing written) when short.
    static bool ReadHairCouponAck(ByteReader& rkPayload, uint16_t& rusResult, std::array<Coupon, kCouponCount>& rkOut);

    CHairShopFrameWork();
    ~CHairShopFrameWork() override;

    const char* GetName() const override { return "CHairShopFrameWork"; }
    bool OnEnter(const FrameWorkMessage* pkArgs) override;
    void Update(float fFrameTime) override;
    void Draw() override;
    void OnLeave() override;
    int OnPacket(int iDepartment, int iCommand, ByteReader& rkPayload) override;
    void OnFrameWorkMessage(uintptr_t uiId, uintptr_t uiA, uintptr_t uiB) override;

    // ---- Operations of the windows (the panel, turn and style windows) ---------------------------
    // Buy: the coupon for the change, then its yes/no box (yes: message 10); a box says why not.
    void ConfirmPurchase();
    // Leave: asks for the avatar list once (3/31).
    void RequestLeave();
    void Revert();
    void SetHair(uint8_t ucHairId);
    void SetHairColor(uint8_t ucPosition);
    void SetFace(uint8_t ucPosition);
    void SetGender(uint8_t ucBit);
    // The turn window's buttons: toggles turning and sets the direction.
    void ToggleTurning(bool bLeft);

    // The look before any change (also what a paid change becomes): shape record of the own
    // character; the start of every comparison.
    void SetStartingLook(const uint8_t (&aucShape)[4]);

    // ---- Answers -------------------------------------------------------------------------------
    int On_NC_ACCOUNT_CHARLIST_ACK(ByteReader& rkPayload);
    int On_NC_ACCOUNT_RESULT_CMD(ByteReader& rkPayload);
    int On_NC_CHARACTER_HAIRSHOP_ACK(ByteReader& rkPayload);
    int On_NC_CHARACTER_HAIRCOUPON_ACK(ByteReader& rkPayload);

    // ---- What tests and windows read ------------------------------------------------------------
    const uint8_t (&GetShape() const)[4] { return m_aucShape; }
    const uint8_t (&GetStartingLook() const)[4] { return m_aucStart; }
    const std::array<Coupon, kCouponCount>& GetCoupons() const { return m_akCoupons; }
    bool IsTurning() const { return m_bTurning; }
    bool IsTurnLeft() const { return m_bTurnLeft; }
    bool IsLeaveSent() const { return m_bLeaveSent; }
    Char* GetPreview() const { return m_pkPreview; }
    NiNode* GetSceneRoot() const;
    NiNode* GetAvatarNode() const;
    // The ground shadow at the index (null past the list).
    GroundShadow* GetShadow(size_t uiIndex) const;
    NiCamera* GetSceneCamera() const;
    PgNetSession* GetSession() const { return m_pkSession; }
    CHairShopOkCancelWin* GetPanelWin() const { return m_pkPanelWin; }
    HairShopViewCtrlWin* GetTurnWin() const { return m_pkTurnWin; }
    HairShopWin* GetStyleWin() const { return m_pkStyleWin; }

private:
    struct Scene;
    bool LoadScene();
    bool CreatePreview();
    bool BuildShadows();
    void UpdateShadows();
    void CopyEquipment();
    void RebuildPreview();
    void ChooseFirstLooks();
    void SendPurchase();
    void ShowBox(uint32_t uiStyle, const char* pcText, uintptr_t uiYesMessage);
    void CreateWindows();
    void DestroyWindows();

    std::unique_ptr<Scene> m_spScene;
    bool m_bTurning = false;
    bool m_bTurnLeft = false;
    bool m_bLeaveSent = false;
    Char* m_pkPreview = nullptr;
    // The windows (owned by the window manager; null when their class is not registered or their
    // build failed).
    CHairShopOkCancelWin* m_pkPanelWin = nullptr;
    HairShopViewCtrlWin* m_pkTurnWin = nullptr;
    HairShopWin* m_pkStyleWin = nullptr;
    uint8_t m_aucShape[4] = {};
    uint8_t m_aucStart[4] = {};
    PgNetSession* m_pkSession = nullptr;
    std::array<Coupon, kCouponCount> m_akCoupons{};
    // The coupon the last confirmed purchase is paid with (kNoCoupon: none).
    uint8_t m_ucPayingCoupon = kNoCoupon;
    float m_fLastTime = 0.0f;
    bool m_bHaveLastTime = false;
    // The toon outline's camera before the shop made its scene camera the outline camera.
    NiCamera* m_pkSavedToonCamera = nullptr;
};

// Installs the hair shop's creator in its framework slot and registers its windows by class name.
void InstallHairShopFrameWork();
