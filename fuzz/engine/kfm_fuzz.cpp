// Animation control files: a refused file leaves the object as it was; a read one resolves only
// paths inside the resource root, and writes out in binary form to a file that reads back to the
// same records (transitions and chain steps naming sequences the file lacks included).
#include "engine/animation/sequences/KfmFileWriter.h"
#include "engine/animation/sequences/NiKfmFile.h"
#include "engine/core/object/NiRefPtr.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    NiKfmFile::SetResourceRoot("C:\\Data\\");
    NiRefPtr<NiKfmFile> spFile = new NiKfmFile;
    spFile->SetModelRoot("before");
    const int32_t iResult = spFile->LoadKfmBytes(pucData, uiSize, "C:\\Data\\Kfm\\fuzz.kfm");
    if (iResult != NiKfmFile::KFM_SUCCESS)
    {
        FUZZ_CHECK(spFile->GetSequenceCount() == 0 && std::strcmp(spFile->GetModelRoot(), "before") == 0);
        return 0;
    }
    if (const char* pcPath = spFile->GetModelPath())
        FUZZ_CHECK(NiKfmFile::IsPathInside(pcPath, "C:\\Data\\"));
    for (int32_t iId : spFile->GetSequenceIds())
    {
        if (const char* pcPath = spFile->GetSequencePath(iId))
            FUZZ_CHECK(NiKfmFile::IsPathInside(pcPath, "C:\\Data\\"));
    }

    const std::vector<uint8_t> kBytes = WriteKfmBinary(*spFile, KfmWriteOptions{});
    NiRefPtr<NiKfmFile> spAgain = new NiKfmFile;
    FUZZ_CHECK(spAgain->LoadKfmBytes(kBytes.data(), kBytes.size(), "C:\\Data\\Kfm\\fuzz.kfm") == NiKfmFile::KFM_SUCCESS);
    FUZZ_CHECK(spAgain->GetSequenceCount() == spFile->GetSequenceCount());
    FUZZ_CHECK(spAgain->GetLayerGroupCount() == spFile->GetLayerGroupCount());
    for (int32_t iId : spFile->GetSequenceIds())
    {
        spFile->FindSequence(iId)->m_kTransitions.ForEach([&](int32_t iDestId, const auto& spTransition) {
            const NiKfmFile::Transition* pkAgain = spAgain->FindTransition(iId, iDestId);
            FUZZ_CHECK(pkAgain != nullptr && pkAgain->m_kChainSteps.size() == spTransition->m_kChainSteps.size());
        });
    }
    return 0;
}
