; Qx Menu setup: the docklet into a dock's Docklets folder, the Explorer extension beside the
; companion opener qxfile.exe, and an uninstaller listed in Programs and Features.
; Built by installer/make-setup, which defines
;   QX_DIST         dist/ with x86/ and x64/ laid out as ./run build installs them
;   QX_VERSION_NSH  the version file CMake writes from the project's version
;   QX_LISTS        the folder with docklet-install.nsh and docklet-remove.nsh
;   QX_OUTFILE      the setup program to write
;
;   QX_CLASS_ID, QX_LIBRARY_ID, QX_INTERFACE_ID  the extension's identities, from its type library
;   QX_INSTALLER_DIR  this folder (the package scripts)
;   QX_PACKAGE_SIGNED  defined when dist/QxMenu-shell.msix is signed
;
; Silent mode:  QxMenu-setup.exe /S [/COMPONENTS=docklet,shellext] [/OPENER=<folder>]
;                 [/ALLOWWRITABLEOPENER] [/D=<dock folder>]
; Exit codes:   0 done; 1 cancelled; 2 bad command line or target folder (nothing changed);
;               3 a component could not be registered; 4 a file could not be written (the
;               installation is incomplete but listed, so it can be removed); 5 the opener's
;               folder can be changed by ordinary users (nothing changed); 740 not run as
;               administrator; 3010 done, but a library in use is replaced only when its
;               program restarts.

Unicode true
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!include "${QX_VERSION_NSH}"
!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WordFunc.nsh
!include Sections.nsh
!include x64.nsh

!define QX_PRODUCT "Qx Menu"
!define QX_PUBLISHER "Qx Menu"
!define QX_UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\QxMenu"
!define QX_UNINSTALLER "QxMenu-uninstall.exe"
!define QX_PACKAGE_NAME "Zevirura.QxMenu.Shell"  ; the Identity Name of the package's manifest
!define QX_DOCKLET_SOURCE "${QX_DIST}\x86\Docklets\QxMenu"

; The setup program carries the version of the libraries it installs.
!getdllversion "${QX_DOCKLET_SOURCE}\QxMenu.dll" QX_DLL_
!if "${QX_DLL_1}.${QX_DLL_2}.${QX_DLL_3}" != "${QX_VERSION}"
  !error "QxMenu.dll is version ${QX_DLL_1}.${QX_DLL_2}.${QX_DLL_3}, the project ${QX_VERSION}: build dist/ again"
!endif

