#pragma once
// Writes animation control data as a ".kfm" file, in the binary form of any version the reader
// takes (1.2.0.0 to 2.0.0.0, either byte order from 1.2.6.0 on) or in the text form (a current
// header below 1.2.0.0, or a legacy header). Tools and tests make their KFM files with it.
//
// The text form carries only blends and morphs (a chain is written as a blend through its steps,
// every step lasting until its "end" key); transitions of other types are left out. Paths are
// written as stored; when default folders are given the reader prefixes them again, so the stored
// paths should then be relative to those folders.
#include <cstdint>
#include <vector>

class NiKfmFile;

struct KfmWriteOptions
{
    // Packed as NiKfmFile::MakeVersion. Binary: 1.2.0.0 to 2.0.0.0. Text: a current header below
    // 1.2.0.0, or a legacy header of 1.1 to 5.0 (written as "major.minor").
    uint32_t m_uiVersion = (2u << 24);
    bool m_bLegacyHeader = false;
    // Binary from 1.2.6.0 on: the body in big-endian byte order.
    bool m_bBigEndian = false;
    // Default folders: binary below 1.2.3.0 (the has-default-paths byte is 1 when either is set),
    // text with a "DEFAULTPATHS" block (not in legacy text below 2.1, which has none).
    const char* m_pcModelFolder = nullptr;
    const char* m_pcKeyframeFolder = nullptr;
};

// The whole file in binary form (header line, endian byte when the version has one, body).
std::vector<uint8_t> WriteKfmBinary(const NiKfmFile& kFile, const KfmWriteOptions& kOptions);
// The whole file in text form.
std::vector<uint8_t> WriteKfmText(const NiKfmFile& kFile, const KfmWriteOptions& kOptions);
