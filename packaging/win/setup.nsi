; Setup for the Quillmoor Assistant on Windows: it finds the paint program's folder, puts
; quillmoor-assistant.exe there and its licences and uninstaller in a subfolder of its own, adds a
; Start menu shortcut whose working folder is the paint program's, and registers in Apps and
; Features. It never writes, changes or removes the paint program, helptext.txt or defaults.txt.
; Made by scripts/release.sh:
;   makensis -DVERSION=1.0.0 -DEXE=quillmoor-assistant.exe -DICON=icon.ico -DSIDE=setup-side.bmp
;            -DLICENCES=folder
;            -DOUTFILE=setup.exe setup.nsi
Unicode true
; One solid stream, and no file times in it: two builds of the same files give the same bytes.
SetCompressor /SOLID lzma
SetDateSave off
; A file that cannot be written ends Setup, never skipped: on the page with Retry and Cancel; silent,
; with status 2 and the reason in its log (.onInstFailed).
AllowSkipFiles off
; The paint program's folder is under Program Files, which only an administrator may change.
RequestExecutionLevel admin
ManifestDPIAware true

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WordFunc.nsh
!include Sections.nsh
!include x64.nsh

!ifndef VERSION | EXE | ICON | SIDE | LICENCES | OUTFILE
    !error "setup.nsi needs VERSION, EXE, ICON, SIDE, LICENCES and OUTFILE"
!endif

!define PRODUCT "Quillmoor Assistant"
!define PUBLISHER "Marrowby Animation"
!define ASSISTANT "quillmoor-assistant.exe"
!define PAINT "Quillmoor V1s.exe"
; The assistant's own subfolder of the paint program's folder: licences, uninstaller and log.
!define OWN "Quillmoor Assistant"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\QuillmoorAssistant"
!define APP_PATHS "Software\Microsoft\Windows\CurrentVersion\App Paths\${PAINT}"
; The paint program's source-code page, which the credits name: the publisher's and the help
; address in Apps and Features, until the project has a page of its own.
!define HOMEPAGE "https://www.example.org/quillmoor/source"
!searchparse /noerrors "${VERSION}" "" VERSION_MAJOR "." VERSION_MINOR "."

Name "${PRODUCT}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"
; No InstallDir: $INSTDIR stays empty unless /D= gives it, and .onInit finds the paint program.

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
; The picture down the first and last pages' left side, the project's own (assets/make_assets.cpp),
; drawn at 200 % and fitted to the page at every scale.
!define MUI_WELCOMEFINISHPAGE_BITMAP "${SIDE}"
!define MUI_ABORTWARNING

!define MUI_WELCOMEPAGE_TITLE "Quillmoor Assistant ${VERSION}"
!define MUI_WELCOMEPAGE_TEXT "Setup puts the Quillmoor Assistant beside the paint program, Quillmoor, in the paint program's folder, and adds it to the Start menu.$\r$\n$\r$\nThe assistant reads the paint program's help text and defaults there and starts the paint program from there. Setup never changes, replaces or removes the paint program, its help text or its defaults.$\r$\n$\r$\nThe paint program's folder is usually under Program Files, which only an administrator may change: that is why Setup asks for administrator rights.$\r$\n$\r$\n$_CLICK"
!insertmacro MUI_PAGE_WELCOME

!define MUI_PAGE_HEADER_TEXT "The paint program's folder"
!define MUI_PAGE_HEADER_SUBTEXT "Choose the folder that holds ${PAINT}."
!define MUI_DIRECTORYPAGE_TEXT_TOP "Choose the paint program's folder: the folder that holds ${PAINT}, helptext.txt and defaults.txt. The assistant goes beside them, and its licences and uninstaller into a subfolder, ${OWN}."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "The paint program's folder"
!define MUI_PAGE_CUSTOMFUNCTION_SHOW DirectoryPageShown
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE CheckChosenFolder
!insertmacro MUI_PAGE_DIRECTORY

