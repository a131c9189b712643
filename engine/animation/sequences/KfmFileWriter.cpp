/*
 * Turns an NiKfmFile into the bytes of a KFM file, in one of two independent forms. WriteKfmBinary
 * sends numbers and texts through BodyWriter, which applies the byte order, and adds or drops
 * fields by version; the order of the writes is the file layout. WriteKfmText builds one string of
 * lines with fields parted by '#', and leaves out data that this form has no field for. Both walk
 * the sequences with their transitions first, then the layer groups, and leave the source object
 * unchanged.
 */
#include "engine/animation/sequences/KfmFileWriter.h"

#include "engine/animation/sequences/NiKfmFile.h"
#include "platform/os/ByteWriter.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
std::string VersionText(uint32_t uiVersion, int iParts)
{
    std::string kText;
    for (int i = 0; i < iParts; ++i)
    {
        if (i > 0)
            kText += '.';
        kText += std::to_string((uiVersion >> (24 - 8 * i)) & 0xFF);
    }
    return kText;
}

// Writes the body's values in the byte order chosen at construction. It keeps a reference to the
// ByteWriter, which has to outlive it.
class BodyWriter
{
public:
    BodyWriter(ByteWriter& kOut, bool bBigEndian) : m_kOut(kOut), m_bBigEndian(bBigEndian) {}

    void I32(int32_t iValue)
    {
        if (m_bBigEndian)
            m_kOut.U32BE(uint32_t(iValue));
        else
            m_kOut.I32(iValue);
    }
    void F32(float fValue)
    {
        // The bit pattern is copied, not converted, and goes through I32 so that floats follow the
        // same byte order: 1.0 is 0x3F800000, written as 3F 80 00 00 in big-endian.
        uint32_t uiBits;
        std::memcpy(&uiBits, &fValue, sizeof(uiBits));
        I32(int32_t(uiBits));
    }
    // Length and bytes; length 0 for no text.
    void Text(const char* pcText)
    {
        // No terminator is written, so "abc" takes 4 + 3 bytes. Null and empty text come out the
        // same.
        const size_t uiLength = pcText ? std::strlen(pcText) : 0;
        I32(int32_t(uiLength));
        m_kOut.Bytes(pcText, uiLength);
    }

private:
    ByteWriter& m_kOut;
    bool m_bBigEndian;
};

std::string FloatText(float fValue)
{
    char acText[32];
    // Nine significant digits are enough to read the same float back; 0.1f becomes "0.100000001".
    std::snprintf(acText, sizeof(acText), "%.9g", double(fValue));
    return acText;
}

// Puts a word in place of a null text so that the field still shows in the line. An empty text
// stays empty.
const char* TokenText(const char* pcText)
{
    return pcText ? pcText : "NULL";
}
} // namespace

