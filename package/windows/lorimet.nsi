; Lorimet's Windows installer. scripts/windows makes it from the deployed folder:
;
;   makensis -INPUTCHARSET UTF8 -DVERSION=4.1 -DSOURCE=<folder> -DFILES=<list> -DOUTFILE=<setup.exe> lorimet.nsi
;
; SOURCE is the folder of scripts/lib/windows-deploy, FILES the uninstaller's Delete and RMDir lines
; for exactly the files in it; ICON (optional) the program's icon.
;
; Lorimet keeps settings.ini beside its executable and writes logs\, error\, config\ and backup\
; below its working directory, so it is installed per user, where that user can write, and started
; in that folder. Those files and production.verifier belong to the user: neither an upgrade nor the
; uninstaller touches them.

Unicode true
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Lorimet"
!define SETTINGS_KEY "Software\Lorimet"
!define UNINSTALLER "Uninstall.exe"
!define NOTE "Lorimet-deinstalliert.txt"

Name "Lorimet ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Lorimet"
InstallDirRegKey HKCU "${SETTINGS_KEY}" "InstallDir"
BrandingText "Lorimet ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION4}"
VIAddVersionKey /LANG=0 "ProductName" "Lorimet"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "Lorimet ${VERSION} Setup"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright (c) 2026 the Lorimet developers"

!ifdef ICON
    !define MUI_ICON "${ICON}"
    !define MUI_UNICON "${ICON}"
!endif
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION StartLorimet

!insertmacro MUI_PAGE_LICENSE "${SOURCE}/LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "German"
!insertmacro MUI_LANGUAGE "English"

LangString KeptHeading ${LANG_GERMAN} "Lorimet ${VERSION} wurde deinstalliert. Ihre Einstellungen, Konfigurationen und Sicherungen sind geblieben:"
LangString KeptHeading ${LANG_ENGLISH} "Lorimet ${VERSION} was uninstalled. Your settings, configurations and backups were kept:"
LangString KeptFooter ${LANG_GERMAN} "Löschen Sie den Ordner selbst, wenn Sie sie nicht mehr brauchen."
LangString KeptFooter ${LANG_ENGLISH} "Delete the folder yourself when you no longer need them."

Function StartLorimet
    ; The working directory of the program is its folder, as the Start-menu entry has it.
    SetOutPath "$INSTDIR"
    Exec '"$INSTDIR\lorimet.exe"'
FunctionEnd

Section "Lorimet" SecProgram
    SectionIn RO
    SetShellVarContext current
    ; An earlier installation removes its own program files first, so nothing of an older version is
    ; left behind; its uninstaller leaves the user's files as always.
    ${If} ${FileExists} "$INSTDIR\${UNINSTALLER}"
        DetailPrint "Lorimet in $INSTDIR wird aktualisiert; settings.ini, config\, backup\, logs\, error\ und production.verifier bleiben."
        ExecWait '"$INSTDIR\${UNINSTALLER}" /S /UPGRADE _?=$INSTDIR'
        Delete "$INSTDIR\${UNINSTALLER}"
    ${EndIf}

    SetOutPath "$INSTDIR"
    Delete "$INSTDIR\${NOTE}"
    File /r "${SOURCE}/*"
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"
    ; SetOutPath above is the shortcut's working directory.
    CreateShortCut "$SMPROGRAMS\Lorimet.lnk" "$INSTDIR\lorimet.exe" "" "$INSTDIR\lorimet.exe" 0 \
        SW_SHOWNORMAL "" "Lorimet ${VERSION}"

    WriteRegStr HKCU "${SETTINGS_KEY}" "InstallDir" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Lorimet"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "the Lorimet developers"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\lorimet.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Appends NAME to $R9 (the list of the user's files that stay) when PATTERN finds it in the folder.
!macro KeepIfThere PATTERN NAME
    ${If} ${FileExists} "$INSTDIR\${PATTERN}"
        StrCpy $R9 "$R9$\r$\n    ${NAME}"
    ${EndIf}
!macroend

Section "Uninstall"
    SetShellVarContext current
    ${GetParameters} $R0
    ClearErrors
    ${GetOptions} $R0 "/UPGRADE" $R1
    StrCpy $R8 1
    ${If} ${Errors}
        StrCpy $R8 0
    ${EndIf}

    ; Exactly the program's own files: the list is made from the installed folder.
    !include "${FILES}"
    Delete "$INSTDIR\${UNINSTALLER}"
    Delete "$INSTDIR\${NOTE}"
    Delete "$SMPROGRAMS\Lorimet.lnk"
    ${If} $R8 = 1
        Return
    ${EndIf}
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    DeleteRegKey HKCU "${SETTINGS_KEY}"
    RMDir "$INSTDIR"
    ${IfNot} ${FileExists} "$INSTDIR\*.*"
        Return
    ${EndIf}

    StrCpy $R9 ""
    !insertmacro KeepIfThere "settings.ini" "settings.ini"
    !insertmacro KeepIfThere "production.verifier" "production.verifier"
    !insertmacro KeepIfThere "config\*.*" "config\"
    !insertmacro KeepIfThere "backup\*.*" "backup\"
    !insertmacro KeepIfThere "logs\*.*" "logs\"
    !insertmacro KeepIfThere "error\*.*" "error\"
    ${If} $R9 == ""
        StrCpy $R9 "$\r$\n    (keine / none)"
    ${EndIf}
    DetailPrint "$(KeptHeading)"
    DetailPrint "$R9"
    DetailPrint "$INSTDIR"
    ; The same words in the folder that stays, where the user (and the installer's test) finds them.
    FileOpen $0 "$INSTDIR\${NOTE}" w
    FileWriteWord $0 0xFEFF
    FileWriteUTF16LE $0 "Lorimet ${VERSION} wurde deinstalliert. Ihre Einstellungen, Konfigurationen und Sicherungen sind in $INSTDIR geblieben:$R9$\r$\n"
    FileWriteUTF16LE $0 "Löschen Sie den Ordner selbst, wenn Sie sie nicht mehr brauchen.$\r$\n$\r$\n"
    FileWriteUTF16LE $0 "Lorimet ${VERSION} was uninstalled. Your settings, configurations and backups were kept in $INSTDIR:$R9$\r$\n"
    FileWriteUTF16LE $0 "Delete the folder yourself when you no longer need them.$\r$\n"
    FileClose $0
    MessageBox MB_OK|MB_ICONINFORMATION "$(KeptHeading)$R9$\r$\n$\r$\n$INSTDIR$\r$\n$\r$\n$(KeptFooter)" /SD IDOK
SectionEnd
