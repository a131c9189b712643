#pragma once
// NiSequence: the sequence form of animation files before 5.0.0.0: a name, parallel lists of
// target object names and time controllers (controller i drives the object named by target name
// i) and the text keys. Files of 4.1.0.3 and newer hold it as an object; older files hold an
// NiSequenceStreamHelper that ConvertStreamHelper turns into one. Controller sequences are made
// from it when an old file is loaded (InstallLegacySequenceReader).
//
// Record (read only; nothing is saved): the name (counted text), a uint32 value kept unused, the
// text-key link, a uint32 pair count, then per pair the target name (counted text) and the
// controller link. A count beyond the file, or links to objects of other classes (a keyframe
// manager among them), mark the file malformed. Main thread only.
#include "engine/core/object/NiObject.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class NiObjectStream;
class NiTextKeyExtraData;
class NiTimeController;

class NiSequence : public NiObject
{
    NI_DECLARE_TYPE_RECORD(NiSequence, NiObject)

public:
    // The stream loader's form: no name, no pairs.
    NiSequence();
    // Copies the name (null stays null); room for uiCapacity pairs (the arrays grow as needed).
    NiSequence(const char* pcName, uint32_t uiCapacity);
    ~NiSequence() override;
    static NiObject* CreateObject();

    const char* GetName() const { return m_spName.get(); }
    void SetName(const char* pcName);
    // Appends a copy of the name and the controller (referenced) at the same index; the index.
    uint32_t AddNameAndController(const char* pcTargetName, NiTimeController* pkController);
    uint32_t GetCount() const { return uint32_t(m_kTargetNames.size()); }
    // Null beyond the count (and for a pair without a name or controller).
    const char* GetTargetName(uint32_t uiIndex) const;
    NiTimeController* GetController(uint32_t uiIndex) const;
    NiTextKeyExtraData* GetTextKeys() const { return m_spTextKeys.get(); }
    void SetTextKeys(NiTextKeyExtraData* pkKeys);
    uint32_t GetValue() const { return m_uiValue; }
    void SetValue(uint32_t uiValue) { m_uiValue = uiValue; }

    void LoadBinary(NiObjectStream& kStream) override;
    void ResolveLinks(NiObjectStream& kStream) override;
    // Writes nothing: sequences are never saved.
    void SaveBinary(NiObjectStream& kStream) override;

private:
    std::unique_ptr<char[]> m_spName;
    std::vector<std::unique_ptr<char[]>> m_kTargetNames;
    std::vector<NiRefPtr<NiTimeController>> m_kControllers;
    NiRefPtr<NiTextKeyExtraData> m_spTextKeys;
    uint32_t m_uiValue = 0;
};

// A new sequence from the stream helper at the index of a loaded file older than 4.1.0.3, or
// null (newer file, index beyond the top objects, not a helper). The helper's first text-key
// extra data becomes the text keys and leaves it; its controllers, in chain order, pair up with
// its remaining string extra data as target names (a controller that is not a transform
// controller pairs as null; the chain is unlinked as it is walked); the helper keeps no extra
// data. Pairing stops at the first entry that is not a string extra data, or when either side
// runs out. Without a name the helper's own is used.
NiRefPtr<NiSequence> ConvertStreamHelper(NiObjectStream& kStream, uint32_t uiIndex, const char* pcName);
// The sequence at the index of a loaded stream: the NiSequence top object for files of 4.1.0.3
// and newer, the converted helper for older ones; renamed when a name is given. Null otherwise.
NiRefPtr<NiSequence> CreateSequenceFromStream(NiObjectStream& kStream, uint32_t uiIndex, const char* pcName);
// The same from a file loaded with a stream of its own. Null when the file does not load, when
// the name is absolute or holds a ".." component (names come from files), or when files name
// each other deeper than a few levels.
NiRefPtr<NiSequence> CreateSequenceFromFile(const char* pcFileName, uint32_t uiIndex, const char* pcName);

// Installs the reader that gives controller sequences the old sequence form of files before
// 5.0.0.0 (run by the animation library's start-up).
void InstallLegacySequenceReader();
