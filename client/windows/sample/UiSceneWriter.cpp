#include "client/windows/sample/UiSceneWriter.h"

#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/stream/NiObjectStream.h"

#include <algorithm>
#include <string>

UiSceneWriter::UiSceneWriter() : m_spRoot(new NiNode()) {}

UiSceneWriter::~UiSceneWriter() = default;

void UiSceneWriter::AddRect(const char* pcName, float fX0, float fY0, float fX1, float fY1)
{
    // The geometry takes ownership of the arrays.
    auto* pkVertices = new NiPoint3[4];
    auto* pkUVs = new NiFloatPair[4];
    auto* pusTriangles = new uint16_t[6];
    pkVertices[0] = NiPoint3(fX0, fY0, 0.0f);  // top-left
    pkVertices[1] = NiPoint3(fX1, fY0, 0.0f);  // top-right
    pkVertices[2] = NiPoint3(fX1, fY1, 0.0f);  // bottom-right
    pkVertices[3] = NiPoint3(fX0, fY1, 0.0f);  // bottom-left
    pkUVs[0] = NiFloatPair{0.0f, 0.0f};
    pkUVs[1] = NiFloatPair{1.0f, 0.0f};
    pkUVs[2] = NiFloatPair{1.0f, 1.0f};
    pkUVs[3] = NiFloatPair{0.0f, 1.0f};
    const uint16_t ausTriangles[6] = {0, 1, 2, 0, 2, 3};
    std::copy(ausTriangles, ausTriangles + 6, pusTriangles);
    NiRefPtr<NiTriShape> spShape(new NiTriShape(4, pkVertices, nullptr, nullptr, pkUVs, 1, 0, 2, pusTriangles));
    spShape->SetName(pcName);
    m_spRoot->AttachChild(spShape.get());
}

void UiSceneWriter::AddStates(const char* pcStem, const char* const* ppcSuffixes, uint32_t uiCount, float fX0,
                              float fY0, float fX1, float fY1)
{
    for (uint32_t i = 0; i < uiCount; ++i)
        AddRect((std::string(pcStem) + ppcSuffixes[i]).c_str(), fX0, fY0, fX1, fY1);
}

bool UiSceneWriter::Remove(const char* pcName)
{
    NiAVObject* pkNode = m_spRoot->FindObjectByName(pcName);
    if (pkNode == nullptr)
        return false;
    m_spRoot->DetachChild(pkNode);
    return true;
}

bool UiSceneWriter::Has(const char* pcName) const
{
    return m_spRoot->FindObjectByName(pcName) != nullptr;
}

bool UiSceneWriter::Save(const std::string& kPath) const
{
    NiObjectStream kStream;
    kStream.InsertTopLevelObject(m_spRoot.get());
    return kStream.SaveFile(kPath.c_str());
}
