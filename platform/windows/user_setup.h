// The start-menu entry's first start for each Windows user: the user's own
// work folder Documents\Avisos, and the installer's answers copied into the
// user's own settings where the user has none yet. The installer cannot do
// either for the clerk: it may run with another account's administrator
// password, whose Documents and registry are not the clerk's.
#pragma once

#include <windows.h>

#include <string>

namespace platform {

// The user's Documents folder as the shell keeps it (it may be redirected),
// read without loading the shell; "" if the user has none.
std::wstring UserDocumentsFolder();

// Makes `documents`\Avisos if it is missing and makes it the current folder;
// false with the reason, in Spanish, if that cannot be done.
bool EnterWorkFolder(const std::wstring& documents, std::string& error);

// Copies each of the settings (DRIVE_A, LPT1) that the key `from` has and the
// key `to` lacks; an empty value is a setting too (the automatic choice).
void CopyMissingSettings(HKEY fromRoot, const wchar_t* from, HKEY toRoot, const wchar_t* to);

// The argument the start-menu entry starts VELTRAM with.
inline constexpr char kUserWorkFolderArgument[] = "--documentos";

// The whole first-start setup of the start-menu entry: the settings the
// installer kept under the machine's Software\CapturaAvisos copied to the
// user's (which the programs read), then the work folder.
bool SetUpUserAtStart(std::string& error);

}  // namespace platform
