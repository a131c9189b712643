#pragma once
// The state of one clone operation (NiObject::Clone): which source objects have been copied and
// into what, which objects have run their FixupClone, and how copies are named.
//
// A context lives only for one clone on one thread. Every new context takes its name mode and
// append character from CloneSettings, the process-wide defaults (main thread only).
#include "engine/core/containers/NiHashMap.h"

#include <cstdint>

class NiObject;

// The process-wide clone defaults read when a cloning context is built.
class CloneSettings
{
public:
    // How copies are named: no name, the source's name, or the name with the append character.
    enum NameMode : int32_t
    {
        COPY_NONE = 0,
        COPY_EXACT = 1,
        COPY_UNIQUE = 2
    };

    static int32_t GetNameMode();
    // Game code sets 1 before it clones scene objects.
    static void SetNameMode(int32_t iNameMode);
    static char GetAppendChar();
    static void SetAppendChar(char cAppendChar);
    // Program-start values: name mode 0, append character '$' (used by tests).
    static void Reset();
};

class NiCloningContext
{
public:
    // Both maps with 37 buckets and pointer keys; name mode and append character copied from
    // CloneSettings.
    NiCloningContext();
    NiCloningContext(const NiCloningContext&) = delete;
    NiCloningContext& operator=(const NiCloningContext&) = delete;

    // Source object -> its copy (no references held).
    NiHashMap<NiObject*, NiObject*> m_kCloneMap;
    // Object -> true once its FixupClone has run.
    NiHashMap<NiObject*, bool> m_kProcessedMap;
    // A CloneSettings::NameMode value.
    int32_t m_iNameMode;
    char m_cAppendChar;
};
