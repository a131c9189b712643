#include "client/app/sound/SampleSounds.h"

#include "client/app/sound/AmbienceTableFile.h"
#include "client/app/sound/InterfaceSoundBank.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "platform/audio/WaveImage.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
constexpr uint32_t kRate = 22050;
constexpr float kPi = 3.14159265f;
// The named interface sounds the windows play besides the numbered ones, and the act sound the
// main character's act-mode switch plays (sitting, opening a store) without a house item.
constexpr const char* kNamedInterfaceSounds[] = {"interface/SFX_SlotOne.wav", "interface/SFX_LearnSkill.wav"};
constexpr const char* kTitleChime = "s_title.wav";
// The music the account and selection screens start and the sample maps' day and night music.
constexpr const char* kMusic[] = {"Title01.mp3", "EFX_Total_master.mp3", "field_day.mp3", "field_night.mp3"};
constexpr const char* kWind = "amb/MeadowWind.wav";
// The meadow's middle (Hollowmere is 800 x 800 world units) and a radius that reaches its corners.
constexpr float kMeadowMiddle = 400.0f;
constexpr float kMeadowRadius = 600.0f;

float Envelope(uint32_t uiFrame, uint32_t uiFrames)
{
    const uint32_t uiEdge = std::min<uint32_t>(uiFrames / 8, kRate / 100);
    if (uiEdge == 0)
        return 1.0f;
    if (uiFrame < uiEdge)
        return static_cast<float>(uiFrame) / static_cast<float>(uiEdge);
    if (uiFrames - uiFrame < uiEdge)
        return static_cast<float>(uiFrames - uiFrame) / static_cast<float>(uiEdge);
    return 1.0f;
}

// Adds a sine of the frequency from frame uiStart for uiFrames, its loudness falling off.
void AddNote(std::vector<float>& rkMix, uint32_t uiStart, uint32_t uiFrames, float fHz, float fLoud)
{
    for (uint32_t i = 0; i < uiFrames && uiStart + i < rkMix.size(); ++i)
    {
        const float fT = static_cast<float>(i) / kRate;
        const float fDecay = 1.0f - 0.6f * static_cast<float>(i) / static_cast<float>(uiFrames);
        rkMix[uiStart + i] += fLoud * fDecay * Envelope(i, uiFrames) * std::sin(2.0f * kPi * fHz * fT);
    }
}

std::vector<int16_t> ToSamples(const std::vector<float>& kMix)
{
    std::vector<int16_t> kOut(kMix.size());
    for (size_t i = 0; i < kMix.size(); ++i)
        kOut[i] = static_cast<int16_t>(std::lround(std::fmax(-1.0f, std::fmin(1.0f, kMix[i])) * 32767.0f));
    return kOut;
}

float NoteHz(int32_t iSemitones)
{
    return 440.0f * std::pow(2.0f, static_cast<float>(iSemitones) / 12.0f);
}

// A blip of its own pitch for each interface sound: two short notes a fifth apart.
std::vector<int16_t> Blip(uint32_t uiIndex)
{
    const uint32_t uiFrames = kRate / 8;
    std::vector<float> kMix(uiFrames, 0.0f);
    const int32_t iNote = static_cast<int32_t>(uiIndex % 24) - 9;
    AddNote(kMix, 0, uiFrames / 2, NoteHz(iNote), 0.35f);
    AddNote(kMix, uiFrames / 2, uiFrames / 2, NoteHz(iNote + 7), 0.35f);
    return ToSamples(kMix);
}

std::vector<int16_t> Chime()
{
    const uint32_t uiFrames = kRate;
    std::vector<float> kMix(uiFrames, 0.0f);
    const int32_t aiNotes[] = {3, 7, 10, 15};
    for (uint32_t i = 0; i < 4; ++i)
        AddNote(kMix, i * kRate / 8, uiFrames - i * kRate / 8, NoteHz(aiNotes[i]), 0.2f);
    return ToSamples(kMix);
}

// Four seconds of slow arpeggios over a held low note, a different key and pace per piece; the
// piece loops, so it ends where it began (silence at both ends).
std::vector<int16_t> Music(uint32_t uiPiece)
{
    const uint32_t uiFrames = 4 * kRate;
    std::vector<float> kMix(uiFrames, 0.0f);
    const int32_t iKey = -12 + static_cast<int32_t>(uiPiece) * 3;
    AddNote(kMix, 0, uiFrames, NoteHz(iKey - 12), 0.15f);
    const int32_t aiChord[] = {0, 4, 7, 12, 7, 4};
    const uint32_t uiStep = kRate / (3 + uiPiece);
    for (uint32_t uiAt = 0, i = 0; uiAt + uiStep <= uiFrames; uiAt += uiStep, ++i)
        AddNote(kMix, uiAt, uiStep, NoteHz(iKey + aiChord[i % 6]), 0.18f);
    return ToSamples(kMix);
}

