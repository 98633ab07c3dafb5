; Helpers of the setup program and the uninstaller: libraries that may be in use, messages
; that go to a box interactively and to the error output in silent mode, and the rights check.

; Writes a text and a line end to the error output the starter gave (a redirection), else to
; the console of the command prompt that started the program, if any.
!macro QxDefineWriteError PREFIX
Function ${PREFIX}WriteError
  Exch $0
  Push $1
  Push $2
  Push $3
  Push $4
  System::Call 'kernel32::GetStdHandle(i -12) p .r1'
  ${If} $1 P<= 0
    System::Call 'kernel32::AttachConsole(i -1) i .r2'
    ${If} $2 != 0
      System::Call 'kernel32::CreateFileW(w "CONOUT$$", i 0x40000000, i 3, p 0, i 3, i 0, p 0) p .r1'
    ${EndIf}
  ${EndIf}
  ${If} $1 P> 0
    StrCpy $0 "Qx Menu setup: $0$\r$\n"
    System::Call 'kernel32::GetConsoleMode(p r1, *i .r2) i .r2'
    ${If} $2 != 0
      StrLen $3 $0
      System::Call 'kernel32::WriteConsoleW(p r1, w r0, i r3, *i .r4, p 0)'
    ${Else}
      ; UTF-8 for a file or a pipe.
      System::Call 'kernel32::WideCharToMultiByte(i 65001, i 0, w r0, i -1, p 0, i 0, p 0, p 0) i .r3'
      System::Alloc $3
      Pop $2
      System::Call 'kernel32::WideCharToMultiByte(i 65001, i 0, w r0, i -1, p r2, i r3, p 0, p 0)'
      IntOp $3 $3 - 1
      System::Call 'kernel32::WriteFile(p r1, p r2, i r3, *i .r4, p 0)'
      System::Free $2
    ${EndIf}
  ${EndIf}
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd
!macroend
!insertmacro QxDefineWriteError ""
!insertmacro QxDefineWriteError "un."

; A message for the user: a box interactively, the error output in silent mode.
!macro QxReport TEXT ICON
  ${If} ${Silent}
    Push "${TEXT}"
    !ifdef __UNINSTALL__
      Call un.WriteError
    !else
      Call WriteError
    !endif
  ${Else}
    MessageBox MB_OK|${ICON} "${TEXT}"
  ${EndIf}
!macroend

; A failure that ends the program with an exit code before anything is written.
!macro QxFail TEXT CODE
  !insertmacro QxReport "${TEXT}" MB_ICONSTOP
  SetErrorLevel ${CODE}
  Quit
!macroend

; Writing under Program Files and HKLM takes an administrator (740: elevation required).
!macro QxRequireAdmin PREFIX
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "Admin"
    !insertmacro QxFail "$(QxErrorNotAdmin)" 740
  ${EndIf}
!macroend

; Writes one shipped file; a write that fails ends the run with exit code 4, naming the file.
; (Silent, NSIS itself would skip the file and carry on.)
!macro QxFile DEST SOURCE
  ClearErrors
  File "/oname=${DEST}" "${SOURCE}"
  ${If} ${Errors}
    Push "${DEST}"
    Call WriteFailed
  ${EndIf}
!macroend

; A file of the docklet's folder that users change (skins, pictures, samples, menus and
; settings): written only where there is none, so whatever is there stays.
!macro QxPutUserFile RELATIVE SOURCE
  SetOverwrite off
  !insertmacro QxFile "$DockletDir\${RELATIVE}" "${SOURCE}"
  SetOverwrite on
!macroend

; Puts a library in place. The new one is written beside the old one first, so a failed
; write leaves the old one as it was. One that a running program has loaded (the dock,
; Explorer) cannot be overwritten but can be renamed: the old file moves aside and goes at
; the next restart, and the new one takes its name, so every program that loads it from now
; on gets the new one. When even the rename fails, the new file waits beside it and
; replaces it at the next restart.
!macro QxPutLibrary SOURCE FOLDER NAME
  ClearErrors
  File "/oname=${FOLDER}\${NAME}.new" "${SOURCE}"
  ${If} ${Errors}
    Delete "${FOLDER}\${NAME}.new"
    Push "${FOLDER}\${NAME}"
    Call WriteFailed
  ${EndIf}
  Push "${FOLDER}\${NAME}"
  Call SwapInLibrary
!macroend

