; quivo-setup.exe: a per-user installer for quivo.exe. Needs no administrator rights: it writes
; only to the user's local programs folder, the user's Start menu and the user's registry hive.
;
; makensis is given, with -D:
;   QUIVO_IDENTITY  the generated identity (product_identity.nsh, from product_identity.h)
;   QUIVO_EXE       the built quivo.exe
;   QUIVO_ICON      icons/icon.ico
;   QUIVO_PICTURE   the welcome and finish pages' picture, drawn at build time (wizard_picture.py)
;   QUIVO_SETUP     where to write quivo-setup.exe
;   QUIVO_SIGN      optional: a command that signs the file named by its last argument

Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma
; Reproducible output: no file times are stored, so the same input files give the same bytes.
SetDateSave off

!include "${QUIVO_IDENTITY}"
!define QUIVO_WEBVIEW2_DOWNLOAD_PAGE "https://developer.microsoft.com/microsoft-edge/webview2/"
!define QUIVO_UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${QUIVO_IDENTIFIER}"
!define QUIVO_SHORTCUT "$SMPROGRAMS\${QUIVO_PRODUCT_NAME}.lnk"
; The WebView2 Runtime's documented detection key; value "pv" holds the installed version.
!define QUIVO_WEBVIEW2_CLIENT_KEY "Software\Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"

!ifdef QUIVO_SIGN
!finalize '${QUIVO_SIGN} "%1"'
!uninstfinalize '${QUIVO_SIGN} "%1"'
!endif

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include nsDialogs.nsh

Name "${QUIVO_PRODUCT_NAME}"
OutFile "${QUIVO_SETUP}"
InstallDir "$LOCALAPPDATA\Programs\${QUIVO_PRODUCT_NAME}"
InstallDirRegKey HKCU "${QUIVO_UNINSTALL_KEY}" "InstallLocation"
BrandingText "${QUIVO_COMPANY} ${QUIVO_PRODUCT_NAME} ${QUIVO_VERSION_TEXT}"

VIProductVersion "${QUIVO_VERSION_NUMBERS}"
VIFileVersion "${QUIVO_VERSION_NUMBERS}"
VIAddVersionKey /LANG=0 "CompanyName" "${QUIVO_COMPANY}"
VIAddVersionKey /LANG=0 "FileDescription" "${QUIVO_PRODUCT_NAME} Setup"
VIAddVersionKey /LANG=0 "FileVersion" "${QUIVO_VERSION_TEXT}"
VIAddVersionKey /LANG=0 "ProductName" "${QUIVO_PRODUCT_NAME}"
VIAddVersionKey /LANG=0 "ProductVersion" "${QUIVO_VERSION_TEXT}"
VIAddVersionKey /LANG=0 "OriginalFilename" "quivo-setup.exe"
VIAddVersionKey /LANG=0 "LegalCopyright" "© ${QUIVO_COMPANY}"

!define MUI_ICON "${QUIVO_ICON}"
!define MUI_UNICON "${QUIVO_ICON}"
; Without it the pages would show the installer tool's own picture.
!ifndef QUIVO_PICTURE
!error "QUIVO_PICTURE names no picture for the welcome and finish pages"
!endif
!define MUI_WELCOMEFINISHPAGE_BITMAP "${QUIVO_PICTURE}"

!define MUI_WELCOMEPAGE_TEXT "$(WelcomeText)"
!insertmacro MUI_PAGE_WELCOME
Page custom RuntimeMissingPage
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\quivo.exe"
!insertmacro MUI_PAGE_FINISH

!define MUI_UNCONFIRMPAGE_TEXT_TOP "$(ProfileKept)"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the one shown when the system's is neither of these.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Russian"
!include "texts.nsh"

Var RuntimeFound

; Whether a WebView2 runtime is found where the shell's loader finds one: the documented
; per-machine (32-bit view) and per-user keys, or a runtime folder named by the environment.
; Leaves "1" or "0" in $RuntimeFound.
!macro QUIVO_FIND_RUNTIME
    StrCpy $RuntimeFound 0
    ReadEnvStr $0 WEBVIEW2_BROWSER_EXECUTABLE_FOLDER
    ${If} $0 != ""
        StrCpy $RuntimeFound 1
    ${EndIf}
    SetRegView 32
    ReadRegStr $0 HKLM "${QUIVO_WEBVIEW2_CLIENT_KEY}" "pv"
    SetRegView 64
    ${If} $0 != ""
    ${AndIf} $0 != "0.0.0.0"
        StrCpy $RuntimeFound 1
    ${EndIf}
    ReadRegStr $0 HKCU "${QUIVO_WEBVIEW2_CLIENT_KEY}" "pv"
    ${If} $0 != ""
    ${AndIf} $0 != "0.0.0.0"
        StrCpy $RuntimeFound 1
    ${EndIf}