Name "${QX_PRODUCT}"
OutFile "${QX_OUTFILE}"
BrandingText "${QX_PRODUCT} ${QX_VERSION}"
; $INSTDIR is the dock's folder; empty here so that .onInit can tell whether /D= gave one.
InstallDir ""
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${QX_VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${QX_PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${QX_PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${QX_PRODUCT} setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${QX_VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${QX_VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${QX_PUBLISHER}"

Var DockletDir     ; <dock folder>\Docklets\QxMenu
Var OpenerDir      ; the companion opener's folder (qxfile.exe, qxfile.ini)
Var UninstallerDir ; where the uninstaller lives: the docklet's folder, else the opener's
Var InUse          ; libraries found in use, one per line
Var Failed         ; exit code of a failure after the files were written, or empty
Var OldDock        ; the dock folder, opener folder and uninstaller folder an earlier
Var OldOpener      ; installation recorded; empty when none
Var OldUninstallerDir
Var AllowWritableOpener  ; 1 when /ALLOWWRITABLEOPENER was given

!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_SMALLDESC
!define MUI_FINISHPAGE_NOAUTOCLOSE
!define MUI_UNFINISHPAGE_NOAUTOCLOSE

!insertmacro MUI_PAGE_WELCOME
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE ComponentsLeave
!insertmacro MUI_PAGE_COMPONENTS

!define MUI_PAGE_HEADER_TEXT "$(QxDockPageHeader)"
!define MUI_PAGE_HEADER_SUBTEXT "$(QxDockPageSubheader)"
!define MUI_DIRECTORYPAGE_TEXT_TOP "$(QxDockPageTop)"
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "$(QxDockPageFolder)"
!define MUI_PAGE_CUSTOMFUNCTION_PRE DockPagePre
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DockPageLeave
!insertmacro MUI_PAGE_DIRECTORY

!define MUI_PAGE_HEADER_TEXT "$(QxOpenerPageHeader)"
!define MUI_PAGE_HEADER_SUBTEXT "$(QxOpenerPageSubheader)"
!define MUI_DIRECTORYPAGE_TEXT_TOP "$(QxOpenerPageTop)"
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "$(QxOpenerPageFolder)"
!define MUI_DIRECTORYPAGE_VARIABLE $OpenerDir
!define MUI_PAGE_CUSTOMFUNCTION_PRE OpenerPagePre
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE OpenerPageLeave
!insertmacro MUI_PAGE_DIRECTORY

!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_UNPAGE_FINISH

!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "SimpChinese"

!include "QxMenuTexts.nsh"
!include "QxMenuFiles.nsh"
!include "QxMenuRights.nsh"
!include "QxMenuPackage.nsh"
!include "QxMenuRemoval.nsh"

; ---- Components ----

; First of all the uninstaller and its entry in Programs and Features, so that a run that
; fails from here on can always be removed; and an earlier installation in other folders
; gives way to this one.
Section "-Uninstaller"
  Call PrepareInstallation
SectionEnd

Section "$(QxDockletSection)" SecDocklet
  StrCpy $DockletDir "$INSTDIR\Docklets\QxMenu"
  DetailPrint "$(QxInstallingDocklet)"
  CreateDirectory "$DockletDir"
  ; The dock keeps the docklet loaded while it runs.
  !insertmacro QxPutLibrary "${QX_DOCKLET_SOURCE}\QxMenu.dll" "$DockletDir" "QxMenu.dll"
  !include "${QX_LISTS}\docklet-install.nsh"
  ; The user's menus and settings survive an upgrade: the samples go only where none are.
  !insertmacro QxPutUserFile "QxMenus.ini" "${QX_DOCKLET_SOURCE}\QxMenus.ini"
  !insertmacro QxPutUserFile "QxMenu.ini" "${QX_DOCKLET_SOURCE}\QxMenu.ini"
SectionEnd

Section "$(QxShellextSection)" SecShellext
  DetailPrint "$(QxInstallingShellext)"
  CreateDirectory "$OpenerDir"
  ; Both builds lie beside qxfile.ini, which each reads beside itself: 64-bit Explorer loads
  ; qxmenu64.dll, 32-bit programs' file dialogs qxmenu.dll.
  ${If} ${RunningX64}
    !insertmacro QxPutLibrary "${QX_DIST}\x64\shellext\qxmenu64.dll" "$OpenerDir" "qxmenu64.dll"
  ${EndIf}
  !insertmacro QxPutLibrary "${QX_DIST}\x86\shellext\qxmenu.dll" "$OpenerDir" "qxmenu.dll"
  ${If} ${RunningX64}
    Push 64
    Push "$OpenerDir\qxmenu64.dll"
    Call RegisterLibrary
  ${EndIf}
  Push 32
  Push "$OpenerDir\qxmenu.dll"
  Call RegisterLibrary
  Call RegisterPackage
SectionEnd

Section "-Report"
  Call ReportInUse
  ${If} $Failed != ""
    SetErrorLevel $Failed
  ${EndIf}
SectionEnd

Function PrepareInstallation
  ReadRegStr $OldDock HKLM "${QX_UNINSTALL_KEY}" "QxDockFolder"
  ReadRegStr $OldOpener HKLM "${QX_UNINSTALL_KEY}" "QxOpenerFolder"
  ReadRegStr $OldUninstallerDir HKLM "${QX_UNINSTALL_KEY}" "QxUninstallerFolder"
  ; A component installed earlier and not chosen now stays installed where it was.
  StrCpy $0 $OldDock
  StrCpy $1 $OldOpener
  ${If} ${SectionIsSelected} ${SecDocklet}
    StrCpy $0 "$INSTDIR"
  ${EndIf}
  ${If} ${SectionIsSelected} ${SecShellext}
    StrCpy $1 "$OpenerDir"
  ${EndIf}
  ${If} $0 != ""
    StrCpy $UninstallerDir "$0\Docklets\QxMenu"
  ${Else}
    StrCpy $UninstallerDir "$1"
  ${EndIf}

  ${If} $OldOpener != ""
  ${AndIf} $OldOpener != $1
    Call RemoveOldExtension
  ${EndIf}
  ${If} $OldDock != ""
  ${AndIf} $OldDock != $0
    Call MoveOldDocklet
  ${EndIf}

  CreateDirectory "$UninstallerDir"
  ClearErrors
  WriteUninstaller "$UninstallerDir\${QX_UNINSTALLER}"
  ${If} ${Errors}
    Push "$UninstallerDir\${QX_UNINSTALLER}"
    Call WriteFailed
  ${EndIf}
  ${If} $OldUninstallerDir != ""
  ${AndIf} $OldUninstallerDir != $UninstallerDir
    Delete "$OldUninstallerDir\${QX_UNINSTALLER}"
    RMDir "$OldUninstallerDir"
  ${EndIf}

  StrCpy $3 0
  ${If} $0 != ""
    SectionGetSize ${SecDocklet} $4
    IntOp $3 $3 + $4
  ${EndIf}
  ${If} $1 != ""
    SectionGetSize ${SecShellext} $4
    IntOp $3 $3 + $4
  ${EndIf}
  WriteRegStr HKLM "${QX_UNINSTALL_KEY}" "DisplayName" "${QX_PRODUCT}"
  WriteRegStr HKLM "${QX_UNINSTALL_KEY}" "DisplayVersion" "${QX_VERSION}"
  WriteRegStr HKLM "${QX_UNINSTALL_KEY}" "Publisher" "${QX_PUBLISHER}"
  WriteRegStr HKLM "${QX_UNINSTALL_KEY}" "DisplayIcon" "$UninstallerDir\${QX_UNINSTALLER}"
  WriteRegStr HKLM "${QX_UNINSTALL_KEY}" "UninstallString" '"$UninstallerDir\${QX_UNINSTALLER}"'
  ; Run in place, the uninstaller waits for its work and returns its real exit code.
  WriteRegStr HKLM "${QX_UNINSTALL_KEY}" "QuietUninstallString" '"$UninstallerDir\${QX_UNINSTALLER}" /S _?=$UninstallerDir'
  WriteRegDWORD HKLM "${QX_UNINSTALL_KEY}" "VersionMajor" ${QX_VERSION_MAJOR}
  WriteRegDWORD HKLM "${QX_UNINSTALL_KEY}" "VersionMinor" ${QX_VERSION_MINOR}
  WriteRegDWORD HKLM "${QX_UNINSTALL_KEY}" "EstimatedSize" $3
  WriteRegDWORD HKLM "${QX_UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${QX_UNINSTALL_KEY}" "NoRepair" 1
  WriteRegStr HKLM "${QX_UNINSTALL_KEY}" "QxDockFolder" "$0"
  WriteRegStr HKLM "${QX_UNINSTALL_KEY}" "QxOpenerFolder" "$1"
  WriteRegStr HKLM "${QX_UNINSTALL_KEY}" "QxUninstallerFolder" "$UninstallerDir"
FunctionEnd

; The user answered a file that could not be written with "Abort": the uninstaller is
; written by then, so something changed.
Function .onInstFailed
  SetErrorLevel 4
FunctionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecDocklet} "$(QxDockletDescription)"
  !insertmacro MUI_DESCRIPTION_TEXT ${SecShellext} "$(QxShellextDescription)"
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; ---- Start: rights, command line, folders ----

Function .onInit
  !insertmacro QxRequireAdmin ""

  ${GetParameters} $R0
  ; A switch may be quoted whole ("/OPENER=C:\Program Files\qxfile"); folder names hold no
  ; quotes, and a value ends where the next switch starts.
  ${WordReplace} $R0 '"' "" "+" $R0
  StrCpy $R8 ""  ; the folder the docklet goes into, when known
  StrCpy $R9 ""  ; the opener's folder, when known

  ; /D= names the dock's folder; otherwise the folder of the installation being upgraded.
  ; NSIS takes /D= only unquoted and last, and drops one that is no full path of a folder; a
  ; /D= it dropped or misread is an error, not an omission (the docklet would go missing).
  Call DockSwitch
  Pop $0
  ${If} $0 != ""
    StrCpy $1 $0 1
    StrCpy $2 $0 1 3
    ${If} $1 == '"'
    ${OrIf} $2 == '"'
      !insertmacro QxFail "$(QxErrorQuotedDockSwitch)" 2
    ${EndIf}
    StrCpy $0 $0 "" 3
    ${If} $0 == ""
      !insertmacro QxFail "$(QxErrorDockEmpty)" 2
    ${ElseIf} $INSTDIR == ""
      !insertmacro QxFail "$(QxErrorBadDockSwitch)" 2
    ${EndIf}
  ${EndIf}
  ${If} $INSTDIR != ""
    StrCpy $R8 "$INSTDIR"
  ${Else}
    ReadRegStr $R8 HKLM "${QX_UNINSTALL_KEY}" "QxDockFolder"
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/OPENER=" $R1
  ${IfNot} ${Errors}
    Push $R1
    Call TrimFolder
    Pop $R9
    ${If} $R9 == ""
      !insertmacro QxFail "$(QxErrorOpenerEmpty)" 2
    ${EndIf}
  ${Else}
    ReadRegStr $R9 HKLM "${QX_UNINSTALL_KEY}" "QxOpenerFolder"
  ${EndIf}

  ClearErrors
  ${GetOptions} $R0 "/ALLOWWRITABLEOPENER" $R3
  ${IfNot} ${Errors}
    StrCpy $AllowWritableOpener 1
  ${EndIf}

  ClearErrors
  ${GetOptions} $R0 "/COMPONENTS=" $R2
  ${If} ${Errors}
    ; Each component whose folder is known; interactively, both are offered.
    ${If} ${Silent}
      ${If} $R8 == ""
        !insertmacro UnselectSection ${SecDocklet}
      ${EndIf}
      ${If} $R9 == ""
        !insertmacro UnselectSection ${SecShellext}
      ${EndIf}
    ${EndIf}
  ${Else}
    Push $R2
    Call SelectComponents
  ${EndIf}

  ; Defaults for the directory pages.
  ${If} $R8 != ""
    StrCpy $INSTDIR "$R8"
  ${Else}
    StrCpy $INSTDIR "$PROGRAMFILES\Stardock\ObjectDock"
  ${EndIf}
  ${If} $R9 != ""
    StrCpy $OpenerDir "$R9"
  ${Else}
    Call DefaultOpenerFolder
    Pop $OpenerDir
  ${EndIf}

  ${If} ${Silent}
    Call CheckSilentChoice
  ${EndIf}
FunctionEnd

; Silent mode asks nothing: every doubt about a folder is an error, before anything is written.
Function CheckSilentChoice
  ${IfNot} ${SectionIsSelected} ${SecDocklet}
  ${AndIfNot} ${SectionIsSelected} ${SecShellext}
    !insertmacro QxFail "$(QxErrorNothingToInstall)" 2
  ${EndIf}
  ${If} ${SectionIsSelected} ${SecDocklet}
    ${If} $R8 == ""
      !insertmacro QxFail "$(QxErrorDockletNeedsFolder)" 2
    ${EndIf}
    Push $INSTDIR
    Call DockFolderProblem
    Pop $0
    ${If} $0 != ""
      !insertmacro QxFail "$0" 2
    ${EndIf}
  ${EndIf}
  ${If} ${SectionIsSelected} ${SecShellext}
    ${If} $R9 == ""
      !insertmacro QxFail "$(QxErrorShellextNeedsFolder)" 2
    ${EndIf}
    Push $OpenerDir
    Call OpenerFolderProblem
    Pop $0
    ${If} $0 != ""
      !insertmacro QxFail "$0" 2
    ${EndIf}
    ${If} $AllowWritableOpener != 1
      Push $OpenerDir
      Call OpenerRightsProblem
      Pop $0
      ${If} $0 != ""
        !insertmacro QxFail "$0$\r$\n$(QxOverrideWritableOpener)" 5
      ${EndIf}
    ${EndIf}
  ${EndIf}
FunctionEnd

; The /D= switch on the command line as started ($CMDLINE has lost it), from its "/D=" (or
; the quote before it) to the end of the line; empty when there is none.
Function DockSwitch
  Push $0
  Push $1
  Push $2
  Push $3
  System::Call 'kernel32::GetCommandLineW() w .r3'
  StrCpy $0 0
  StrLen $2 $3
  StrCpy $1 ""
  ${DoWhile} $0 < $2
    StrCpy $1 $3 4 $0
    ${If} $1 == " /D="
      IntOp $0 $0 + 1
      StrCpy $1 $3 "" $0
      ${ExitDo}
    ${EndIf}
    StrCpy $1 $3 5 $0
    ${If} $1 == ' "/D='
      IntOp $0 $0 + 1
      StrCpy $1 $3 "" $0
      ${ExitDo}
    ${EndIf}
    StrCpy $1 ""
    IntOp $0 $0 + 1
  ${Loop}
  StrCpy $0 $1
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; /COMPONENTS=docklet,shellext (any order, any case); an unknown name is an error.
Function SelectComponents
  Exch $0
  Push $1
  Push $2
  !insertmacro UnselectSection ${SecDocklet}
  !insertmacro UnselectSection ${SecShellext}
  StrCpy $0 "$0,"
  StrCpy $2 ""
  ${Do}
    StrCpy $1 $0 1
    StrCpy $0 $0 "" 1
    ${If} $1 == ","
      ${If} $2 == "docklet"
        !insertmacro SelectSection ${SecDocklet}
      ${ElseIf} $2 == "shellext"
        !insertmacro SelectSection ${SecShellext}
      ${ElseIf} $2 != ""
        StrCpy $0 $2
        !insertmacro QxFail "$(QxErrorUnknownComponent)" 2
      ${EndIf}
      StrCpy $2 ""
    ${ElseIf} $1 != " "
      StrCpy $2 "$2$1"
    ${EndIf}
  ${LoopUntil} $0 == ""
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; The folder without surrounding blanks and trailing backslashes.
Function TrimFolder
  Exch $0
  Push $1
  ${Do}
    StrCpy $1 $0 1 -1
    ${If} $1 == "\"
    ${OrIf} $1 == " "
      StrCpy $0 $0 -1
    ${Else}
      ${ExitDo}
    ${EndIf}
  ${Loop}
  ${Do}
    StrCpy $1 $0 1
    ${If} $1 == " "
      StrCpy $0 $0 "" 1
    ${Else}
      ${ExitDo}
    ${EndIf}
  ${Loop}
  Pop $1
  Exch $0
FunctionEnd

; The opener registers itself under App Paths as programs do; else its usual folder.
Function DefaultOpenerFolder
  Push $0
  ReadRegStr $0 HKLM "Software\Microsoft\Windows\CurrentVersion\App Paths\qxfile.exe" ""
  ${If} $0 == ""
  ${AndIf} ${RunningX64}
    SetRegView 64
    ReadRegStr $0 HKLM "Software\Microsoft\Windows\CurrentVersion\App Paths\qxfile.exe" ""
    SetRegView 32
  ${EndIf}
  ${WordReplace} $0 '"' "" "+" $0
  ${If} $0 != ""
    ${GetParent} $0 $0
  ${Else}
    StrCpy $0 "$PROGRAMFILES\qxfile"
  ${EndIf}
  Exch $0
FunctionEnd

; What is wrong with a folder as the dock's folder: a message, or empty.
Function DockFolderProblem
  Exch $0
  Push $1
  Call AbsoluteFolderProblem
  ${If} $1 == ""
  ${AndIfNot} ${FileExists} "$0\Docklets\*.*"
    StrCpy $1 "$(QxErrorNoDockletsFolder)"
  ${EndIf}
  ${If} $1 == ""
    Push $0
    Call FitsCodePage
    Pop $1
    ${If} $1 == 1
      StrCpy $1 ""
    ${Else}
      StrCpy $1 "$(QxErrorOutsideCodePage)"
    ${EndIf}
  ${EndIf}
  StrCpy $0 $1
  Pop $1
  Exch $0
FunctionEnd

; What is wrong with a folder as the opener's folder: a message, or empty.
Function OpenerFolderProblem
  Exch $0
  Push $1
  Call AbsoluteFolderProblem
  ${If} $1 == ""
    ${IfNot} ${FileExists} "$0\qxfile.exe"
    ${OrIf} ${FileExists} "$0\qxfile.exe\*.*"
      StrCpy $1 "$(QxErrorNoOpener)"
    ${EndIf}
  ${EndIf}
  StrCpy $0 $1
  Pop $1
  Exch $0
FunctionEnd

; $1 := what is wrong with the folder $0 as a target (not absolute, missing, a file), or empty.
Function AbsoluteFolderProblem
  Push $2
  StrCpy $1 ""
  StrCpy $2 $0 2 1
  ${If} $2 != ":\"
    StrCpy $2 $0 2
    ${If} $2 != "\\"
      StrCpy $1 "$(QxErrorNotAbsolute)"
    ${EndIf}
  ${EndIf}
  ${If} $1 == ""
  ${AndIfNot} ${FileExists} "$0\*.*"
    ${If} ${FileExists} "$0"
      StrCpy $1 "$(QxErrorNotAFolder)"
    ${Else}
      StrCpy $1 "$(QxErrorMissingFolder)"
    ${EndIf}
  ${EndIf}
  Pop $2
FunctionEnd

; ---- Pages ----

Function ComponentsLeave
  ${IfNot} ${SectionIsSelected} ${SecDocklet}
  ${AndIfNot} ${SectionIsSelected} ${SecShellext}
    MessageBox MB_OK|MB_ICONEXCLAMATION "$(QxChooseAComponent)"
    Abort
  ${EndIf}
FunctionEnd

Function DockPagePre
  ${IfNot} ${SectionIsSelected} ${SecDocklet}
    Abort
  ${EndIf}
FunctionEnd

; A folder that does not look like a dock's is allowed after a warning.
Function DockPageLeave
  Push $INSTDIR
  Call DockFolderProblem
  Pop $0
  ${If} $0 != ""
    MessageBox MB_YESNO|MB_ICONEXCLAMATION|MB_DEFBUTTON2 "$0$\r$\n$\r$\n$(QxInstallAnyway)" IDYES +2
    Abort
  ${EndIf}
FunctionEnd

Function OpenerPagePre
  ${IfNot} ${SectionIsSelected} ${SecShellext}
    Abort
  ${EndIf}
FunctionEnd

Function OpenerPageLeave
  Push $OpenerDir
  Call TrimFolder
  Pop $OpenerDir
  Push $OpenerDir
  Call OpenerFolderProblem
  Pop $0
  ${If} $0 == ""
  ${AndIf} $AllowWritableOpener != 1
    Push $OpenerDir
    Call OpenerRightsProblem
    Pop $0
  ${EndIf}
  ${If} $0 != ""
    MessageBox MB_YESNO|MB_ICONEXCLAMATION|MB_DEFBUTTON2 "$0$\r$\n$\r$\n$(QxInstallAnyway)" IDYES +2
    Abort
  ${EndIf}
FunctionEnd

; ---- Registration ----

; Registers a build of the extension with the regsvr32 of its bitness: stack: path, then 32 or 64.
Function RegisterLibrary
  Exch $0  ; path
  Exch
  Exch $1  ; bitness
  Push $2
  DetailPrint "$(QxRegistering)"
  ${If} $1 == 64
    ${DisableX64FSRedirection}
  ${EndIf}
  ClearErrors
  ExecWait '"$SYSDIR\regsvr32.exe" /s "$0"' $2
  ${If} ${Errors}
    StrCpy $2 "-"
  ${EndIf}
  ${If} $1 == 64
    ${EnableX64FSRedirection}
  ${EndIf}
  ${If} $2 != 0
    StrCpy $Failed 3
    !insertmacro QxReport "$(QxErrorRegistering)" MB_ICONSTOP
  ${EndIf}
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

Function ReportInUse
  ${If} $InUse != ""
    SetRebootFlag true
    !insertmacro QxReport "$(QxLibrariesInUse)" MB_ICONINFORMATION
    ${If} $Failed == ""
      StrCpy $Failed 3010
    ${EndIf}
  ${EndIf}
FunctionEnd

; ---- Uninstaller ----

Var UnDockFolder
Var UnOpenerFolder

Function un.onInit
  !insertmacro QxRequireAdmin "un."
  Call un.FinishRemovalOfOriginal
  ReadRegStr $UnDockFolder HKLM "${QX_UNINSTALL_KEY}" "QxDockFolder"
  ReadRegStr $UnOpenerFolder HKLM "${QX_UNINSTALL_KEY}" "QxOpenerFolder"
FunctionEnd

Section "Uninstall"
  ${If} $UnOpenerFolder != ""
    StrCpy $OpenerDir $UnOpenerFolder
    Call un.RemoveExtension
  ${EndIf}
  ${If} $UnDockFolder != ""
    StrCpy $DockletDir "$UnDockFolder\Docklets\QxMenu"
    Call un.RemoveDocklet
  ${EndIf}
  Call un.RemoveSelf
  ${If} $UnDockFolder != ""
    RMDir "$DockletDir"
  ${EndIf}
  DeleteRegKey HKLM "${QX_UNINSTALL_KEY}"
  Call un.ReportInUse
SectionEnd

; Started as a copy in the temporary folder, the uninstaller deletes the original. Run in
; place (the quiet command, which waits), its own file cannot be deleted while it runs, but
; on Windows it can be moved: out of the folder, and gone at the next start of Windows.
; Where even that fails, a copy in the temporary folder deletes it (and the folder, when
; empty) once this process has ended.
Function un.RemoveSelf
  ${If} $EXEDIR != $INSTDIR
    Delete "$INSTDIR\${QX_UNINSTALLER}"
    Return
  ${EndIf}
  GetTempFileName $0
  Delete $0
  System::Call 'kernel32::MoveFileExW(w "$EXEPATH", w r0, i 0) i .r1'
  ${If} $1 != 0
    Delete /REBOOTOK $0
    Return
  ${EndIf}
  StrCpy $0 "$0.exe"
  CopyFiles /SILENT "$EXEPATH" "$0"
  System::Call 'kernel32::GetCurrentProcessId() i .r1'
  Exec '"$0" /QXREMOVEAFTER=$1 _?=$INSTDIR'
FunctionEnd

; The copy that RemoveSelf started: it waits for the uninstaller that started it to end,
; deletes its file and folder, and goes itself at the next start of Windows.
Function un.FinishRemovalOfOriginal
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/QXREMOVEAFTER=" $1
  ${If} ${Errors}
    Return
  ${EndIf}
  System::Call 'kernel32::OpenProcess(i 0x100000, i 0, i r1) p .r2'
  ${If} $2 P<> 0
    System::Call 'kernel32::WaitForSingleObject(p r2, i 60000) i .r3'
    System::Call 'kernel32::CloseHandle(p r2)'
  ${EndIf}
  Delete "$INSTDIR\${QX_UNINSTALLER}"
  RMDir "$INSTDIR"
  Delete /REBOOTOK "$EXEPATH"
  SetErrorLevel 0
  Quit
FunctionEnd

Function un.ReportInUse
  ${If} $InUse != ""
    SetRebootFlag true
    !insertmacro QxReport "$(QxLibrariesInUseAtRemoval)" MB_ICONINFORMATION
    SetErrorLevel 3010
  ${EndIf}
FunctionEnd