Function SwapInLibrary
  Exch $0
  Push $1
  Push $2
  ${IfNot} ${FileExists} "$0"
    ClearErrors
    Rename "$0.new" "$0"
    ${If} ${Errors}
      Push "$0"
      Call WriteFailed
    ${EndIf}
  ${Else}
    StrCpy $2 0
    ${Do}
      StrCpy $1 "$0.old$2"
      IntOp $2 $2 + 1
    ${LoopWhile} ${FileExists} "$1"
    ClearErrors
    Rename "$0" "$1"
    ${If} ${Errors}
      StrCpy $InUse "$InUse$\r$\n$0"
      Rename /REBOOTOK "$0.new" "$0"
    ${Else}
      ClearErrors
      Rename "$0.new" "$0"
      ${If} ${Errors}
        Rename "$1" "$0"
        Delete "$0.new"
        Push "$0"
        Call WriteFailed
      ${EndIf}
      Delete "$1"
      ${If} ${FileExists} "$1"
        StrCpy $InUse "$InUse$\r$\n$0"
        Delete /REBOOTOK "$1"
      ${EndIf}
    ${EndIf}
  ${EndIf}
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; A file could not be written: say which, and end with code 4. The uninstaller and its
; entry are in place, so what was written can be removed.
Function WriteFailed
  Exch $0
  !insertmacro QxReport "$(QxErrorWriting)" MB_ICONSTOP
  SetErrorLevel 4
  Quit
FunctionEnd

; Under Program Files or the Windows folder only administrators may write, yet the docklet
; saves its menus in its own folder: the built-in Users group may change that folder (and
; nothing above it). Elsewhere the folder keeps the rights it inherits.
Function LetUsersSaveMenus
  Push $0
  Push $1
  Push "$DockletDir"
  Push "$PROGRAMFILES32"
  Call IsInsideFolder
  Pop $1
  Push "$DockletDir"
  Push "$PROGRAMFILES64"
  Call IsInsideFolder
  Pop $0
  IntOp $1 $1 | $0
  Push "$DockletDir"
  Push "$WINDIR"
  Call IsInsideFolder
  Pop $0
  IntOp $1 $1 | $0
  ${If} $1 == 1
    DetailPrint "$(QxGrantingUsers)"
    ; The group by its SID, whatever the language of Windows; inherited by what it holds.
    nsExec::ExecToStack '"$SYSDIR\icacls.exe" "$DockletDir" /grant *S-1-5-32-545:(OI)(CI)M'
    Pop $0  ; exit code
    Pop $1  ; what it wrote
    ; Whether the folder now lets users write is what counts, whatever icacls answered.
    Push $0
    Push $1
    StrCpy $0 $DockletDir
    Call FolderWriters
    StrCpy $0 $1
    Pop $1
    ClearErrors
    ${WordFind} ", $0," ", Users," "E*" $0
    ${If} ${Errors}
      Pop $0
      !insertmacro QxReport "$(QxErrorGranting)" MB_ICONEXCLAMATION
    ${Else}
      Pop $0
    ${EndIf}
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd

; 1 when the first folder lies inside the second (or is it), else 0. Stack: first, second.
Function IsInsideFolder
  Exch $1  ; second
  Exch
  Exch $0  ; first
  Push $2
  Push $3
  StrLen $2 $1
  StrCpy $3 $0 $2
  ${If} $1 != ""
  ${AndIf} $3 == $1
    StrCpy $3 $0 1 $2
    ${If} $3 == "\"
    ${OrIf} $3 == ""
      StrCpy $0 1
    ${Else}
      StrCpy $0 0
    ${EndIf}
  ${Else}
    StrCpy $0 0
  ${EndIf}
  Pop $3
  Pop $2
  Exch
  Pop $1
  Exch $0
FunctionEnd

; 1 when the folder's path has no character outside the system code page (the dock hands
; the docklet its folder in 8-bit text), else 0.
Function FitsCodePage
  Exch $0
  Push $1
  Push $2
  Push $3
  System::Call 'kernel32::GetACP() i .r1'
  ${If} $1 == 65001
    StrCpy $0 1  ; every character has its bytes
  ${Else}
    StrLen $1 $0
    IntOp $1 $1 * 4
    IntOp $1 $1 + 4
    System::Alloc $1
    Pop $2
    ; WC_NO_BEST_FIT_CHARS: a look-alike is no fit.
    System::Call 'kernel32::WideCharToMultiByte(i 0, i 0x400, w r0, i -1, p r2, i r1, p 0, *i 0 r3) i .r1'
    System::Free $2
    ${If} $1 != 0
    ${AndIf} $3 == 0
      StrCpy $0 1
    ${Else}
      StrCpy $0 0
    ${EndIf}
  ${EndIf}
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; The extension is registered for every user and starts qxfile.exe from its folder: a
; folder that ordinary users may change would let any of them run a program in every
; other user's Explorer. A message naming the groups that may write it, or empty.
Function OpenerRightsProblem
  Exch $0
  Push $1
  Call FolderWriters
  ${If} $1 == ""
    StrCpy $0 ""
  ${Else}
    StrCpy $0 "$(QxErrorWritableOpener)"
  ${EndIf}
  Pop $1
  Exch $0
