#pragma once
// The publisher edition's developer login: a fixed list of three servers, the remembered entries
// of "logininfo.txt" in the program folder, and what the form's OK does. The form on screen is
// DeveloperLoginWin; this is what it shows and what it does with the answer.
//
// The remembered file holds one line "<index> <ID>": the list index and the account name. The
// password is never written (a third field, as older files had it, is read over and dropped).
// Reading is bounded (one line of at most 600 bytes, an ID of at most 255 bytes) and the index is
// checked against the list. Main thread only.
#include <cstdint>
#include <string>

class AccountFrameWork;

constexpr int kDeveloperServerCount = 3;
constexpr int kDeveloperLoginPort = 9010;
// The servers the list offers (the entries' texts are also their addresses).
extern const char* const kDeveloperServers[kDeveloperServerCount];

struct DeveloperLoginInfo
{
    int iServer = 0;
    std::string kId;
};

// The remembered entries from the file's text; false (the output as it was) when the first line
// is malformed or names a server outside the list.
bool ParseDeveloperLoginInfo(const std::string& kText, DeveloperLoginInfo& rkOut);
// The same from the file; false also when it is missing, unreadable or over 600 bytes.
bool ReadDeveloperLoginInfo(const char* pcPath, DeveloperLoginInfo& rkOut);
// Writes the line (created or replaced); false when it cannot be written.
bool WriteDeveloperLoginInfo(const char* pcPath, const DeveloperLoginInfo& kInfo);
// "<program folder>logininfo.txt".
std::string GetDeveloperLoginInfoPath();

// The dialog's OK with the selected server (negative: none selected, nothing happens) and the two
// boxes' texts (at most 255 bytes each are taken; an empty one becomes a single blank): the login
// session and the login-server record take the server's address and port 9010, the entries are
// remembered (without the password) and the state logs in. False when nothing was done.
bool SubmitDeveloperLogin(AccountFrameWork& rkState, int iServer, const char* pcId, const char* pcPassword,
                          const char* pcInfoPath);