; One box, with words of its own rather than NSIS's about components.
!define MUI_PAGE_HEADER_TEXT "A desktop shortcut"
!define MUI_PAGE_HEADER_SUBTEXT "Choose whether the desktop shows the assistant too."
!define MUI_COMPONENTSPAGE_TEXT_TOP "Setup always adds the assistant to the Start menu. Tick the box to put a shortcut to it on the desktop as well. $_CLICK"
!define MUI_COMPONENTSPAGE_TEXT_COMPLIST "Shortcut:"
!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
; Said again here where the folder holds no paint program, as the folder page warned: the text's
; larger room, and the path once, keep it whole at every scale.
Var FinishText
!define MUI_FINISHPAGE_TEXT "$FinishText"
!define MUI_FINISHPAGE_TEXT_LARGE
; Setup runs as administrator; the assistant is started by the desktop's own shell instead, as the
; user who is logged on, so that its Save writes defaults.txt where the paint program reads it.
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Start the Quillmoor Assistant"
!define MUI_FINISHPAGE_RUN_FUNCTION StartAsTheUser
!insertmacro MUI_PAGE_FINISH

!define MUI_UNCONFIRMPAGE_TEXT_TOP "The Quillmoor Assistant is removed from the paint program's folder below, with its subfolder ${OWN} and its shortcuts. The paint program, its help text and its defaults stay as they are."
; A short word: the label left of the folder holds no more than "Uninstalling" at 100 %.
!define MUI_UNCONFIRMPAGE_TEXT_LOCATION "Folder:"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"
LangString ^DirBrowseText ${LANG_ENGLISH} "Select the paint program's folder, the one that holds ${PAINT}:"

VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "Copyright (c) 2026 ${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "OriginalFilename" "quillmoor-assistant-${VERSION}-setup.exe"

; A silent Setup or uninstaller says in a log in the temporary folder what it did, or why it did not.
!define SETUP_LOG "$TEMP\Quillmoor Assistant Setup.log"
; A line at the end of that log.
!macro AppendToLog LINE
    FileOpen $1 "${SETUP_LOG}" a
    FileSeek $1 0 END
    FileWrite $1 "${LINE}$\r$\n"
    FileClose $1
!macroend
; Why Setup or the uninstaller cannot go on: in a box, or silent, in the log.
!macro SayWhy REASON
    ${If} ${Silent}
        !insertmacro AppendToLog "${REASON}"
    ${Else}
        MessageBox MB_OK|MB_ICONSTOP "${REASON}"
    ${EndIf}
!macroend
; Ends before anything is changed, with this status and the reason.
!macro EndUnchanged STATUS REASON
    !insertmacro SayWhy "${REASON}"
    SetErrorLevel ${STATUS}
    Quit
!macroend

; Setup and its uninstaller both run as administrator on 64-bit Windows, in the registry's 64-bit view
; and with the shortcuts of all users; anything else ends before any change, with the reason.
!macro ReadyToChange WHO
    SetShellVarContext all
    SetRegView 64
    ${IfNot} ${RunningX64}
        !insertmacro EndUnchanged 1 "The Quillmoor Assistant needs a 64-bit Windows. Nothing has been changed."
    ${EndIf}
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 != "Admin"
        ; ERROR_ELEVATION_REQUIRED
        !insertmacro EndUnchanged 740 "${WHO} needs administrator rights: the paint program's folder is under Program Files, and Apps and Features lists programs for all users.$\r$\n$\r$\nStart it again with Run as administrator. Nothing has been changed."
    ${EndIf}
!macroend