FunctionEnd

; $1 := the groups of ordinary users (Users, Authenticated Users, Everyone, INTERACTIVE)
; that the folder $0's access list lets write into it (add or delete files, change its
; rights or owner), separated by ", "; empty when none. A folder without an access list
; is open to everyone.
!define QX_WRITE_RIGHTS 0x500C0046  ; add file, add folder, delete child, WRITE_DAC, WRITE_OWNER, GENERIC_WRITE, GENERIC_ALL
Function FolderWriters
  Push $2
  Push $3
  Push $4
  Push $5
  Push $6
  Push $7
  Push $8
  Push $9
  StrCpy $1 ""
  System::Call 'advapi32::GetNamedSecurityInfoW(w r0, i 1, i 4, p 0, p 0, *p .r2, p 0, *p .r3) i .r4'
  ${If} $4 == 0
    ${If} $2 P= 0
      StrCpy $1 "Everyone"
    ${Else}
      System::Call '*$2(&i1, &i1, &i2, &i2 .r5, &i2)'
      StrCpy $6 0
      ${DoWhile} $6 < $5
        System::Call 'advapi32::GetAce(p r2, i r6, *p .r7) i .r4'
        ${If} $4 != 0
          System::Call '*$7(&i1 .r8, &i1 .r9, &i2, i .r4)'
          IntOp $9 $9 & 8            ; INHERIT_ONLY_ACE: not for the folder itself
          IntOp $4 $4 & ${QX_WRITE_RIGHTS}
          ${If} $8 == 0              ; ACCESS_ALLOWED_ACE_TYPE
          ${AndIf} $9 == 0
          ${AndIf} $4 != 0
            IntPtrOp $7 $7 + 8
            System::Call 'advapi32::ConvertSidToStringSidW(p r7, *p .r8) i .r4'
            ${If} $4 != 0
              System::Call '*$8(&w128 .r9)'
              System::Call 'kernel32::LocalFree(p r8)'
              StrCpy $8 ""
              ${If} $9 == "S-1-5-32-545"
                StrCpy $8 "Users"
              ${ElseIf} $9 == "S-1-5-11"
                StrCpy $8 "Authenticated Users"
              ${ElseIf} $9 == "S-1-1-0"
                StrCpy $8 "Everyone"
              ${ElseIf} $9 == "S-1-5-4"
                StrCpy $8 "INTERACTIVE"
              ${EndIf}
              ${If} $8 != ""
                ClearErrors
                ${WordFind} ", $1," ", $8," "E*" $9
                ${If} ${Errors}
                  ${If} $1 != ""
                    StrCpy $1 "$1, "
                  ${EndIf}
                  StrCpy $1 "$1$8"
                ${EndIf}
              ${EndIf}
            ${EndIf}
          ${EndIf}
        ${EndIf}
        IntOp $6 $6 + 1
      ${Loop}
    ${EndIf}
    System::Call 'kernel32::LocalFree(p r3)'
  ${EndIf}
  Pop $9
  Pop $8
  Pop $7
  Pop $6
  Pop $5
  Pop $4
  Pop $3
  Pop $2
FunctionEnd

; ---- Removing, shared by the uninstaller and an installation that moves to other folders ----

!macro QxDefineRemoval PREFIX

; 1 when the two files hold the same bytes, else 0. Stack: first file, second file.
Function ${PREFIX}SameBytes
  Exch $1  ; second
  Exch
  Exch $0  ; first
  Push $2
  Push $3
  Push $4
  Push $5
  Push $6
  StrCpy $6 0
  ClearErrors
  FileOpen $2 "$0" r
  FileOpen $3 "$1" r
  ${IfNot} ${Errors}
    FileSeek $2 0 END $4
    FileSeek $3 0 END $5
    ${If} $4 == $5
      FileSeek $2 0 SET
      FileSeek $3 0 SET
      StrCpy $6 1
      ${Do}
        ClearErrors
        FileReadByte $2 $4
        ${If} ${Errors}
          ${ExitDo}
        ${EndIf}
        FileReadByte $3 $5
        ${If} $4 != $5
          StrCpy $6 0
          ${ExitDo}
        ${EndIf}
      ${Loop}
    ${EndIf}
  ${EndIf}
  FileClose $2
  FileClose $3
  StrCpy $0 $6
  Pop $6
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Exch
  Pop $1
  Exch $0
