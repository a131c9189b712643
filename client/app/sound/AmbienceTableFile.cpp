/*
 * Reads the ambience table rows and owns the one loaded table. LoadAmbienceTable fills a holder
 * that lives in a function-local static, GetAmbienceTable lends it out, and ReleaseAmbienceTable
 * destroys it. A caller loads, reads the rows it wants and then releases; a pointer obtained
 * before the release must not be used after it.
 */
#include "client/app/sound/AmbienceTableFile.h"

#include "platform/os/ByteReader.h"

#include <cmath>
#include <memory>

namespace
{
// The sound name fills bytes 32 to 127.
constexpr TableTextField kAmbienceTexts[] = {{32, 96}};

std::unique_ptr<AmbienceTableFile>& Holder()
{
    static std::unique_ptr<AmbienceTableFile> s_spHolder;
    return s_spHolder;
}
}

const TableRowRule& AmbienceTableFile::GetRowRule()
{
    static const TableRowRule s_kRule = {kMinRowLength, kAmbienceTexts};
    return s_kRule;
}

bool AmbienceTableFile::ReadRow(uint32_t uiIndex, Row* pkRow) const
{
    // The fields end at byte 156: x, y, radius and marker lie at 128, 132, 136 and 140, the four
    // bytes at 144 are skipped, and volume and kind follow at 148 and 152. The row is filled
    // before the reader's state is asked, so its contents count only when the result is true.
    ByteReader kReader = GetRowReader(uiIndex);
    kReader.Seek(32);
    pkRow->kSoundName = kReader.FieldText(96);
    kReader.Seek(128);
    pkRow->fX = kReader.F32();
    pkRow->fY = kReader.F32();
    pkRow->fRadius = kReader.F32();
    const float fMarker = kReader.F32();
    kReader.Seek(148);
    pkRow->iVolumePercent = kReader.I32();
    pkRow->iKind = kReader.I32();
    pkRow->bArea = std::fabs(fMarker) <= 0.00001f;
    return kReader.Ok();
}

bool LoadAmbienceTable(const char* pcPath)
{
    std::unique_ptr<AmbienceTableFile>& spHolder = Holder();
    if (!spHolder)
        spHolder = std::make_unique<AmbienceTableFile>();
    return spHolder->LoadTable(pcPath, AmbienceTableFile::kLayoutId, AmbienceTableFile::GetRowRule());
}

AmbienceTableFile* GetAmbienceTable()
{
    return Holder().get();
}

void ReleaseAmbienceTable()
{
    Holder().reset();
}
