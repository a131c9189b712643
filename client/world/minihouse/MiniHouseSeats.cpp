/*
 * Keeps track of who uses which action position of a piece and works out where a seated character
 * is placed. CollectActPos gathers the model nodes whose names contain "ActPos", and the
 * nearest-position and by-number searches both choose from that list. Occupancy itself lives in
 * the FurnitureObject pieces reached through the FurnitureMap, while SetFurnitureUse changes just
 * the record it is given. ComputeSeatPose builds the pose from the chosen node and the piece's
 * root, using RotationAngleAxis to take the root's turn apart. The cost text at the end is
 * independent of the rest.
 */
#include "client/world/minihouse/MiniHouseSeats.h"

#include "client/world/minihouse/FurnitureObject.h"
#include "engine/core/scene/nodes/NiAVObject.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
constexpr const char kActPosName[] = "ActPos";
// The length of "ActPos": the digits of a position's name start this many characters after the
// match.
constexpr size_t kActPosPrefix = 6;

// Depth first in child order, which decides ties in FindNearestActPos. A matching node is taken as
// a whole: its own children are not searched.
void CollectActPos(NiAVObject* pkObject, std::vector<NiAVObject*>& rkOut)
{
    if (pkObject == nullptr)
        return;
    const char* pcName = pkObject->GetName();
    if (pcName != nullptr && std::strstr(pcName, kActPosName) != nullptr)
    {
        rkOut.push_back(pkObject);
        return;
    }
    auto* pkNode = dynamic_cast<NiNode*>(pkObject);
    if (pkNode == nullptr)
        return;
    for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
        CollectActPos(pkNode->GetAt(i), rkOut);
}

float Length(const NiPoint3& k)
{
    return std::sqrt(k.x * k.x + k.y * k.y + k.z * k.z);
}
}  // namespace

bool SetFurnitureUse(FurnitureUseRecord& rkUse, int32_t iHandle, uint8_t ucActPos, const MHEmotionRow* pkRow,
                     bool bMainSeated, const std::function<void()>& kSendLeave)
{
    // The handle arrives as 32 bits but is stored as 16, so "none" can come in either form. Both
    // are stored as 0xFFFF by the cast below.
    if (iHandle == 0xFFFF || iHandle == -1)
    {
        if (rkUse.usHandle == 0xFFFF)
            return false;
        rkUse.ucPreviousActPos = ucActPos;
        rkUse.sPreviousHandle = -1;
    }
    else
    {
        // Compared before the record is overwritten. Setting the same piece and position again
        // sends no leave request.
        if (bMainSeated && (iHandle != rkUse.usHandle || ucActPos != rkUse.ucActPos) && kSendLeave)
            kSendLeave();
        rkUse.ucPreviousActPos = rkUse.ucActPos;
        // The cast turns an unused record's 0xFFFF into -1, the same "none" that the field starts
        // with.
        rkUse.sPreviousHandle = static_cast<int16_t>(rkUse.usHandle);
    }
    rkUse.usHandle = static_cast<uint16_t>(iHandle);
    rkUse.ucActPos = ucActPos;
    rkUse.bRow = pkRow != nullptr;
    // The row is copied, so the caller's row need not outlive the call; without one, the values of
    // the last action are wiped.
    rkUse.kRow = pkRow != nullptr ? *pkRow : MHEmotionRow{};
    return true;
}

uint8_t FindFreeActPos(const FurnitureMap& kMap, int32_t iHandle, uint16_t usCharHandle, uint8_t ucPreferred)
{
    const FurnitureObject* pkPiece = kMap.Find(iHandle);
    if (pkPiece == nullptr)
        return kNoActPos;
    // A position the character already holds counts as available, so asking again does not move it
    // to another one.
    if (pkPiece->IsSeatFree(ucPreferred) || pkPiece->GetSeatOccupant(ucPreferred) == usCharHandle)
        return ucPreferred;
    MiniHouseFurnitureRow kRow;
    if (!minihouse_rows::FindFurnitureOfItem(pkPiece->GetItemId(), kRow))
        return kNoActPos;
    // The bound of 255 keeps the index from ever equalling kNoActPos. With an action count of 3,
    // positions 0, 1 and 2 are tried.
    for (uint32_t i = 0; i < kRow.ucActionCount && i < kNoActPos; ++i)
        if (pkPiece->IsSeatFree(static_cast<uint8_t>(i)))
            return static_cast<uint8_t>(i);
    return kNoActPos;
}