; The assistant holds this mutex while it runs (app/platform_win.cpp): until it has ended, its file
; can be neither replaced nor removed. Setup and the uninstaller look for it before they change
; anything: interactive, they ask for the assistant to be closed, with Retry and Cancel; silent,
; they end with nothing changed, status 32 (ERROR_SHARING_VIOLATION), and say why in the log. The
; paint program is never closed or waited for.
!define RUNNING_MUTEX "Global\QuillmoorAssistantRunning"
!macro WhileTheAssistantRuns UN WHAT
Function ${UN}WaitWhileTheAssistantRuns
    ${Do}
        ; SYNCHRONIZE, no inheritance: a handle to it where it exists, 0 where the assistant is not running.
        System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MUTEX}") p .r0'
        ${If} $0 == 0
            Return
        ${EndIf}
        System::Call 'kernel32::CloseHandle(p r0)'
        ${If} ${Silent}
            !insertmacro AppendToLog "The Quillmoor Assistant is running, so ${WHAT} changed nothing: close it, then run it again."
            SetErrorLevel 32
            Quit
        ${EndIf}
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "The Quillmoor Assistant is running. Close all its windows, then press Retry.$\r$\n$\r$\nCancel ends ${WHAT} with nothing changed." IDRETRY retry
        SetErrorLevel 1223 ; ERROR_CANCELLED
        Quit
        retry:
    ${Loop}
FunctionEnd
!macroend
!insertmacro WhileTheAssistantRuns "" "Setup"
!insertmacro WhileTheAssistantRuns "un." "the uninstaller"

; $R0, a folder (a trailing separator and quotes taken away), becomes $INSTDIR if it holds the paint
; program and no folder was found before.
Function TakeIfPaintFolder
    ${If} $INSTDIR != ""
    ${OrIf} $R0 == ""
        Return
    ${EndIf}
    StrCpy $R1 $R0 1
    ${If} $R1 == '"'
        StrCpy $R0 $R0 "" 1
        StrCpy $R0 $R0 -1
    ${EndIf}
    StrCpy $R1 $R0 "" -1
    ${If} $R1 == "\"
        StrCpy $R0 $R0 -1
    ${EndIf}
    ${If} ${FileExists} "$R0\${PAINT}"
        StrCpy $INSTDIR $R0
    ${EndIf}
FunctionEnd

; The paint program's own keys, and App Paths, in the registry view already set.
!macro LookInRegistry ROOT
    ReadRegStr $R0 ${ROOT} "${APP_PATHS}" "Path"
    Call TakeIfPaintFolder
    ReadRegStr $R0 ${ROOT} "${APP_PATHS}" ""
    ${GetParent} $R0 $R0
    Call TakeIfPaintFolder
    ${ForEach} $R2 0 1 + 1
        ${If} $R2 == 0
            StrCpy $R3 "Software\${PUBLISHER}\Quillmoor"
        ${Else}
            StrCpy $R3 "Software\Quillmoor"
        ${EndIf}
        ReadRegStr $R0 ${ROOT} $R3 "InstallDir"
        Call TakeIfPaintFolder
        ReadRegStr $R0 ${ROOT} $R3 "InstallLocation"
        Call TakeIfPaintFolder
        ReadRegStr $R0 ${ROOT} $R3 "Path"
        Call TakeIfPaintFolder
    ${Next}
!macroend

; Where the assistant goes: where an earlier install went; else the first folder holding the paint
; program, in Program Files, then through the registry (both views); else Program Files\Quillmoor,
; which the directory page then offers with its warning.
Function FindPaintFolder
    ReadRegStr $R0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $R0 != ""
        StrCpy $INSTDIR $R0
        Return
    ${EndIf}
    StrCpy $R0 "$PROGRAMFILES64\Quillmoor"
    Call TakeIfPaintFolder
    StrCpy $R0 "$PROGRAMFILES32\Quillmoor"
    Call TakeIfPaintFolder
    !insertmacro LookInRegistry HKLM
    !insertmacro LookInRegistry HKCU
    SetRegView 32
    !insertmacro LookInRegistry HKLM
    !insertmacro LookInRegistry HKCU
    SetRegView 64
    ${If} $INSTDIR == ""
        StrCpy $INSTDIR "$PROGRAMFILES64\Quillmoor"
    ${EndIf}
