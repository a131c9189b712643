// The character windows' readers: the first input byte picks the report form of (32, 6) (even)
// or the own title list (odd: the character's title message, then the title list's rows). Checks:
// a form is refused exactly when shorter than its seven header bytes; its text is terminated,
// at most 128 bytes, and the message's own bytes up to its first zero. The title rows are at most
// 243, none of grade 0, their kept grade the low two bits of their grade, and the monster id only
// on weapon titles.
#include "client/characters/character/MainChar.h"
#include "client/states/game/handlers/GamePrison.h"
#include "client/windows/character/CharTitleWin.h"
#include "client/windows/pattern/WindowRequest.h"
#include "engine/core/system/NiSystem.h"
#include "fuzz/FuzzSupport.h"
#include "platform/os/ByteReader.h"

#include <cstring>
#include <span>
#include <vector>

namespace
{
MainChar& Main()
{
    static MainChar* s_pkMain = [] {
        EngineStartup();
        return new MainChar();
    }();
    return *s_pkMain;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize < 1)
        return 0;
    // A copy of exactly the message, so that a read past it is caught.
    const std::vector<uint8_t> kMessage(pucData + 1, pucData + uiSize);
    if ((pucData[0] & 1) == 0)
    {
        ByteReader kReader(kMessage.data(), kMessage.size());
        ReportFormRecord kForm;
        const bool bRead = ReadReportForm(kReader, kForm);
        FUZZ_CHECK(bRead == (kMessage.size() >= 7));
        const size_t uiText = strnlen(kForm.acText, sizeof(kForm.acText));
        FUZZ_CHECK(uiText <= kReportFormTextSize);
        if (bRead)
        {
            const size_t uiRest = std::min<size_t>(kMessage.size() - 7, kReportFormTextSize);
            FUZZ_CHECK(uiText <= uiRest);
            FUZZ_CHECK(std::memcmp(kForm.acText, kMessage.data() + 7, uiText) == 0);
            FUZZ_CHECK(uiText == uiRest || kMessage[7 + uiText] == 0);
        }
        else
            FUZZ_CHECK(uiText == 0);
        return 0;
    }
    MainChar& rkMain = Main();
    rkMain.SetTitleList(std::span<const uint8_t>(kMessage.data(), kMessage.size()));
    const OwnTitleList kTitles = OwnTitlesOf(rkMain);
    const std::vector<TitleRowRecord> kRows = CharTitleWin::MakeRowRecords(kTitles);
    FUZZ_CHECK(kRows.size() <= CharTitleWin::kMaxRows);
    FUZZ_CHECK(kRows.size() <= kTitles.kCharacterTitles.size() + kTitles.kWeaponTitles.size());
    for (const TitleRowRecord& kRow : kRows)
    {
        FUZZ_CHECK(kRow.ucGrade != 0);
        FUZZ_CHECK(kRow.GetKeptGrade() == (kRow.ucGrade & 3));
        FUZZ_CHECK(kRow.ucTitleId == CharTitleWin::kWeaponTitleId || kRow.usMonsterId == 0);
        const WindowRequest kChoice = CharTitleWin::MakeChoiceRequest(kRow);
        FUZZ_CHECK(kChoice.kBody.size() == 4 && kChoice.kBody[1] <= 0x3F);
    }
    return 0;
}