uint8_t FindNearestActPos(NiAVObject* pkModelRoot, const NiPoint3& kPoint)
{
    std::vector<NiAVObject*> kNodes;
    CollectActPos(pkModelRoot, kNodes);
    const float fRadius = Length(kPoint);
    float fBest = 1000000.0f;
    NiAVObject* pkBest = nullptr;
    for (NiAVObject* pkNode : kNodes)
    {
        // Compares two distances from the origin, not the gap between the points. For a point at
        // (3, 4, 0) the radius is 5, so a node at radius 5.5 (off by 0.5) beats one at radius 4
        // (off by 1).
        const float fDistance = std::fabs(Length(pkNode->GetWorldTranslate()) - fRadius);
        if (fDistance < fBest)
        {
            fBest = fDistance;
            pkBest = pkNode;
        }
    }
    if (pkBest == nullptr)
        return 0;
    // The name cannot be null here: CollectActPos takes only nodes that have one.
    const char* pcName = pkBest->GetName();
    const char* pcDigits = std::strstr(pcName, kActPosName);
    if (pcDigits == nullptr || std::strlen(pcDigits) <= kActPosPrefix)
        return 0;
    // Base 10 is given explicitly so that the leading zero of "ActPos08" is not read as an octal
    // prefix. A number that does not fit a byte becomes 0.
    const long lNumber = std::strtol(pcDigits + kActPosPrefix, nullptr, 10);
    return static_cast<uint8_t>(lNumber < 0 || lNumber > 255 ? 0 : lNumber);
}

NiAVObject* FindActPosNode(NiAVObject* pkModelRoot, uint8_t ucActPos)
{
    char acName[16];
    // Position 7 becomes "ActPos07" and 255 becomes "ActPos255", which still fits the buffer.
    std::snprintf(acName, sizeof(acName), "ActPos%02u", static_cast<unsigned>(ucActPos));
    std::vector<NiAVObject*> kNodes;
    CollectActPos(pkModelRoot, kNodes);
    for (NiAVObject* pkNode : kNodes)
        if (std::strcmp(pkNode->GetName(), acName) == 0)
            return pkNode;
    return nullptr;
}

bool AddSeat(FurnitureMap& rkMap, uint8_t ucActPos, uint16_t usCharHandle, int32_t iHandle)
{
    // Looked up before anything changes: with an unknown piece the character keeps the seat it
    // has.
    FurnitureObject* pkPiece = rkMap.Find(iHandle);
    if (pkPiece == nullptr)
        return false;
    // A character sits in one place only: a seat it held elsewhere is given up first.
    if (FurnitureObject* pkFormer = rkMap.FindBySeatedChar(usCharHandle))
        pkFormer->RemoveSeatOf(usCharHandle);
    // Must follow the removal: when the character only changes position on the same piece, the
    // reverse order could take away the new seat.
    pkPiece->SetSeat(ucActPos, usCharHandle);
    return true;
}

bool RemoveSeatOfChar(FurnitureMap& rkMap, uint16_t usCharHandle)
{
    FurnitureObject* pkPiece = rkMap.FindBySeatedChar(usCharHandle);
    if (pkPiece == nullptr)
        return false;
    pkPiece->RemoveSeatOf(usCharHandle);
    return true;
}

void RotationAngleAxis(const NiMatrix3x3& kRotation, float& rfAngle, NiPoint3& rkAxis)
{
    // The trace of a rotation is 1 + 2 cos(angle). A quarter turn about z has trace 1, giving a
    // cosine of 0 and an angle of pi/2.
    const float fTrace = kRotation.m_afEntry[0][0] + kRotation.m_afEntry[1][1] + kRotation.m_afEntry[2][2];
    float fCos = 0.5f * (fTrace - 1.0f);
    // Rounding can push the value slightly past 1 or -1, where acos returns NaN.
    fCos = fCos > 1.0f ? 1.0f : (fCos < -1.0f ? -1.0f : fCos);
    rfAngle = std::acos(fCos);
    // The matrices rotate row vectors' way round (FromAngleAxis's rows): the axis from the
    // skew-symmetric part with that sign.
    NiPoint3 kAxis(kRotation.m_afEntry[1][2] - kRotation.m_afEntry[2][1], kRotation.m_afEntry[2][0] - kRotation.m_afEntry[0][2],
                   kRotation.m_afEntry[0][1] - kRotation.m_afEntry[1][0]);
    float fLength = Length(kAxis);
    // The vector's length is 2 sin(angle), so it vanishes both for no turn and for a half turn;
    // the angle tells the two apart.
    if (fLength < 1e-6f)
    {
        if (rfAngle < 1e-3f)
        {
            // No turn: the up axis, so that the seated character's half turn stays upright.
            rkAxis = NiPoint3(0.0f, 0.0f, 1.0f);
            return;
        }
        // A half turn: the axis from the diagonal.
        kAxis = NiPoint3(std::sqrt(std::fmax(0.0f, (kRotation.m_afEntry[0][0] + 1.0f) * 0.5f)),
                         std::sqrt(std::fmax(0.0f, (kRotation.m_afEntry[1][1] + 1.0f) * 0.5f)),
                         std::sqrt(std::fmax(0.0f, (kRotation.m_afEntry[2][2] + 1.0f) * 0.5f)));
        // For a half turn a diagonal entry is 2a² - 1 for the axis component a, which the square
        // roots above undo; fmax absorbs a slightly negative rounding result.
        fLength = Length(kAxis);
    }
    rkAxis = NiPoint3(kAxis.x / fLength, kAxis.y / fLength, kAxis.z / fLength);
}

