#include "client/app/helpers/LoadNifAsNode.h"

#include "engine/core/scene/nodes/NiAVObject.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/core/stream/TextureLookup.h"

#include <cstring>

namespace
{
// Turns the release-after-upload switch on for a scope and puts the previous value back.
class ReleaseAfterUploadScope
{
public:
    ReleaseAfterUploadScope() : m_bPrevious(NiSourceTexture::GetReleaseAfterUpload())
    {
        NiSourceTexture::SetReleaseAfterUpload(true);
    }
    ~ReleaseAfterUploadScope() { NiSourceTexture::SetReleaseAfterUpload(m_bPrevious); }
    ReleaseAfterUploadScope(const ReleaseAfterUploadScope&) = delete;
    ReleaseAfterUploadScope& operator=(const ReleaseAfterUploadScope&) = delete;

private:
    bool m_bPrevious;
};

// The part of the path after its last folder separator (either slash).
const char* PathFileNamePart(const char* pcPath)
{
    const char* pcName = pcPath;
    for (const char* pc = pcPath; *pc != '\0'; ++pc)
    {
        if (*pc == '\\' || *pc == '/')
            pcName = pc + 1;
    }
    return pcName;
}
}

NiRefPtr<NiNode> LoadNifAsNode(const char* pcPath, TextureLookup* pkHelper)
{
    if (pcPath == nullptr || pcPath[0] == '\0')
        return nullptr;
    // The stream keeps at most kNameSize - 1 characters of the name; a longer path would be cut
    // and could open another file.
    if (std::strlen(pcPath) >= NiObjectStream::kNameSize)
        return nullptr;

    NiObjectStream kStream;
    if (pkHelper != nullptr)
        kStream.SetLoadHelper(pkHelper);

    {
        ReleaseAfterUploadScope kRelease;
        if (!kStream.LoadFile(pcPath))
            return nullptr;
    }

    NiRefPtr<NiNode> spNode = new NiNode();
    spNode->SetName(PathFileNamePart(pcPath));
    if (kStream.GetObjectCount() > 0)
    {
        NiObject* pkTop = kStream.GetObjectAt(0);
        if (IsKindOf(&NiAVObject::ms_kTypeRecord, pkTop))
            spNode->AttachChild(static_cast<NiAVObject*>(pkTop));
    }
    return spNode;
}
