; Smetka's installer for Windows: installs the portable folder for the current user, without
; administrator rights, into %LOCALAPPDATA%\Programs\Smetka, with a Start-menu shortcut, an
; optional desktop shortcut and an entry under the user's installed programs. The installed
; copy keeps its archive in %APPDATA%\Smetka (installed.txt beside smetka.exe tells it so);
; the uninstaller removes the program, never that folder.
;
; scripts/windows-build.sh builds it after the zip, as
;   makensis -INPUTCHARSET UTF8 -DVERSION=<x.y.z> -DSTAGE=<portable folder>
;            -DSOURCE=<repository> -DGENERATED=<folder> -DOUTFILE=<setup.exe> smetka.nsi
; where VERSION is the one of project() in CMakeLists.txt and GENERATED holds the licence
; with Windows line ends, the side picture of the first and last pages and
; uninstall-files.nsh, the list of the folder's files to remove.

Unicode true
Target amd64-unicode
RequestExecutionLevel user
ManifestDPIAware true
SetCompressor /SOLID lzma

!ifndef VERSION | STAGE | SOURCE | GENERATED | OUTFILE
  !error "VERSION, STAGE, SOURCE, GENERATED and OUTFILE are set by scripts/windows-build.sh"
!endif

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include Sections.nsh

!define PRODUCT "Сметка"
!define PUBLISHER "The Smetka developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Smetka"
!define SHORTCUT "Сметка.lnk"
!define PROGRAM "smetka.exe"
!define MARKER "installed.txt"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Smetka"
; Installed over an older copy, the new one goes where the old one is.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1026 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1026 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1026 "FileDescription" "Инсталиране на ${PRODUCT}"
VIAddVersionKey /LANG=1026 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1026 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1026 "LegalCopyright" "© 2026 The Smetka developers, GPL 3 or later"
VIAddVersionKey /LANG=1026 "OriginalFilename" "Smetka-${VERSION}-setup.exe"

!define MUI_ICON "${SOURCE}/src/resources/windows/smetka.ico"
!define MUI_UNICON "${SOURCE}/src/resources/windows/smetka.ico"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${GENERATED}/side.bmp"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${GENERATED}/side.bmp"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC

!define MUI_WELCOMEPAGE_TEXT "$(WelcomeText)"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${GENERATED}/LICENSE.txt"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "$(InstalledText)"
!define MUI_FINISHPAGE_RUN "$INSTDIR\${PROGRAM}"
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "$(UninstalledText)"
!insertmacro MUI_UNPAGE_FINISH

!insertmacro MUI_LANGUAGE "Bulgarian"

LangString WelcomeText ${LANG_BULGARIAN} "Съветникът ще инсталира Сметка ${VERSION} за вас, без права на администратор: програмата в $LOCALAPPDATA\Programs\Smetka, пряк път в менюто $\"Старт$\" и запис в списъка с инсталирани програми.$\r$\n$\r$\nАко Сметка работи, затворете я.$\r$\n$\r$\nНатиснете $\"Напред$\", за да продължите."
LangString ProgramSectionName ${LANG_BULGARIAN} "Сметка (програмата)"
LangString DesktopSectionName ${LANG_BULGARIAN} "Пряк път на работния плот"
LangString ShortcutComment ${LANG_BULGARIAN} "Сметката за тока по дневна и нощна тарифа"
LangString ProgramRunning ${LANG_BULGARIAN} "Сметка работи. Затворете програмата и опитайте отново."
LangString StillRunning ${LANG_BULGARIAN} "Сметка все още работи в $INSTDIR."
LangString InstalledText ${LANG_BULGARIAN} "Сметка е инсталирана в $INSTDIR.$\r$\n$\r$\nАрхивът със сметките (Archiv.txt) се пази в $APPDATA\Smetka."
LangString UninstalledText ${LANG_BULGARIAN} "Сметка е премахната от компютъра.$\r$\n$\r$\nАрхивът със сметките остава в $APPDATA\Smetka\Archiv.txt: премахването не го изтрива и Сметка ще го намери отново, ако я инсталирате пак. Ако не ви трябва, изтрийте тази папка сами.$\r$\n$\r$\nНатиснете $\"Край$\", за да затворите съветника."