bool ComputeSeatPose(NiAVObject* pkPieceRoot, NiAVObject* pkActPos, bool bWallPiece,
                     const std::function<bool(float fX, float fY, NiPoint3& rkGround)>& kGround, SeatPose& rkPose)
{
    if (pkPieceRoot == nullptr || pkActPos == nullptr)
        return false;
    rkPose.kPosition = pkActPos->GetWorldTranslate();
    if (bWallPiece && kGround)
    {
        NiPoint3 kOnGround;
        // When no ground is reported, the node's own world position is kept.
        if (kGround(rkPose.kPosition.x, rkPose.kPosition.y, kOnGround))
            rkPose.kPosition = kOnGround;
    }
    const NiMatrix3x3& kRoot = pkPieceRoot->GetRotate();
    float fAngle = 0.0f;
    NiPoint3 kAxis;
    RotationAngleAxis(kRoot, fAngle, kAxis);
    const NiPoint3 kMirror = kRoot.TransposeTimesPoint(NiPoint3(1.0f, -1.0f, 1.0f));
    // A product per component, not a matrix step. For an unturned root the mirror is (1, -1, 1)
    // and the axis (0, 0, 1), so the axis stays upright and the turn is exactly pi.
    NiPoint3 kTurned(kMirror.x * kAxis.x, kMirror.y * kAxis.y, kMirror.z * kAxis.z);
    const float fLength = Length(kTurned);
    // The product can shrink or vanish, so it is brought back to unit length, or replaced by the
    // up axis, before it serves as a rotation axis.
    if (fLength > 1e-6f)
        kTurned = NiPoint3(kTurned.x / fLength, kTurned.y / fLength, kTurned.z / fLength);
    else
        kTurned = NiPoint3(0.0f, 0.0f, 1.0f);
    NiMatrix3x3 kTurn;
    kTurn.FromAngleAxis(fAngle + 3.14159265f, kTurned.x, kTurned.y, kTurned.z);
    rkPose.kRotation = kTurn.TimesMatrix(pkActPos->GetRotate());
    return true;
}

std::string BuildEffectCostText(int64_t llCost, const char* pcGem, const char* pcGold, const char* pcSilver,
                                const char* pcCopper, const char* pcClosing)
{
    // Appending a null pointer to a std::string is undefined, so a missing unit text counts as
    // empty.
    auto Text = [](const char* pc) { return pc != nullptr ? pc : ""; };
    std::string kText;
    char acPart[64];
    // A gem is 100 gold, a gold 1000 silver and a silver 1000 copper: 123456789 splits into 1 gem,
    // 23 gold, 456 silver and 789 copper.
    const int64_t llGem = llCost / 100000000;
    const int64_t llGold = llCost / 1000000 % 100;
    const int64_t llSilver = llCost / 1000 % 1000;
    const int64_t llCopper = llCost % 1000;
    if (llGem != 0)
    {
        std::snprintf(acPart, sizeof(acPart), "%lld", static_cast<long long>(llGem));
        kText += acPart;
        kText += Text(pcGem);
    }
    if (llGold != 0)
    {
        std::snprintf(acPart, sizeof(acPart), llGem != 0 ? " %lld" : "%lld", static_cast<long long>(llGold));
        kText += acPart;
        kText += Text(pcGold);
    }
    if (llSilver != 0)
    {
        // Silver and copper bring their leading space even as the first part: a cost of 5000
        // starts with " 5".
        std::snprintf(acPart, sizeof(acPart), " %lld", static_cast<long long>(llSilver));
        kText += acPart;
        kText += Text(pcSilver);
    }
    if (llCopper != 0)
    {
        std::snprintf(acPart, sizeof(acPart), " %lld", static_cast<long long>(llCopper));
        kText += acPart;
        kText += Text(pcCopper);
        kText += " ";
    }
    kText += Text(pcClosing);
    // Added for every cost: for 0 the result is just the closing text followed by this ending.
    kText += " \n";
    return kText;
}
