#pragma once
// NiKeyframeManager: the old-format controller that keeps a set of legacy sequences (NiSequence)
// by name, embedded in the same file or loaded from other files. It drives nothing: its update
// is empty.
//
// Record (after the NiTimeController record): a uint32 entry count, then per entry a from-file
// byte and
// - files of 4.1.0.3 and newer: from file, the sequence name, the file name (counted texts) and a
//   uint32 top-object index, loaded at once; otherwise the link of an NiSequence of this file;
// - older files: the sequence name, then from file the file name and index as above; otherwise
//   an embedded sequence: a uint32 value, the text-key link, a uint32 pair count and per pair a
//   target name and a controller link.
// An entry whose file cannot be loaded is skipped. Counts beyond the file, links to objects of
// other classes, and a sequence whose controllers lead back to this manager mark the file
// malformed. The sequences are not saved: the record is written with no entries, so a saved
// manager loads back empty.
//
// Cloning makes a manager of its own that shares the sequences. Main thread only.
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/object/NiTimeController.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class NiSequence;

class NiKeyframeManager : public NiTimeController
{
    NI_DECLARE_TYPE_RECORD(NiKeyframeManager, NiTimeController)

public:
    NiKeyframeManager();
    ~NiKeyframeManager() override;
    static NiObject* CreateObject();

    // CreateSequenceFromFile; false when it gives none. Renamed when a name is given, then
    // entered under its name (replacing a sequence of that name).
    bool AddSequenceFromFile(const char* pcFileName, const char* pcSequenceName, uint32_t uiIndex);
    // Enters the sequence under its name (an unnamed one under the empty name).
    void AddSequence(NiSequence* pkSequence);
    NiSequence* GetSequence(const char* pcName) const;
    uint32_t GetSequenceCount() const { return uint32_t(m_kSequences.size()); }

    void Update(float fTime) override;
    bool IsTargetKindValid() const override;

    NiObject* NewCopy(NiCloningContext& kContext) override;
    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    void PostResolveLinks(NiObjectStream& kStream) override;
    void SaveBinary(NiObjectStream& kStream) override;

private:
    struct PendingSequence
    {
        std::unique_ptr<char[]> m_spName;
        uint32_t m_uiValue = 0;
        std::vector<std::unique_ptr<char[]>> m_kTargetNames;
    };

    std::map<std::string, NiRefPtr<NiSequence>> m_kSequences;
    // Between LoadBinary and ResolveLinks: the embedded sequences of old files.
    std::vector<PendingSequence> m_kPending;
    bool m_bLinkedSequences = false;
};
