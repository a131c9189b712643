/*
 * Computes MD5 texts and keeps one digest for each listed data file. Reset lays out the entries
 * with lower-cased names, Store matches a path against those names and fills in the digest, and
 * the getters hand out entries by index. An entry's index is its position in the name list, so
 * reordering that list changes which digest each index means.
 */
#include "client/data/catalogue/DataFileChecksums.h"

#include "engine/core/system/NiBoundedText.h"

#include <openssl/evp.h>

#include <cstring>

namespace
{
// The listed files in the order of the zone-login message.
constexpr const char* kChecksumFileNames[DataFileChecksums::kFileCount] = {
    "Abstate.qzt",         "ActiveSkill.qzt",     "CharacterTitleData.qzt", "ChargedEffect.qzt",
    "ClassName.qzt",       "Gather.qzt",          "GradeItemOption.qzt",    "ItemDismantle.qzt",
    "ItemInfo.qzt",        "MapInfo.qzt",         "MiniHouse.qzt",          "MiniHouseFurniture.qzt",
    "MiniHouseObjAni.qzt", "MobInfo.qzt",         "PassiveSkill.qzt",       "Riding.qzt",
    "SubAbstate.qzt",      "UpgradeInfo.qzt",     "WeaponAttrib.qzt",       "WeaponTitleData.qzt",
    "MiniHouseFurnitureObjEffect.qzt", "SetItem.qzt", "SetItemEffect.qzt", "MiniHouseEndure.qzt",
    "DiceDividind.qzt"};

// Changes only A to Z, whatever the locale; all other bytes stay as they are.
char LowerAsciiChecksum(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
}

std::string ComputeMd5Text(const void* pData, size_t uiLength)
{
    unsigned char aucDigest[EVP_MAX_MD_SIZE];
    unsigned int uiDigestLength = 0;
    // A failed digest or one that is not 16 bytes long gives an empty text, so callers must allow
    // for a result shorter than 32 characters.
    if (EVP_Digest(pData, uiLength, aucDigest, &uiDigestLength, EVP_md5(), nullptr) != 1 ||
        uiDigestLength != 16)
        return std::string();
    static const char kHexDigits[] = "0123456789abcdef";
    std::string kText(32, '0');
    for (unsigned int i = 0; i < 16; ++i)
    {
        // The high half of the byte comes first: 0x3F becomes "3f".
        kText[2 * i] = kHexDigits[aucDigest[i] >> 4];
        kText[2 * i + 1] = kHexDigits[aucDigest[i] & 0x0F];
    }
    return kText;
}

DataFileChecksums& DataFileChecksums::GetInstance()
{
    static DataFileChecksums s_kChecksums;
    return s_kChecksums;
}

DataFileChecksums::DataFileChecksums()
{
    Reset();
}

void DataFileChecksums::Reset()
{
    m_uiStoreCount = 0;
    for (int i = 0; i < kFileCount; ++i)
    {
        std::memset(m_akEntries[i].m_acDigest, 0, kDigestLength);
        CopyStringBounded(m_akEntries[i].m_acFileName, kFileNameSize, kChecksumFileNames[i]);
        // Store lower-cases the path and compares exactly, so the names must be lower case too:
        // "Abstate.qzt" is kept as "abstate.qzt".
        for (char* pc = m_akEntries[i].m_acFileName; *pc != '\0'; ++pc)
            *pc = LowerAsciiChecksum(*pc);
    }
}

bool DataFileChecksums::Store(const char* pcPath, const char* pcDigest)
{
    if (pcPath == nullptr || pcDigest == nullptr)
        return true;
    std::string kLower(pcPath);
    for (char& c : kLower)
        c = LowerAsciiChecksum(c);

    size_t uiStart = 0;
    // Walks the components from the left: "Data/ItemInfo.qzt" is tried as "data", then as
    // "iteminfo.qzt". At the last component uiEnd is the size, so the next start lies beyond it
    // and ends the loop.
    while (uiStart <= kLower.size())
    {
        size_t uiEnd = kLower.find_first_of("/\\", uiStart);
        if (uiEnd == std::string::npos)
            uiEnd = kLower.size();
        // Leading or doubled separators give empty components, which are passed over.
        if (uiEnd > uiStart)
        {
            const std::string kComponent = kLower.substr(uiStart, uiEnd - uiStart);
            for (int i = 0; i < kFileCount; ++i)
            {
                if (kComponent == m_akEntries[i].m_acFileName)
                {
                    if (m_uiStoreCount > static_cast<uint32_t>(kFileCount))
                        return false;
                    // Copies exactly 32 bytes without looking for a terminator, so pcDigest must
                    // hold at least that many. Storing the same file again overwrites its digest
                    // and still raises the count.
                    std::memcpy(m_akEntries[i].m_acDigest, pcDigest, kDigestLength);
                    ++m_uiStoreCount;
                    return true;
                }
            }
        }
        uiStart = uiEnd + 1;
    }
    return true;
}

const char* DataFileChecksums::GetDigest(int iIndex) const
{
    if (iIndex < 0 || iIndex >= kFileCount)
        return nullptr;
    return m_akEntries[iIndex].m_acDigest;
}

const char* DataFileChecksums::GetFileName(int iIndex) const
{
    if (iIndex < 0 || iIndex >= kFileCount)
        return nullptr;
    return m_akEntries[iIndex].m_acFileName;
}