FunctionEnd

; A program without a manifest that saved into a folder it may not write had its file
; redirected to the user's VirtualStore: that copy is the one the user sees, so it takes
; the place of the one in the folder before anything is compared. Stack: the file's path
; relative to the docklet's folder.
Function ${PREFIX}AdoptVirtualStoreCopy
  Exch $0
  Push $1
  StrCpy $1 $DockletDir 2 1
  ${If} $1 == ":\"
    StrCpy $1 $DockletDir "" 3
    StrCpy $1 "$LOCALAPPDATA\VirtualStore\$1\$0"
    ${If} ${FileExists} "$1"
      Delete "$DockletDir\$0"
      Rename "$1" "$DockletDir\$0"
    ${EndIf}
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd

; Removes a file of the docklet's folder when its bytes are those shipped, which lie in
; $PLUGINSDIR\shipped; a file the user changed stays (the uninstaller asks first, unless
; silent). Stack: the file's path relative to the docklet's folder.
Function ${PREFIX}RemoveUnlessChanged
  Exch $0
  Push $1
  Push $0
  Call ${PREFIX}AdoptVirtualStoreCopy
  ${If} ${FileExists} "$DockletDir\$0"
    Push "$DockletDir\$0"
    Push "$PLUGINSDIR\shipped"
    Call ${PREFIX}SameBytes
    Pop $1
    ${If} $1 == 1
      Delete "$DockletDir\$0"
    !ifdef __UNINSTALL__
    ${Else}
      MessageBox MB_YESNO|MB_ICONQUESTION "$(QxKeepChangedFile)" /SD IDYES IDYES +2
      Delete "$DockletDir\$0"
    !endif
    ${EndIf}
  ${EndIf}
  Delete "$PLUGINSDIR\shipped"
  Pop $1
  Pop $0
FunctionEnd

; Each build of the extension unregisters itself from its own registry view; whatever a
; registration wrote and is still there (the library is gone, or its unregistration
; failed) is removed here, in both views. Only keys and values that are ours.
Function ${PREFIX}RemoveExtension
  ${If} ${RunningX64}
    Push 64
    Push "$OpenerDir\qxmenu64.dll"
    Call ${PREFIX}UnregisterLibrary
  ${EndIf}
  Push 32
  Push "$OpenerDir\qxmenu.dll"
  Call ${PREFIX}UnregisterLibrary
  ${If} ${RunningX64}
    SetRegView 64
    Call ${PREFIX}RemoveRegistration
    SetRegView 32
  ${EndIf}
  Call ${PREFIX}RemoveRegistration
  ; Registration leaves the default user's profile flag, written by no one else.
  DeleteRegValue HKU ".DEFAULT\Software\Calden\QXMenu" "Contextmenu"
  DeleteRegKey /ifempty HKU ".DEFAULT\Software\Calden\QXMenu"
  DeleteRegKey /ifempty HKU ".DEFAULT\Software\Calden"
  !insertmacro QxRemoveLibrary "$OpenerDir\qxmenu64.dll"
  !insertmacro QxRemoveLibrary "$OpenerDir\qxmenu.dll"
FunctionEnd

Function ${PREFIX}RemoveRegistration
  DeleteRegKey HKCR "CLSID\${QX_CLASS_ID}"
  DeleteRegKey HKCR "QXMenuShell.QXMenuShell"
  DeleteRegKey HKCR "QXMenuShell.QXMenuShell.1"
  DeleteRegKey HKCR "TypeLib\${QX_LIBRARY_ID}"
  DeleteRegKey HKCR "Interface\${QX_INTERFACE_ID}"
  DeleteRegKey HKCR "*\shellex\ContextMenuHandlers\QXMenuShell"
  DeleteRegKey HKCR "Directory\shellex\ContextMenuHandlers\QXMenuShell"
  DeleteRegKey HKCR "Folder\shellex\ContextMenuHandlers\QXMenuShell"
  DeleteRegKey HKCR "Drive\shellex\ContextMenuHandlers\QXMenuShell"
  DeleteRegKey HKCR "Directory\Background\shellex\ContextMenuHandlers\QXMenuShell"
  DeleteRegValue HKLM "Software\Microsoft\Windows\CurrentVersion\Shell Extensions\Approved" "${QX_CLASS_ID}"
  DeleteRegValue HKCU "Software\Microsoft\Windows\CurrentVersion\Shell Extensions\Approved" "${QX_CLASS_ID}"