std::vector<uint8_t> WriteKfmBinary(const NiKfmFile& kFile, const KfmWriteOptions& kOptions)
{
    const uint32_t uiVersion = kOptions.m_uiVersion;
    ByteWriter kOut;
    // The "b" before the line end sets this header apart from the one WriteKfmText writes.
    const std::string kHeader = ";Corvexia KFM File Version " + VersionText(uiVersion, 4) + "b\n";
    kOut.Bytes(kHeader.data(), kHeader.size());
    // Older versions have no byte to announce the order, so the big-endian option is ignored for
    // them.
    const bool bBigEndian = uiVersion >= NiKfmFile::MakeVersion(1, 2, 6, 0) && kOptions.m_bBigEndian;
    // The byte is 1 for little-endian and 0 for big-endian.
    if (uiVersion >= NiKfmFile::MakeVersion(1, 2, 6, 0))
        kOut.U8(bBigEndian ? 0 : 1);
    BodyWriter kBody(kOut, bBigEndian);

    if (uiVersion < NiKfmFile::MakeVersion(1, 2, 3, 0))
    {
        const bool bFolders = kOptions.m_pcModelFolder != nullptr || kOptions.m_pcKeyframeFolder != nullptr;
        kOut.U8(bFolders ? 1 : 0);
        // Both texts follow the flag even when only one folder is given; the missing one has
        // length 0.
        if (bFolders)
        {
            kBody.Text(kOptions.m_pcModelFolder);
            kBody.Text(kOptions.m_pcKeyframeFolder);
        }
    }
    kBody.Text(kFile.GetModelPathText());
    kBody.Text(kFile.GetModelRoot());
    if (uiVersion >= NiKfmFile::MakeVersion(1, 2, 2, 0))
    {
        // Both types come first, then both durations, not one transition after the other.
        kBody.I32(kFile.GetDefaultSyncTransition().m_eType);
        kBody.I32(kFile.GetDefaultNonSyncTransition().m_eType);
        kBody.F32(kFile.GetDefaultSyncTransition().m_fDuration);
        kBody.F32(kFile.GetDefaultNonSyncTransition().m_fDuration);
    }

    kBody.I32(int32_t(kFile.GetSequenceCount()));
    kFile.GetSequences().ForEach([&](int32_t iId, const std::unique_ptr<NiKfmFile::Sequence>& spSequence) {
        kBody.I32(iId);
        if (uiVersion < NiKfmFile::MakeVersion(1, 2, 5, 0))
            kBody.Text(nullptr);
        kBody.Text(spSequence->m_spFileName.get());
        kBody.I32(spSequence->m_iAnimIndex);
        kBody.I32(int32_t(spSequence->m_kTransitions.GetCount()));
        spSequence->m_kTransitions.ForEach(
            [&](int32_t iDestId, const std::shared_ptr<NiKfmFile::Transition>& spTransition) {
                kBody.I32(iDestId);
                // A transition marked as a default is only its destination id and type. The return
                // ends this one transition, and the loop goes on with the next.
                if (spTransition->m_iDefaultMarker == NiKfmFile::kMarkerDefaultSync)
                {
                    kBody.I32(NiKfmFile::TYPE_DEFAULT_SYNC);
                    return;
                }
                if (spTransition->m_iDefaultMarker == NiKfmFile::kMarkerDefaultNonSync)
                {
                    kBody.I32(NiKfmFile::TYPE_DEFAULT_NONSYNC);
                    return;
                }
                kBody.I32(spTransition->m_eType);
                kBody.F32(spTransition->m_fDuration);
                kBody.I32(int32_t(spTransition->m_kTextKeyPairs.size()));
                for (const NiKfmFile::TextKeyPair& kPair : spTransition->m_kTextKeyPairs)
                {
                    kBody.Text(kPair.GetStartKey());
                    kBody.Text(kPair.GetTargetKey());
                }
                const std::vector<NiKfmFile::ChainStep>& kSteps = spTransition->m_kChainSteps;
                const bool bSkippedStep = uiVersion < NiKfmFile::MakeVersion(1, 2, 4, 0) && !kSteps.empty();
                kBody.I32(int32_t(kSteps.size() + (bSkippedStep ? 1 : 0)));
                if (bSkippedStep)
                {
                    // The old layout's leading step, which readers drop.
                    kBody.I32(-2);
                    kBody.F32(0.0f);
                }
                for (const NiKfmFile::ChainStep& kStep : kSteps)
                {
                    kBody.I32(kStep.m_iSequenceId);
                    kBody.F32(kStep.m_fDuration);
                }
            });
    });

    kBody.I32(int32_t(kFile.GetLayerGroupCount()));
    kFile.GetLayerGroups().ForEach([&](int32_t iId, const std::unique_ptr<NiKfmFile::LayerGroup>& spGroup) {
        kBody.I32(iId);
        kBody.Text(spGroup->m_spName.get());
        kBody.I32(int32_t(spGroup->m_kMembers.size()));
        for (const NiKfmFile::LayerMember& kMember : spGroup->m_kMembers)
        {
            kBody.I32(kMember.m_iSequenceId);
            kBody.I32(kMember.m_iPriority);
            kBody.F32(kMember.m_fWeight);
            kBody.F32(kMember.m_fEaseInTime);
            kBody.F32(kMember.m_fEaseOutTime);
            if (uiVersion >= NiKfmFile::MakeVersion(1, 2, 1, 0))
                kBody.I32(kMember.m_iSynchronizeToId);
        }
    });
    return kOut.Release();
}

