#pragma once
// The MD5 digests of the 25 data-table files whose versions the client proves to the zone server.
//
// Contract: one static store for the whole run, filled while the tables load at start-up and
// read at every zone login (index i is digest i of the login message and the index the server
// names in its error). Reset clears it for tests. Main thread only.
#include <cstdint>
#include <string>

// The digest text of the bytes: MD5 as 32 lowercase hexadecimal digits, two per digest byte.
std::string ComputeMd5Text(const void* pData, size_t uiLength);

class DataFileChecksums
{
public:
    static constexpr int kFileCount = 25;
    static constexpr uint32_t kDigestLength = 32;
    static constexpr uint32_t kFileNameSize = 32;

    // The store of the run.
    static DataFileChecksums& GetInstance();

    // Names filled in (lower case), digests cleared, count 0.
    DataFileChecksums();

    // Records the digest (32 characters) of a file just read when one component of the path
    // (split at '/' and '\', compared in lower case, first component first) is one of the 25
    // names; answers true without storing for any other file. False only when the store count
    // has passed 25.
    bool Store(const char* pcPath, const char* pcDigest);
    // The 32-character digest of an entry (not terminated; 32 zero bytes until stored); null
    // outside 0..24.
    const char* GetDigest(int iIndex) const;
    // The lower-case file name of an entry; null outside 0..24.
    const char* GetFileName(int iIndex) const;
    uint32_t GetStoreCount() const { return m_uiStoreCount; }

    // Back to the state after construction (tests).
    void Reset();

private:
    struct Entry
    {
        char m_acDigest[kDigestLength];
        char m_acFileName[kFileNameSize];
    };

    uint32_t m_uiStoreCount = 0;
    Entry m_akEntries[kFileCount];
};