FunctionEnd

; An install of a later version is replaced by this earlier one only when the user says so; a silent
; Setup goes on, and says in its log what it does before it does it.
Function AskBeforeAnEarlierVersion
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "DisplayVersion"
    ${If} $0 == ""
        Return
    ${EndIf}
    ${VersionCompare} "$0" "${VERSION}" $1
    ${If} $1 != 1
        Return
    ${EndIf}
    ${If} ${Silent}
        !insertmacro AppendToLog "The Quillmoor Assistant $0 is installed in $INSTDIR: Setup puts the earlier ${VERSION} in its place."
        Return
    ${EndIf}
    MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 "The Quillmoor Assistant $0 is installed, a later version than this Setup's ${VERSION}, in:$\r$\n$\r$\n$INSTDIR$\r$\n$\r$\nSetup would put the earlier version in its place. Do that?$\r$\n$\r$\nNo ends Setup with nothing changed." IDYES +3
    SetErrorLevel 1223 ; ERROR_CANCELLED
    Quit
FunctionEnd

Function .onInit
    !insertmacro ReadyToChange "Setup"
    Call WaitWhileTheAssistantRuns
    ${If} $INSTDIR == ""
        Call FindPaintFolder
    ${EndIf}
    Call AskBeforeAnEarlierVersion
    Call TickTheDesktopShortcutAsItIs
FunctionEnd

Function .onInstFailed
    ${If} ${Silent}
        !insertmacro AppendToLog "Setup could not write its files into $INSTDIR and ended before it was done: close any program that uses them, then run Setup again."
    ${EndIf}
FunctionEnd

; While the directory page shows, its folder's frame says at once whether the folder holds the
; paint program, as the user types or browses; the page's own dialog, or empty.
Var DirectoryPage
Function DirectoryPageShown
    FindWindow $DirectoryPage "#32770" "" $HWNDPARENT
    Call SayWhetherThePaintProgramIsThere
FunctionEnd

Function .onVerifyInstDir
    Call SayWhetherThePaintProgramIsThere
FunctionEnd

Function SayWhetherThePaintProgramIsThere
    ${If} $DirectoryPage == ""
        Return
    ${EndIf}
    GetDlgItem $0 $DirectoryPage 1020 ; the frame round the folder's field, IDC_SELDIRTEXT
    ${If} ${FileExists} "$INSTDIR\${PAINT}"
        SendMessage $0 ${WM_SETTEXT} 0 "STR:The paint program's folder"
    ${Else}
        SendMessage $0 ${WM_SETTEXT} 0 "STR:This folder does not hold ${PAINT}"
    ${EndIf}
FunctionEnd

; A folder without the paint program is a likely slip: the default answer keeps the page open.
Function CheckChosenFolder
    ${IfNot} ${FileExists} "$INSTDIR\${PAINT}"
        MessageBox MB_YESNO|MB_ICONEXCLAMATION|MB_DEFBUTTON2 "$INSTDIR does not hold the paint program, ${PAINT}.$\r$\n$\r$\nThe assistant reads its help text and defaults from its own folder and starts the paint program from there, so it belongs in the paint program's folder.$\r$\n$\r$\nPut it in this folder all the same?" IDYES +2
        Abort
    ${EndIf}
    StrCpy $DirectoryPage ""
FunctionEnd

; The desktop's own shell starts the assistant, as the user logged on to the desktop.
Function StartAsTheUser
    Exec '"$WINDIR\explorer.exe" "$INSTDIR\${ASSISTANT}"'
FunctionEnd