FunctionEnd

; Unregisters a build with the regsvr32 of its bitness. Stack: path, then 32 or 64.
Function ${PREFIX}UnregisterLibrary
  Exch $0  ; path
  Exch
  Exch $1  ; bitness
  Push $2
  ${If} ${FileExists} "$0"
    DetailPrint "$(QxUnregistering)"
    ${If} $1 == 64
      ${DisableX64FSRedirection}
    ${EndIf}
    ExecWait '"$SYSDIR\regsvr32.exe" /s /u "$0"' $2
    ${If} $1 == 64
      ${EnableX64FSRedirection}
    ${EndIf}
  ${EndIf}
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; Everything of the docklet in $DockletDir but the uninstaller; files the user changed stay.
Function ${PREFIX}RemoveDocklet
  InitPluginsDir
  !insertmacro QxRemoveLibrary "$DockletDir\QxMenu.dll"
  !include "${QX_LISTS}\docklet-remove.nsh"
  !insertmacro QxRemoveUserFile "QxMenus.ini" "${QX_DOCKLET_SOURCE}\QxMenus.ini"
  !insertmacro QxRemoveUserFile "QxMenus.ini.bak" "${QX_DOCKLET_SOURCE}\QxMenus.ini"
  !insertmacro QxRemoveUserFile "QxMenu.ini" "${QX_DOCKLET_SOURCE}\QxMenu.ini"
  !insertmacro QxRemoveUserFile "QxMenu.ini.bak" "${QX_DOCKLET_SOURCE}\QxMenu.ini"
FunctionEnd

!macroend

!macro QxRemoveUserFile RELATIVE SOURCE
  File "/oname=$PLUGINSDIR\shipped" "${SOURCE}"
  Push "${RELATIVE}"
  !ifdef __UNINSTALL__
    Call un.RemoveUnlessChanged
  !else
    Call RemoveUnlessChanged
  !endif
!macroend

; Removes a library; one in use goes at the next restart.
!macro QxRemoveLibrary PATH
  ${If} ${FileExists} "${PATH}"
    Delete "${PATH}"
    ${If} ${FileExists} "${PATH}"
      StrCpy $InUse "$InUse$\r$\n${PATH}"
      Delete /REBOOTOK "${PATH}"
    ${EndIf}
  ${EndIf}
!macroend

!insertmacro QxDefineRemoval ""
!insertmacro QxDefineRemoval "un."

; An earlier installation's docklet in another dock: the user's menus and settings (and
; their backups) move to the new folder unless it has its own, then the rest goes as the
; uninstaller would remove it.
Function MoveOldDocklet
  Push $0
  Push $1
  StrCpy $1 "$INSTDIR\Docklets\QxMenu"
  StrCpy $DockletDir "$OldDock\Docklets\QxMenu"
  CreateDirectory "$1"
  Push "QxMenus.ini"
  Call MoveUserFile
  Push "QxMenu.ini"
  Call MoveUserFile
  DetailPrint "$(QxRemovingOld)"
  Call RemoveDocklet
  Delete "$DockletDir\${QX_UNINSTALLER}"
  RMDir "$DockletDir"
  Pop $1
  Pop $0
FunctionEnd

; An earlier installation's extension in another folder: unregistered and removed first,
; since both register the same class.
Function RemoveOldExtension
  Push $OpenerDir
  StrCpy $OpenerDir $OldOpener
  DetailPrint "$(QxRemovingOld)"
  Call RemoveExtension
  Pop $OpenerDir
FunctionEnd

; One of the user's files and its backup, from $DockletDir to the folder in $1 unless that
; has its own. Stack: the file's name.
Function MoveUserFile
  Exch $0
  Push $0
  Call AdoptVirtualStoreCopy
  ${If} ${FileExists} "$DockletDir\$0"
  ${AndIfNot} ${FileExists} "$1\$0"
    Delete "$1\$0.bak"
    Rename "$DockletDir\$0" "$1\$0"
    Rename "$DockletDir\$0.bak" "$1\$0.bak"
  ${EndIf}
  Pop $0
FunctionEnd
