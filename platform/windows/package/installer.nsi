; The installer for users: the five programs in Program Files, the read-me,
; a work folder in Documents and a start-menu entry that opens VELTRAM there.
; Built by package.sh with makensis (Debian: nsis), which gives OUTPUT, the
; folder of the programs (PROGRAMS) and the read-me (README).
Unicode true
SetCompressor /SOLID lzma
Name "Captura de Avisos"
OutFile "${OUTPUT}"
InstallDir "$PROGRAMFILES64\Captura de Avisos"
RequestExecutionLevel admin
ShowInstDetails show

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Programas"
  SetOutPath "$INSTDIR"
  ; Every program package.sh put in the folder.
  File "${PROGRAMS}/*.exe"
  File "${README}"
  ; The work files live with the user, never beside the programs.
  SetShellVarContext current
  CreateDirectory "$DOCUMENTS\Avisos"
  SetShellVarContext all
  CreateDirectory "$SMPROGRAMS\Captura de Avisos"
  ; The shortcut starts in the work folder; VELTRAM sizes its console to 80x25.
  SetOutPath "$DOCUMENTS\Avisos"
  CreateShortcut "$SMPROGRAMS\Captura de Avisos\Captura de Avisos.lnk" "$INSTDIR\veltram.exe" "" "$INSTDIR\veltram.exe" 0 SW_SHOWNORMAL "" "Menu principal del sistema (VELTRAM)"
  CreateShortcut "$SMPROGRAMS\Captura de Avisos\Leame.lnk" "$INSTDIR\LEAME.TXT"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\desinstalar.exe"
  WriteRegStr HKLM "Software\Microsoft\Windows\CurrentVersion\Uninstall\CapturaDeAvisos" "DisplayName" "Captura de Avisos"
  WriteRegStr HKLM "Software\Microsoft\Windows\CurrentVersion\Uninstall\CapturaDeAvisos" "UninstallString" '"$INSTDIR\desinstalar.exe"'
SectionEnd

Section "Uninstall"
  ; The work folder and its files stay: they are the user's notices.
  SetShellVarContext all
  Delete "$SMPROGRAMS\Captura de Avisos\Captura de Avisos.lnk"
  Delete "$SMPROGRAMS\Captura de Avisos\Leame.lnk"
  RMDir "$SMPROGRAMS\Captura de Avisos"
  ; The programs, the uninstaller among them.
  Delete "$INSTDIR\*.exe"
  Delete "$INSTDIR\LEAME.TXT"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "Software\Microsoft\Windows\CurrentVersion\Uninstall\CapturaDeAvisos"
SectionEnd