Section "-Quillmoor Assistant"
    ; It may have been started while the pages were up.
    Call WaitWhileTheAssistantRuns
    ; Whether Setup makes the folder: only then does the uninstaller take it away again, if empty.
    ${IfNot} ${FileExists} "$INSTDIR\*.*"
        WriteRegDWORD HKLM "${UNINSTALL_KEY}" "MadeFolder" 1
    ${EndIf}
    SetOutPath "$INSTDIR"
    File "/oname=${ASSISTANT}" "${EXE}"
    SetOutPath "$INSTDIR\${OWN}"
    File /r "${LICENCES}\*.*"
    WriteUninstaller "$INSTDIR\${OWN}\uninstall.exe"
    StrCpy $FinishText "The Quillmoor Assistant is in $INSTDIR. Start it from the Start menu: Quillmoor Assistant."
    ${IfNot} ${FileExists} "$INSTDIR\${PAINT}"
        StrCpy $FinishText "The Quillmoor Assistant is in $INSTDIR, which does not hold the paint program, ${PAINT}. The assistant finds the paint program's files in its own folder alone: run Setup again and choose the paint program's folder."
        DetailPrint "$INSTDIR does not hold the paint program, ${PAINT}."
        FileOpen $0 "$INSTDIR\${OWN}\setup.log" w
        FileWriteUTF16LE /BOM $0 "$INSTDIR does not hold the paint program, ${PAINT}: the assistant was put there all the same.$\r$\n"
        FileClose $0
    ${EndIf}

    ; The shortcut starts the assistant in the paint program's folder, its working folder.
    SetOutPath "$INSTDIR"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\${ASSISTANT}" "" "$INSTDIR\${ASSISTANT}" 0 SW_SHOWNORMAL \
        "" "Quillmoor's colour helper, help text and defaults"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${ASSISTANT},0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    ; Run in place (_?=), so that its status is the caller's to see.
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${OWN}\uninstall.exe" _?=$INSTDIR\${OWN}'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${OWN}\uninstall.exe" /S _?=$INSTDIR\${OWN}'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "${HOMEPAGE}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "HelpLink" "${HOMEPAGE}"
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "VersionMajor" ${VERSION_MAJOR}
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "VersionMinor" ${VERSION_MINOR}
    ; The day of the install, as Apps and Features shows it: YYYYMMDD, in local time.
    ${GetTime} "" "L" $0 $1 $2 $3 $4 $5 $6
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallDate" "$2$1$0"
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR\${OWN}" "/S=0K" $0 $1 $2
    ${GetSize} "$INSTDIR" "/M=${ASSISTANT} /S=0K /G=0" $1 $2 $3
    IntOp $0 $0 + $1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section /o "Desktop shortcut" DesktopShortcut
    SetOutPath "$INSTDIR"
    CreateShortcut "$DESKTOP\${PRODUCT}.lnk" "$INSTDIR\${ASSISTANT}" "" "$INSTDIR\${ASSISTANT}" 0 SW_SHOWNORMAL \
        "" "Quillmoor's colour helper, help text and defaults"
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "DesktopShortcut" 1
SectionEnd

; Unticked on a later run, the desktop shortcut an earlier run made goes.
Section "-Desktop shortcut unticked"
    ${IfNot} ${SectionIsSelected} ${DesktopShortcut}
        ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" "DesktopShortcut"
        ${If} $0 == 1
            Delete "$DESKTOP\${PRODUCT}.lnk"
            DeleteRegValue HKLM "${UNINSTALL_KEY}" "DesktopShortcut"
        ${EndIf}
    ${EndIf}
SectionEnd

; On a later run the box is ticked where the desktop shortcut is there, so that Next (or a silent
; Setup) keeps it. /DESKTOPSHORTCUT=yes or =no ticks or unticks it, for a silent Setup as for the
; pages.
Function TickTheDesktopShortcutAsItIs
    ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" "DesktopShortcut"
    ${If} $0 == 1
    ${AndIf} ${FileExists} "$DESKTOP\${PRODUCT}.lnk"
        !insertmacro SelectSection ${DesktopShortcut}
    ${EndIf}
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/DESKTOPSHORTCUT=" $1
    ${IfNot} ${Errors}
        ${If} $1 == "yes"
            !insertmacro SelectSection ${DesktopShortcut}
        ${ElseIf} $1 == "no"
            !insertmacro UnselectSection ${DesktopShortcut}
        ${EndIf}
    ${EndIf}
