; Rights and names that Windows checks: who may change the opener's folder, and whether the
; dock can hand the docklet its folder's name. Setup grants no rights anywhere: a folder
; that holds a library, a program or the uninstaller keeps the rights it inherits, and the
; docklet keeps the user's menus in the user's own folder where the user may not write its
; folder.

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
