/*
 * Gives each test a directory of its own for table files, with helpers that put raw bytes into a
 * file, get them back and patch a 32-bit value inside them.
 */
#pragma once
// A scratch folder for the table tests, removed with its files at the end of the test.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

class TableTestFolder
{
public:
    // Process id and serial keep the folders of parallel runs and of one process apart; remove_all
    // clears what an earlier process with the same id left behind.
    TableTestFolder()
    {
        static int s_iSerial = 0;
        m_kRoot = std::filesystem::temp_directory_path() /
                  ("marova_table_test_" + std::to_string(::getpid()) + "_" + std::to_string(++s_iSerial));
        std::filesystem::remove_all(m_kRoot);
        std::filesystem::create_directories(m_kRoot);
    }
    ~TableTestFolder() { std::filesystem::remove_all(m_kRoot); }
    // The destructor of a copy would delete the folder under the other object.
    TableTestFolder(const TableTestFolder&) = delete;
    TableTestFolder& operator=(const TableTestFolder&) = delete;

    std::string Path(const std::string& kName) const { return (m_kRoot / kName).string(); }

    std::string Write(const std::string& kName, const std::vector<uint8_t>& kBytes) const
    {
        const std::string kPath = Path(kName);
        std::ofstream kOut(kPath, std::ios::binary | std::ios::trunc);
        kOut.write(reinterpret_cast<const char*>(kBytes.data()), static_cast<std::streamsize>(kBytes.size()));
        return kPath;
    }

    static std::vector<uint8_t> Read(const std::string& kPath)
    {
        std::ifstream kIn(kPath, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(kIn), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path m_kRoot;
};

// Overwrites four bytes that must already exist, lowest first: 0x01020304 becomes 04 03 02 01.
inline void PutTestU32(std::vector<uint8_t>& kBytes, size_t uiOffset, uint32_t uiValue)
{
    for (int i = 0; i < 4; ++i)
        kBytes[uiOffset + i] = static_cast<uint8_t>(uiValue >> (8 * i));
}