FunctionEnd

; The uninstaller lies in the subfolder: the folder it names and works in is the paint program's.
; Run in place, as Apps and Features runs it, it cannot remove its own file while it runs: a copy of
; it, started with /AFTER= its process and /MADEFOLDER= whether Setup made the paint program's
; folder, takes the subfolder away once it has ended. Run from the subfolder without _?=, as from
; Explorer, the copy NSIS makes of every uninstaller does the whole work.
Var AfterProcess
Var MadeFolder
Function un.onInit
    !insertmacro ReadyToChange "The uninstaller"
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/AFTER=" $AfterProcess
    ${GetOptions} $0 "/MADEFOLDER=" $MadeFolder
    ${If} $AfterProcess == ""
        Call un.WaitWhileTheAssistantRuns
    ${EndIf}
    ${GetParent} "$INSTDIR" $INSTDIR
FunctionEnd

; What the uninstaller could not remove: it ends with the reason, status 5 (ERROR_ACCESS_DENIED),
; and everything else as it was.
Function un.CouldNotRemove
    Pop $0
    StrCpy $0 "The uninstaller could not remove $0, so it changed nothing. Close any program that uses it, then run the uninstaller again."
    !insertmacro SayWhy "$0"
    DetailPrint "$0"
    SetErrorLevel 5
    Abort
FunctionEnd

; The subfolder, once the uninstaller that was in it has ended and its file can go (tried for a
; minute at most), and the paint program's folder if Setup made it and it is empty.
Function un.TakeAwayTheSubfolder
    ${If} $AfterProcess != ""
        ; SYNCHRONIZE
        System::Call 'kernel32::OpenProcess(i 0x00100000, i 0, i $AfterProcess) p .r0'
        ${If} $0 != 0
            System::Call 'kernel32::WaitForSingleObject(p r0, i -1)'
            System::Call 'kernel32::CloseHandle(p r0)'
        ${EndIf}
    ${EndIf}
    StrCpy $1 0
    ${Do}
        RMDir /r "$INSTDIR\${OWN}"
        ${IfNot} ${FileExists} "$INSTDIR\${OWN}\*.*"
        ${OrIf} $1 >= 600
            ${Break}
        ${EndIf}
        IntOp $1 $1 + 1
        Sleep 100
    ${Loop}
    ${If} $MadeFolder == 1
        RMDir "$INSTDIR"
    ${EndIf}
FunctionEnd

; Exactly what Setup put there, whether or not the user has taken some of it away already; the
; assistant first, and nothing else where it cannot go.
Section "Uninstall"
    ${If} $AfterProcess != ""
        Call un.TakeAwayTheSubfolder
        Return
    ${EndIf}
    Call un.WaitWhileTheAssistantRuns
    Delete "$INSTDIR\${ASSISTANT}"
    ${If} ${FileExists} "$INSTDIR\${ASSISTANT}"
        Push "$INSTDIR\${ASSISTANT}"
        Call un.CouldNotRemove
    ${EndIf}
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" "DesktopShortcut"
    ${If} $0 == 1
        Delete "$DESKTOP\${PRODUCT}.lnk"
    ${EndIf}
    ReadRegDWORD $MadeFolder HKLM "${UNINSTALL_KEY}" "MadeFolder"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    ${If} $EXEDIR == "$INSTDIR\${OWN}"
        ; In place: all of the subfolder but this uninstaller now, the rest by the copy.
        RMDir /r "$INSTDIR\${OWN}"
        System::Call 'kernel32::GetCurrentProcessId() i .r0'
        Exec '"$EXEPATH" /S /AFTER=$0 /MADEFOLDER=$MadeFolder'
    ${Else}
        Call un.TakeAwayTheSubfolder
    ${EndIf}
SectionEnd
