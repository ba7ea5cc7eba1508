; The installer for users: the five programs in Program Files for every account
; of the PC, a start-menu entry for all of them, and the drive and printer
; settings. Each user works in their own Documents\Avisos, which VELTRAM makes
; at that user's first start from the entry: the account that installs (maybe
; an administrator's, typed in over the clerk's shoulder) is not the clerk's.
;
; Built by package.sh with makensis (Debian: nsis), which gives OUTPUT, the
; folder of the programs (PROGRAMS), the read-me (README), the icon (ICON) and
; the version (VERSION). A 64-bit installer, as the programs are.
;
; Silent install: avisos-instalador.exe /S [/DRIVE_A=VALOR] [/LPT1=VALOR], the
; values as the environment variables take them (none: the defaults).
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "WordFunc.nsh"
!include "LogicLib.nsh"
!include "nsDialogs.nsh"

!define PRODUCT "Captura de Avisos"
!define PUBLISHER "Captura de Avisos"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\CapturaDeAvisos"
; Where the programs keep their settings (the user's, under HKCU; the
; installer's answers for users who start later, under HKLM).
!define SETTINGS_KEY "Software\CapturaAvisos"
; DRIVE_A empty: drive A is found by itself (A: or the one removable drive).
!define AUTOMATIC_DRIVE ""
; LPT1 empty: the Windows default printer.
!define DEFAULT_PRINTER ""
!define FILE_PRINTER "IMPRESORA.PRN"
!define TEXT_AUTOMATIC_DRIVE "Automática (A: o la memoria USB conectada)"
!define TEXT_DEFAULT_PRINTER "La impresora predeterminada de Windows"
!define TEXT_FILE_PRINTER "El archivo IMPRESORA.PRN de la carpeta de trabajo"

Name "${PRODUCT}"
OutFile "${OUTPUT}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
RequestExecutionLevel admin
ShowInstDetails show
BrandingText "${PRODUCT} ${VERSION}"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1034 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1034 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1034 "FileDescription" "Instalador de ${PRODUCT}"
VIAddVersionKey /LANG=1034 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1034 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1034 "LegalCopyright" "${PUBLISHER}"

Var Drive
Var Printer
Var DriveBox
Var PrinterBox

!insertmacro MUI_PAGE_DIRECTORY
Page custom SettingsPage SettingsPageLeave
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Spanish"

Function .onInit
  SetRegView 64
  StrCpy $Drive "${AUTOMATIC_DRIVE}"
  StrCpy $Printer "${DEFAULT_PRINTER}"
  ; A new install offers what this user chose the last time.
  ReadRegStr $0 HKCU "${SETTINGS_KEY}" "DRIVE_A"
  ${IfNot} ${Errors}
    StrCpy $Drive $0
  ${EndIf}
  ClearErrors
  ReadRegStr $0 HKCU "${SETTINGS_KEY}" "LPT1"
  ${IfNot} ${Errors}
    StrCpy $Printer $0
  ${EndIf}
  ClearErrors
  ${GetParameters} $R0
  ; /LPT1="lp:Mi impresora" as typed at a prompt, or "/LPT1=lp:Mi impresora"
  ; as a program passes it: the quotes only hold the spaces together.
  ${WordReplace} $R0 '"' "" "+" $R0
  ${GetOptions} $R0 "/DRIVE_A=" $0
  ${IfNot} ${Errors}
    StrCpy $Drive $0
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/LPT1=" $0
  ${IfNot} ${Errors}
    StrCpy $Printer $0
  ${EndIf}
  ClearErrors
FunctionEnd

; Drive A and the printer, each a list with the usual choices that also takes
; a letter, a folder or a printer's name typed in.
Function SettingsPage
  !insertmacro MUI_HEADER_TEXT "Unidad A e impresora" "Dónde se graban los archivos para entregar y dónde se imprimen los listados."
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateLabel} 0 0 100% 24u "Unidad A (la del diskette o la memoria USB que se entrega). Elija una letra o escriba una carpeta:"
  Pop $0
  ${NSD_CreateComboBox} 0 26u 100% 80u ""
  Pop $DriveBox
  ${NSD_CB_AddString} $DriveBox "${TEXT_AUTOMATIC_DRIVE}"
  ${For} $1 65 90
    ${If} $1 != 67
      IntFmt $2 "%c:" $1
      ${NSD_CB_AddString} $DriveBox $2
    ${EndIf}
  ${Next}
  ${If} $Drive == "${AUTOMATIC_DRIVE}"
    ${NSD_CB_SelectString} $DriveBox "${TEXT_AUTOMATIC_DRIVE}"
  ${Else}
    ${NSD_SetText} $DriveBox $Drive
  ${EndIf}

  ${NSD_CreateLabel} 0 54u 100% 24u "Impresora de los listados. Elija una de la lista, o escriba el nombre de una impresora instalada en Windows:"
  Pop $0
  ${NSD_CreateComboBox} 0 80u 100% 60u ""
  Pop $PrinterBox
  ${NSD_CB_AddString} $PrinterBox "${TEXT_DEFAULT_PRINTER}"
  ${NSD_CB_AddString} $PrinterBox "${TEXT_FILE_PRINTER}"
  Call AddInstalledPrinters
  ${If} $Printer == "${DEFAULT_PRINTER}"
    ${NSD_CB_SelectString} $PrinterBox "${TEXT_DEFAULT_PRINTER}"
  ${ElseIf} $Printer == "${FILE_PRINTER}"
    ${NSD_CB_SelectString} $PrinterBox "${TEXT_FILE_PRINTER}"
  ${Else}
    StrCpy $0 $Printer 3
    ${If} $0 == "lp:"
      StrCpy $0 $Printer "" 3
      ${NSD_SetText} $PrinterBox $0
    ${Else}
      ${NSD_SetText} $PrinterBox $Printer
    ${EndIf}
  ${EndIf}

  ${NSD_CreateLabel} 0 112u 100% 28u "Cada usuario puede cambiarlas después: vea Léame en el menú Inicio."
  Pop $0
  nsDialogs::Show
