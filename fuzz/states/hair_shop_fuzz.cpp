// The hair shop's readers of outside input (first byte picks): the coupon list (4/125) and the
// purchase result (4/121), and "HairInfo.qzt" images through the coupon rule.
#include "client/data/catalogue/CatalogueTables.h"
#include "client/protocol/LoginProtocol.h"
#include "client/states/hair/HairShopFrameWork.h"
#include "fuzz/FuzzSupport.h"
#include "platform/os/ByteReader.h"
#include "platform/os/File.h"

#include <array>
#include <string>

// Takes one branch per input, chosen by the first byte modulo 3, and hands the remaining bytes to
// it as the body. Two branches parse the body in memory and check success against its length. The
// third goes through a file in the work folder and a shared table, which it loads, queries and
// releases before returning.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    // Without a first byte there is no pick, and uiSize - 1 below would wrap around.
    if (uiSize == 0)
        return 0;
    const uint8_t ucPick = pucData[0] % 3;
    const uint8_t* pucBody = pucData + 1;
    const size_t uiBody = uiSize - 1;
    switch (ucPick)
    {
    case 0:
    {
        ByteReader kReader(pucBody, uiBody);
        uint16_t usResult = 0;
        std::array<CHairShopFrameWork::Coupon, CHairShopFrameWork::kCouponCount> akCoupons{};
        const bool bRead = CHairShopFrameWork::ReadHairCouponAck(kReader, usResult, akCoupons);
        // Checked both ways: 25 bytes must fail, 26 or more must succeed.
        FUZZ_CHECK(bRead == (uiBody >= 26));
        if (!bRead)
            for (const auto& kCoupon : akCoupons)
                FUZZ_CHECK(kCoupon.sItemId == -1 && kCoupon.usCount == 0);
        break;
    }
    case 1:
    {
        ByteReader kReader(pucBody, uiBody);
        uint16_t usCode = 0;
        // Checked one way only: success needs two bytes, but a refusal of a longer body passes.
        if (ReadResultCode(kReader, usCode))
            FUZZ_CHECK(uiBody >= 2);
        break;
    }
    case 2:
    {
        const std::string kPath = FuzzWorkFolder() + "HairInfo.qzt";
        os::WriteWholeFile(kPath.c_str(), pucBody, uiBody);
        // The result is not looked at, so the checks below must hold for a rejected image too.
        HairInfoTable::Load(kPath.c_str());
        const uint8_t aucStart[4] = {0x85, 0, 0, 0};
        // Steps through 0, 7, 14 up to 252; only 0 equals the start shape.
        for (uint32_t uiHair = 0; uiHair < 256; uiHair += 7)
        {
            const uint8_t aucShape[4] = {0x85, static_cast<uint8_t>(uiHair), 0, 0};
            bool bChanged = false;
            const uint8_t ucIndex = CHairShopFrameWork::CouponIndexOf(aucShape, aucStart, bChanged);
            // Only a differing hair is a change; no change needs no coupon.
            FUZZ_CHECK(bChanged == (uiHair != 0));
            FUZZ_CHECK(bChanged || ucIndex == CHairShopFrameWork::kNoCoupon);
        }
        HairInfoTable::Release();
        break;
    }
    default: break;
    }
    return 0;
}