; Windows refuses to open a running program's file for writing: while that fails, Smetka in
; $INSTDIR runs. The user is asked to close it and the check repeats; a silent run waits up
; to a minute by itself.
!macro WAIT_FOR_PROGRAM un
Function ${un}WaitForProgram
  StrCpy $R9 0
  ${Do}
    ${IfNot} ${FileExists} "$INSTDIR\${PROGRAM}"
      ${Break}
    ${EndIf}
    ClearErrors
    FileOpen $R8 "$INSTDIR\${PROGRAM}" a
    ${IfNot} ${Errors}
      FileClose $R8
      ${Break}
    ${EndIf}
    ${If} ${Silent}
      IntOp $R9 $R9 + 1
      ${If} $R9 > 120
        SetErrorLevel 3
        DetailPrint "$(StillRunning)"
        Abort
      ${EndIf}
      Sleep 500
    ${Else}
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(ProgramRunning)" IDRETRY retry
      SetErrorLevel 3
      Abort
      retry:
    ${EndIf}
  ${Loop}
FunctionEnd
!macroend
!insertmacro WAIT_FOR_PROGRAM ""
!insertmacro WAIT_FOR_PROGRAM "un."

Section "$(ProgramSectionName)" ProgramSection
  SectionIn RO
  Call WaitForProgram
  ; An older copy's uninstaller removes that copy's own files first, leaving its shortcuts,
  ; its registry entry and the user's data; files that this version no longer has go too.
  ${If} ${FileExists} "$INSTDIR\uninstall.exe"
    ExecWait '"$INSTDIR\uninstall.exe" /S /upgrade _?=$INSTDIR'
  ${EndIf}

  SetOutPath "$INSTDIR"
  File /r "${STAGE}/*"
  File "${SOURCE}/packaging/windows/${MARKER}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\${SHORTCUT}" "$INSTDIR\${PROGRAM}" "" "$INSTDIR\${PROGRAM}" 0 \
      SW_SHOWNORMAL "" "$(ShortcutComment)"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${PROGRAM},0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section /o "$(DesktopSectionName)" DesktopSection
  SetOutPath "$INSTDIR"
  CreateShortcut "$DESKTOP\${SHORTCUT}" "$INSTDIR\${PROGRAM}" "" "$INSTDIR\${PROGRAM}" 0 \
      SW_SHOWNORMAL "" "$(ShortcutComment)"
SectionEnd

; The box left clear on a copy that had a desktop shortcut removes it.
Section "-desktop shortcut declined"
  ${IfNot} ${SectionIsSelected} ${DesktopSection}
    Delete "$DESKTOP\${SHORTCUT}"
  ${EndIf}
SectionEnd

Function .onInit
  SetShellVarContext current
  ; Installed over a copy that has a desktop shortcut, the shortcut stays.
  ${If} ${FileExists} "$DESKTOP\${SHORTCUT}"
    !insertmacro SelectSection ${DesktopSection}
  ${EndIf}
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

; "/upgrade" (from a newer installer) removes only the program's files.
Section "Uninstall"
  Call un.WaitForProgram
  !include "${GENERATED}/uninstall-files.nsh"
  Delete "$INSTDIR\${MARKER}"

  ${un.GetParameters} $R0
  ClearErrors
  ${un.GetOptions} $R0 "/upgrade" $R1
  ${If} ${Errors}
    Delete "$SMPROGRAMS\${SHORTCUT}"
    Delete "$DESKTOP\${SHORTCUT}"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    Delete "$INSTDIR\uninstall.exe"
    ; Only an empty folder goes: whatever else the user put there stays.
    RMDir "$INSTDIR"
  ${EndIf}
SectionEnd
