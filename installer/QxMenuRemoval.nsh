; Removing what setup installed, shared by the uninstaller and an installation that moves
; to other folders; files the user changed stay.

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

; Removes a file of the docklet's folder when its bytes are those shipped, which lie in
; $PLUGINSDIR\shipped; a file the user changed stays (the uninstaller asks first, unless
; silent). Stack: the file's path relative to the docklet's folder.
Function ${PREFIX}RemoveUnlessChanged
  Exch $0
  Push $1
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
  Call ${PREFIX}RemovePackage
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
  ; What a save left behind when its process ended before it was done: a partial copy of
  ; the user's file, never the file itself.
  Delete "$DockletDir\*.new"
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
  ${If} ${FileExists} "$DockletDir\$0"
  ${AndIfNot} ${FileExists} "$1\$0"
    Delete "$1\$0.bak"
    Rename "$DockletDir\$0" "$1\$0"
    Rename "$DockletDir\$0.bak" "$1\$0.bak"
  ${EndIf}
  Pop $0
FunctionEnd
