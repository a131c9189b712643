// The server's question for the message box (15/1) read from the whole message. Checks: a
// message shorter than the answer count is refused; the body holds at most 127 bytes and each
// label at most 31, none with a zero byte inside; the answer count is at most 3; results of
// answers the message does not reach stay 0 and their labels empty.
#include "client/windows/system/QuestionRecord.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstring>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    QuestionRecord kRecord;
    const bool bRead = ReadQuestionRecord(std::span<const uint8_t>(pucData, uiSize), kRecord);
    FUZZ_CHECK(bRead == (uiSize >= QuestionRecord::kMinimumBytes));
    FUZZ_CHECK(kRecord.kBody.size() <= QuestionRecord::kBodyBytes - 1);
    FUZZ_CHECK(std::memchr(kRecord.kBody.data(), 0, kRecord.kBody.size()) == nullptr);
    FUZZ_CHECK(kRecord.ucAnswerCount <= 3);
    const size_t auiAt[3] = {142, 175, 208};
    for (size_t i = 0; i < 3; ++i)
    {
        FUZZ_CHECK(kRecord.akLabel[i].size() <= QuestionRecord::kLabelBytes - 1);
        FUZZ_CHECK(std::memchr(kRecord.akLabel[i].data(), 0, kRecord.akLabel[i].size()) == nullptr);
        if (auiAt[i] >= uiSize)
        {
            FUZZ_CHECK(kRecord.aucResult[i] == 0);
            FUZZ_CHECK(kRecord.akLabel[i].empty());
        }
        else
            FUZZ_CHECK(kRecord.akLabel[i].size() <= uiSize - auiAt[i] - 1);
    }
    return 0;
}
