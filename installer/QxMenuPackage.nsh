; The sparse package that puts the extension into Windows 11's first context menu
; (QxMenu-shell.msix). Setup registers it on 64-bit Windows 10 2004 (build 19041) or later
; when the package is signed (Windows accepts no other outside developer mode), with the
; extension's folder as its external location; otherwise it skips the step and says so in
; its log. The registry registration stays in every case: Windows 10 and "Show more
; options" use it.

!include WinVer.nsh

!define QX_MIN_PACKAGE_BUILD 19041

; A line in setup's log: the details list, and in silent mode the error output as well
; (which an administrator's script keeps); never a box, never an exit code.
!macro QxNote TEXT
  DetailPrint "${TEXT}"
  ${If} ${Silent}
    Push "${TEXT}"
    !ifdef __UNINSTALL__
      Call un.WriteError
    !else
      Call WriteError
    !endif
  ${EndIf}
!macroend

!macro QxDefinePackage PREFIX
; Wine keeps no packages: its ntdll names itself. Result on the stack: 1 under Wine, else 0.
Function ${PREFIX}RunningOnWine
  Push $0
  Push $1
  System::Call 'kernel32::GetModuleHandleW(w "ntdll.dll") p .r0'
  System::Call 'kernel32::GetProcAddress(p r0, m "wine_get_version") p .r1'
  ${If} $1 P<> 0
    StrCpy $0 1
  ${Else}
    StrCpy $0 0
  ${EndIf}
  Pop $1
  Exch $0
FunctionEnd

; Runs one of the package scripts with the 64-bit PowerShell. Stack: its arguments; exit
; code on the stack ("error" when it did not run).
Function ${PREFIX}RunPackageScript
  Exch $0
  Push $1
  ${DisableX64FSRedirection}
  ClearErrors
  ExecWait '"$SYSDIR\WindowsPowerShell\v1.0\powershell.exe" -NoProfile -NonInteractive -ExecutionPolicy Bypass -File $0' $1
  ${If} ${Errors}
    StrCpy $1 "error"
  ${EndIf}
  ${EnableX64FSRedirection}
  StrCpy $0 $1
  Pop $1
  Exch $0
FunctionEnd

; The package registered by an earlier run goes with the extension.
Function ${PREFIX}RemovePackage
  Push $0
  ReadRegStr $0 HKLM "${QX_UNINSTALL_KEY}" "QxPackage"
  ${If} $0 == "1"
    Call ${PREFIX}RunningOnWine
    Pop $0
    ${If} $0 == 1
      !insertmacro QxNote "$(QxPackageSkippedWine)"
    ${Else}
      DetailPrint "$(QxPackageRemoving)"
      InitPluginsDir
      File "/oname=$PLUGINSDIR\QxPackageRemove.ps1" "${QX_INSTALLER_DIR}\QxPackageRemove.ps1"
      Push '"$PLUGINSDIR\QxPackageRemove.ps1" -Name "${QX_PACKAGE_NAME}"'
      Call ${PREFIX}RunPackageScript
      Pop $0
      ${If} $0 != 0
        !insertmacro QxNote "$(QxPackageNotRemoved)"
      ${EndIf}
    ${EndIf}
    DeleteRegValue HKLM "${QX_UNINSTALL_KEY}" "QxPackage"
  ${EndIf}
  Pop $0
FunctionEnd
!macroend

!insertmacro QxDefinePackage ""
!insertmacro QxDefinePackage "un."

; After the libraries are registered: the package, where Windows can take it.
Function RegisterPackage
  Push $0
  Call RunningOnWine
  Pop $0
  ${If} $0 == 1
    !insertmacro QxNote "$(QxPackageSkippedWine)"
  !ifndef QX_PACKAGE_SIGNED
  ${Else}
    !insertmacro QxNote "$(QxPackageSkippedUnsigned)"
  !else
  ${ElseIfNot} ${RunningX64}
    !insertmacro QxNote "$(QxPackageSkippedWindows)"
  ${ElseIfNot} ${AtLeastWin10}
    !insertmacro QxNote "$(QxPackageSkippedWindows)"
  ${ElseIfNot} ${AtLeastBuild} ${QX_MIN_PACKAGE_BUILD}
    !insertmacro QxNote "$(QxPackageSkippedWindows)"
  ${Else}
    DetailPrint "$(QxPackageRegistering)"
    InitPluginsDir
    !insertmacro QxFile "$PLUGINSDIR\QxMenu-shell.msix" "${QX_DIST}\QxMenu-shell.msix"
    !insertmacro QxFile "$PLUGINSDIR\QxPackageAdd.ps1" "${QX_INSTALLER_DIR}\QxPackageAdd.ps1"
    Push '"$PLUGINSDIR\QxPackageAdd.ps1" -Package "$PLUGINSDIR\QxMenu-shell.msix" -Folder "$OpenerDir"'
    Call RunPackageScript
    Pop $0
    ${If} $0 == 0
      WriteRegStr HKLM "${QX_UNINSTALL_KEY}" "QxPackage" "1"
    ${Else}
      StrCpy $Failed 3
      !insertmacro QxReport "$(QxPackageFailed)" MB_ICONSTOP
    ${EndIf}
  !endif
  ${EndIf}
  Pop $0
FunctionEnd
