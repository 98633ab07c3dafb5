; Helpers of the setup program and the uninstaller: messages that go to a box interactively
; and to the error output in silent mode, the administrator check, and writing files and
; libraries that may be in use, every write checked.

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

