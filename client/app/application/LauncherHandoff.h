#pragma once
// The web launcher's hand-off: the launcher passes a token on the command line ("-vqk_token"
// followed by the token) and leaves the login-server address, port and four further fields on
// the clipboard in the private format "Tessaline_ClipFormat", as "|"-separated hex fields of
// SEED blocks enciphered under the token (first 16 bytes of it as key). Deciphered and joined,
// the plain text is "address,port,f3,f4,f5[,f6]".
//
// Run once on the main thread while the application is constructed. The token is a key: the
// standard edition never writes it anywhere; the publisher edition records it only when
// SetTokenRecordingEnabled(true) was called, in "Token.txt" in the user's data folder, readable
// by the user alone. Plain hand-off text is wiped from memory once it has been used.
#include <cstddef>
#include <cstdint>
#include <string>

#ifndef MAROVA_PUBLISHER_EDITION
#define MAROVA_PUBLISHER_EDITION 0
#endif

constexpr char kHandoffClipboardFormat[] = "Tessaline_ClipFormat";
constexpr char kTokenOption[] = "-vqk_token";
constexpr char kTokenRecordFileName[] = "Token.txt";

// What the hand-off yields: the login-server address (up to 127 characters), its port and the
// four further fields (up to 2047 characters each), passed on unchanged.
struct LauncherHandoff
{
    static constexpr int kAddressSize = 128;
    static constexpr int kFieldSize = 2048;
    static constexpr int kFieldCount = 4;

    char acAddress[kAddressSize] = {};
    int32_t iPort = 0;
    char aacFields[kFieldCount][kFieldSize] = {};

    // Overwrites every field (call once the values have been taken over).
    void Wipe();
};

// Walks the argument vector from argument 1. For "-vqk_token" followed by a present, non-empty
// argument that fits the token buffer: sets the launcher-mode switch of LoginServerInfo, stores
// the token there and (publisher edition with recording enabled only) records it; both
// arguments are skipped in any case. Then, in launcher mode, answers ClipboardHandoffParse with
// the token; otherwise false.
bool ReadTokenOption(int iArgCount, const char* const* ppcArgs, LauncherHandoff* pkOut);

// Reads and deciphers the clipboard hand-off (clear switch on), enciphers the plain text again
// under the token into LoginServerInfo's hand-off cipher field, and splits the plain text on
// commas into at most six fields. With at least five fields, an address of at most 15
// characters and a port of 1..65535 it fills the out record and answers true; false otherwise.
// A field longer than 2047 characters is refused (false).
bool ClipboardHandoffParse(const char* pcToken, LauncherHandoff* pkOut);

// Reads the data of the hand-off format and deciphers its "|"-separated fields with the key
// text, joining their plain texts. On success copies the plain text (terminated) into pcOut
// when it is shorter than uiSize, clears the format's data when bClear is set, and answers
// true. Fails (false, clipboard data kept) when the format or data is missing, a field is
// longer than 7999 characters, is not hex, is not a multiple of 32 digits long, or the joined
// text exceeds 4095 characters or does not fit uiSize.
bool ClipboardHandoffRead(char* pcOut, size_t uiSize, const char* pcKeyText, bool bClear);

// The publisher edition's explicit setting for recording the token (off by default); the
// standard edition ignores it.
void SetTokenRecordingEnabled(bool bEnabled);
bool IsTokenRecordingEnabled();
// Where a recorded token goes: "Token.txt" in the user's data folder (game path form).
std::string GetTokenRecordPath();
// Creates or truncates the file, makes it readable and writable by the user alone, then writes
// the token without a line end. False when the file cannot be made.
bool WriteTokenRecord(const char* pcGamePath, const char* pcToken);