!macroend

; A running quivo.exe cannot be opened for writing. Asks the user to close it until it can, or
; ends the installer (or uninstaller) before it has changed anything: exit code 2. Silent runs
; do not ask: they end at once.
!macro QUIVO_WAIT_UNTIL_CLOSED
    ${Do}
        ${IfNot} ${FileExists} "$INSTDIR\quivo.exe"
            ${Break}
        ${EndIf}
        ClearErrors
        FileOpen $0 "$INSTDIR\quivo.exe" a
        ${IfNot} ${Errors}
            FileClose $0
            ${Break}
        ${EndIf}
        ${IfNot} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(ProgramRunning)" /SD IDCANCEL IDRETRY`
            SetErrorLevel 2
            Quit
        ${EndIf}
    ${Loop}
!macroend

Function .onInit
    SetShellVarContext current
    !insertmacro QUIVO_FIND_RUNTIME
    !insertmacro QUIVO_WAIT_UNTIL_CLOSED
FunctionEnd

Function RuntimeMissingPage
    ${If} $RuntimeFound == 1
        Abort
    ${EndIf}
    !insertmacro MUI_HEADER_TEXT "$(RuntimeMissingTitle)" "$(RuntimeMissingSubtitle)"
    nsDialogs::Create 1018
    Pop $0
    ${NSD_CreateLabel} 0 0 100% 48u "$(RuntimeMissingText)"
    Pop $0
    ; The link sizes itself to its text, a little too narrow with some fonts: the trailing spaces
    ; keep the whole address visible.
    ${NSD_CreateLink} 0 50u 100% 12u "${QUIVO_WEBVIEW2_DOWNLOAD_PAGE}    "
    Pop $0
    SetCtlColors $0 0066CC transparent
    ${NSD_OnClick} $0 OpenRuntimeDownloadPage
    nsDialogs::Show
FunctionEnd

Function OpenRuntimeDownloadPage
    ExecShell "open" "${QUIVO_WEBVIEW2_DOWNLOAD_PAGE}"
FunctionEnd

Section "${QUIVO_PRODUCT_NAME}"
    SetShellVarContext current
    ; Quivo may have been started while the pages were shown.
    !insertmacro QUIVO_WAIT_UNTIL_CLOSED
    ${If} $RuntimeFound != 1
        DetailPrint "$(RuntimeMissingDetail)"
    ${EndIf}

    SetOutPath "$INSTDIR"
    File "/oname=quivo.exe" "${QUIVO_EXE}"
    ; The marker from which the shell reports its package kind.
    FileOpen $0 "$INSTDIR\${QUIVO_PACKAGE_KIND_MARKER}" w
    FileWrite $0 "nsis$\r$\n"
    FileClose $0
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateShortcut "${QUIVO_SHORTCUT}" "$INSTDIR\quivo.exe" "" "$INSTDIR\quivo.exe" 0 \
        SW_SHOWNORMAL "" "${QUIVO_PRODUCT_NAME}"

    WriteRegStr HKCU "${QUIVO_UNINSTALL_KEY}" "DisplayName" "${QUIVO_PRODUCT_NAME}"
    WriteRegStr HKCU "${QUIVO_UNINSTALL_KEY}" "DisplayVersion" "${QUIVO_VERSION_TEXT}"
    WriteRegStr HKCU "${QUIVO_UNINSTALL_KEY}" "Publisher" "${QUIVO_COMPANY}"
    WriteRegStr HKCU "${QUIVO_UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quivo.exe,0"
    WriteRegStr HKCU "${QUIVO_UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${QUIVO_UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${QUIVO_UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${QUIVO_UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${QUIVO_UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKCU "${QUIVO_UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Function un.onInit
    SetShellVarContext current
    !insertmacro QUIVO_WAIT_UNTIL_CLOSED
FunctionEnd

; Removes what the installer made. The profile folder beside the programs folder keeps the
; user's session and is left alone.
Section "Uninstall"
    SetShellVarContext current
    !insertmacro QUIVO_WAIT_UNTIL_CLOSED
    Delete "${QUIVO_SHORTCUT}"
    DeleteRegKey HKCU "${QUIVO_UNINSTALL_KEY}"
    Delete "$INSTDIR\quivo.exe"
    Delete "$INSTDIR\${QUIVO_PACKAGE_KIND_MARKER}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
SectionEnd