FunctionEnd

; The printers Windows has, local and connected, by name: PRINTER_INFO_4W,
; whose first member is the name, is two pointers and a DWORD padded to 24
; bytes in a 64-bit process.
Function AddInstalledPrinters
  System::Call 'winspool.drv::EnumPrintersW(i 6, p 0, i 4, p 0, i 0, *i .r1, *i .r2) i .r0'
  ${If} $1 <= 0
    Return
  ${EndIf}
  System::Alloc $1
  Pop $3
  System::Call 'winspool.drv::EnumPrintersW(i 6, p 0, i 4, p r3, i r1, *i .r1, *i .r2) i .r0'
  ${If} $0 <> 0
    StrCpy $4 0
    ${DoWhile} $4 < $2
      IntOp $5 $4 * 24
      IntPtrOp $6 $3 + $5
      System::Call '*$6(w .r7)'
      ${NSD_CB_AddString} $PrinterBox $7
      IntOp $4 $4 + 1
    ${Loop}
  ${EndIf}
  System::Free $3
FunctionEnd

Function SettingsPageLeave
  ${NSD_GetText} $DriveBox $0
  ${If} $0 == "${TEXT_AUTOMATIC_DRIVE}"
  ${OrIf} $0 == ""
    StrCpy $Drive "${AUTOMATIC_DRIVE}"
  ${Else}
    StrCpy $Drive $0
  ${EndIf}
  ${NSD_GetText} $PrinterBox $0
  ${If} $0 == "${TEXT_DEFAULT_PRINTER}"
  ${OrIf} $0 == ""
    StrCpy $Printer "${DEFAULT_PRINTER}"
  ${ElseIf} $0 == "${TEXT_FILE_PRINTER}"
    StrCpy $Printer "${FILE_PRINTER}"
  ${Else}
    ; A printer's name as Windows lists it.
    StrCpy $Printer "lp:$0"
  ${EndIf}
FunctionEnd

Section "Programas"
  SetRegView 64
  SetOutPath "$INSTDIR"
  ; Every program package.sh put in the folder.
  File "${PROGRAMS}/*.exe"
  File "${README}"
  File "/oname=avisos.ico" "${ICON}"

  ; The installing user's settings, and the same answers for every other
  ; user, who gets them at the first start (VELTRAM copies those missing).
  WriteRegStr HKCU "${SETTINGS_KEY}" "DRIVE_A" $Drive
  WriteRegStr HKCU "${SETTINGS_KEY}" "LPT1" $Printer
  WriteRegStr HKLM "${SETTINGS_KEY}" "DRIVE_A" $Drive
  WriteRegStr HKLM "${SETTINGS_KEY}" "LPT1" $Printer

  ; One entry for every account. It starts in the program folder, which
  ; every user has; --documentos moves VELTRAM to the user's own work folder.
  SetShellVarContext all
  CreateDirectory "$SMPROGRAMS\${PRODUCT}"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk" "$INSTDIR\veltram.exe" "--documentos" \
    "$INSTDIR\avisos.ico" 0 SW_SHOWNORMAL "" "Menú principal del sistema de avisos (VELTRAM)"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\Léame.lnk" "$INSTDIR\LEAME.TXT"

  ; What the earlier 32-bit installer left that this one replaces: its
  ; uninstall entry in the 32-bit registry and its read-me entry's old name.
  Delete "$SMPROGRAMS\${PRODUCT}\Leame.lnk"
  SetRegView 32
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  SetRegView 64

  WriteUninstaller "$INSTDIR\desinstalar.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\avisos.ico"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\desinstalar.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\desinstalar.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "Uninstall"
  ; Every user's work folder and own settings stay: they are that user's
  ; notices and choices, and a new install finds them. The answers kept for
  ; users still to start go with the programs.
  SetShellVarContext all
  Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\Léame.lnk"
  RMDir "$SMPROGRAMS\${PRODUCT}"
  ; The programs, the uninstaller among them.
  Delete "$INSTDIR\*.exe"
  Delete "$INSTDIR\LEAME.TXT"
  Delete "$INSTDIR\avisos.ico"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${SETTINGS_KEY}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