std::vector<uint8_t> WriteKfmText(const NiKfmFile& kFile, const KfmWriteOptions& kOptions)
{
    const uint32_t uiVersion = kOptions.m_uiVersion;
    const bool bLegacy = kOptions.m_bLegacyHeader;
    std::string kText = bLegacy ? ";Corvexium Version " + VersionText(uiVersion, 2) + "\n"
                                : ";Corvexia KFM File Version " + VersionText(uiVersion, 4) + "\n";
    // Legacy text below 2.0 has neither the step list nor the counted key pairs, which changes
    // both the transitions kept and the line layout below.
    const bool bHasChains = !bLegacy || uiVersion >= NiKfmFile::MakeVersion(2, 0, 0, 0);

    const bool bTakesFolders = !bLegacy || uiVersion >= NiKfmFile::MakeVersion(2, 1, 0, 0);
    if (bTakesFolders && (kOptions.m_pcModelFolder != nullptr || kOptions.m_pcKeyframeFolder != nullptr))
    {
        // One folder is enough for the whole block; the other line then reads NULL.
        kText += "DEFAULTPATHS#1\n";
        kText += std::string("DEFAULTNIFPATH#") + TokenText(kOptions.m_pcModelFolder) + "\n";
        kText += std::string("DEFAULTKFPATH#") + TokenText(kOptions.m_pcKeyframeFolder) + "\n";
    }
    kText += std::string("MODEL#") + TokenText(kFile.GetModelPathText()) + "#" + TokenText(kFile.GetModelRoot()) + "\n";

    kFile.GetSequences().ForEach([&](int32_t iId, const std::unique_ptr<NiKfmFile::Sequence>& spSequence) {
        // Sequence 3 with file "run.kf" and index 0 gives "ANIMATION# EVENTCODE 3#seq3#run.kf#
        // INDEX 0". The name after '#seq' is made up from the id.
        kText += "ANIMATION# EVENTCODE " + std::to_string(iId) + "#seq" + std::to_string(iId) + "#" +
                 TokenText(spSequence->m_spFileName.get()) + "# INDEX " + std::to_string(spSequence->m_iAnimIndex) +
                 "\n";
        spSequence->m_kTransitions.ForEach(
            [&](int32_t iDestId, const std::shared_ptr<NiKfmFile::Transition>& spTransition) {
                const int32_t eType = spTransition->m_eType;
                // Only m_eType decides here; the default marker that WriteKfmBinary looks at is
                // not consulted. Chains are dropped where the layout has no step list.
                if (eType != NiKfmFile::TYPE_BLEND && eType != NiKfmFile::TYPE_MORPH &&
                    !(eType == NiKfmFile::TYPE_CHAIN && bHasChains))
                    return;
                kText += "\tTRANSITION# EVENTCODE " + std::to_string(iDestId) + "# TYPE " +
                         (eType == NiKfmFile::TYPE_MORPH ? "MORPH" : "BLEND") + "# DURATION " +
                         FloatText(spTransition->m_fDuration);
                // Key pairs are written for blends only; a morph or a chain gets a count of 0 even
                // if it holds some.
                const size_t uiPairs = eType == NiKfmFile::TYPE_BLEND ? spTransition->m_kTextKeyPairs.size() : 0;
                if (bHasChains)
                {
                    const size_t uiSteps = eType == NiKfmFile::TYPE_CHAIN ? spTransition->m_kChainSteps.size() : 0;
                    // Each list follows its own count. A chain through 4 and 7 gives "#
                    // INTERMEDIATEANIMS 2#4#7# TEXTKEYPAIRS 0"; the step durations are not
                    // written.
                    kText += "# INTERMEDIATEANIMS " + std::to_string(uiSteps);
                    for (size_t i = 0; i < uiSteps; ++i)
                    {
                        kText += '#';
                        kText += std::to_string(spTransition->m_kChainSteps[i].m_iSequenceId);
                    }
                    kText += "# TEXTKEYPAIRS " + std::to_string(uiPairs);
                    for (size_t i = 0; i < uiPairs; ++i)
                        kText += std::string("#") + TokenText(spTransition->m_kTextKeyPairs[i].GetStartKey()) + "#" +
                                 TokenText(spTransition->m_kTextKeyPairs[i].GetTargetKey());
                }
                else
                {
                    // One pair always follows in this layout.
                    const NiKfmFile::TextKeyPair* pkPair = uiPairs > 0 ? &spTransition->m_kTextKeyPairs[0] : nullptr;
                    // Without a pair this gives "#NULL#NULL"; pairs after the first are left out.
                    kText += std::string("#") + TokenText(pkPair ? pkPair->GetStartKey() : nullptr) + "#" +
                             TokenText(pkPair ? pkPair->GetTargetKey() : nullptr);
                }
                kText += "\n";
            });
    });

    kFile.GetLayerGroups().ForEach([&](int32_t iId, const std::unique_ptr<NiKfmFile::LayerGroup>& spGroup) {
        // Appended piece by piece (a text literal joined to a temporary drew a false overlap warning).
        kText += "LAYERGROUP# GROUPID ";
        kText += std::to_string(iId);
        kText += "#";
        kText += TokenText(spGroup->m_spName.get());
        kText += "# LAYERS ";
        kText += std::to_string(spGroup->m_kMembers.size());
        // Only id and priority go into the text; weight, ease times and the synchronize id do not.
        // Group 1 "arms" with sequence 3 at priority 0 and 4 at priority 1 gives "LAYERGROUP#
        // GROUPID 1#arms# LAYERS 2#3#0#4#1".
        for (const NiKfmFile::LayerMember& kMember : spGroup->m_kMembers)
        {
            kText += "#";
            kText += std::to_string(kMember.m_iSequenceId);
            kText += "#";
            kText += std::to_string(kMember.m_iPriority);
        }
        kText += "\n";
    });
    kText += "END_KFM_FILE\n";
    // The text is copied byte for byte, without a terminating zero.
    return std::vector<uint8_t>(kText.begin(), kText.end());
}