// Three seconds of wind: noise through a slowly swaying low-pass, rising and falling.
std::vector<int16_t> Wind()
{
    const uint32_t uiFrames = 3 * kRate;
    std::vector<float> kMix(uiFrames, 0.0f);
    uint32_t uiSeed = 0x2545F491u;
    float fLow = 0.0f;
    for (uint32_t i = 0; i < uiFrames; ++i)
    {
        uiSeed = uiSeed * 1664525u + 1013904223u;
        const float fNoise = static_cast<float>(uiSeed >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
        const float fPhase = static_cast<float>(i) / static_cast<float>(uiFrames);
        const float fCut = 0.02f + 0.03f * (0.5f - 0.5f * std::cos(2.0f * kPi * fPhase));
        fLow += fCut * (fNoise - fLow);
        kMix[i] = 2.5f * fLow * Envelope(i, uiFrames);
    }
    return ToSamples(kMix);
}

bool WriteWave(const std::string& kPath, const std::vector<int16_t>& kSamples)
{
    const std::vector<uint8_t> kImage =
        miles::WaveImage::BuildPcm16(kSamples.data(), static_cast<uint32_t>(kSamples.size()), 1, kRate);
    return os::WriteWholeFile(kPath.c_str(), kImage.data(), kImage.size());
}

std::string Forward(const char* pcGamePath)
{
    std::string kPath = pcGamePath;
    for (char& c : kPath)
        if (c == '\\')
            c = '/';
    return kPath;
}

bool WriteAmbience(const std::string& kDataFolder)
{
    TableRowBuilder kRow;
    kRow.PutZeros(32).PutText("amb\\MeadowWind.wav", 96);
    kRow.PutF32(kMeadowMiddle).PutF32(kMeadowMiddle).PutF32(kMeadowRadius).PutF32(0.0f); // an area
    kRow.PutZeros(4).PutU32(60).PutU32(0);  // 60 % loud, a looping area sound
    DataTableWriter kWriter(AmbienceTableFile::kLayoutId);
    kWriter.SetScrambled(true);
    const std::string kFolder = os::WithTrailingSeparator(kDataFolder) + "AmbienceSound/";
    const std::string kPath = kFolder + "Hollowmere.qzt";
    return os::CreateDirectories(kFolder.c_str()) && kWriter.AddRow(kRow) && kWriter.WriteFile(kPath.c_str());
}
}  // namespace

std::vector<std::string> GetSampleSoundFiles()
{
    std::vector<std::string> kFiles;
    for (int32_t i = 0; i < InterfaceSoundBank::kSlotCount; ++i)
        if (const char* pcFile = InterfaceSoundBank::GetSoundFileName(i))
            kFiles.push_back(Forward(pcFile));
    for (const char* pcFile : kNamedInterfaceSounds)
        kFiles.push_back(pcFile);
    kFiles.push_back(kTitleChime);
    for (const char* pcFile : kMusic)
        kFiles.push_back(pcFile);
    kFiles.push_back(kWind);
    return kFiles;
}

std::vector<int16_t> MakeSampleSound(const std::string& kRelative)
{
    const std::vector<std::string> kFiles = GetSampleSoundFiles();
    for (uint32_t i = 0; i < kFiles.size(); ++i)
    {
        if (kFiles[i] != kRelative)
            continue;
        if (kRelative == kTitleChime)
            return Chime();
        if (kRelative == kWind)
            return Wind();
        for (uint32_t uiPiece = 0; uiPiece < std::size(kMusic); ++uiPiece)
            if (kRelative == kMusic[uiPiece])
                return Music(uiPiece);
        return Blip(i);
    }
    return {};
}

bool WriteSampleSounds(const std::string& kProgramFolder, const std::string& kDataFolder)
{
    const std::string kSounds = os::WithTrailingSeparator(kProgramFolder) + "ResSound/";
    bool bOk = os::CreateDirectories((kSounds + "interface/").c_str()) && os::CreateDirectories((kSounds + "amb/").c_str());
    for (const std::string& kFile : GetSampleSoundFiles())
        bOk = WriteWave(kSounds + kFile, MakeSampleSound(kFile)) && bOk;
    return WriteAmbience(kDataFolder) && bOk;
}
