; The setup program's own texts, in English and in Simplified Chinese (the language of the
; components themselves); Windows' display language chooses.

!macro QxText NAME ENGLISH CHINESE
  LangString ${NAME} ${LANG_ENGLISH} "${ENGLISH}"
  LangString ${NAME} ${LANG_SIMPCHINESE} "${CHINESE}"
!macroend

!insertmacro QxText QxDockletSection "Docklet" "停靠栏插件"
!insertmacro QxText QxShellextSection "Explorer extension" "资源管理器扩展"
!insertmacro QxText QxDockletDescription \
  "QxMenu.dll with its skins and sample menus, into the dock's Docklets\QxMenu folder. Your menus and settings are kept." \
  "QxMenu.dll 及其皮肤和示例菜单，安装到停靠栏的 Docklets\QxMenu 文件夹。已有的菜单和设置会保留。"
!insertmacro QxText QxShellextDescription \
  "The $\"Dova万能打开器$\" context menu, beside the companion opener qxfile.exe, for 64-bit and 32-bit programs." \
  "$\"Dova万能打开器$\" 右键菜单，安装在万能打开器 qxfile.exe 旁边，供 64 位和 32 位程序使用。"

!insertmacro QxText QxDockPageHeader "The dock's folder" "停靠栏的文件夹"
!insertmacro QxText QxDockPageSubheader "Where is the dock installed?" "停靠栏安装在哪里？"
!insertmacro QxText QxDockPageTop \
  "Choose the folder the dock is installed in (it has a Docklets subfolder). The docklet goes into Docklets\QxMenu there; close the dock before you go on." \
  "请选择停靠栏的安装文件夹（其中有 Docklets 子文件夹）。插件将安装到其中的 Docklets\QxMenu；继续之前请先关闭停靠栏。"
!insertmacro QxText QxDockPageFolder "Dock folder" "停靠栏文件夹"
!insertmacro QxText QxOpenerPageHeader "The opener's folder" "万能打开器的文件夹"
!insertmacro QxText QxOpenerPageSubheader "Where is qxfile.exe?" "qxfile.exe 在哪里？"
!insertmacro QxText QxOpenerPageTop \
  "Choose the folder that holds the companion opener qxfile.exe. The extension goes beside it, where it reads the opener's catalogue qxfile.ini." \
  "请选择万能打开器 qxfile.exe 所在的文件夹。扩展将安装在它旁边，并从那里读取 qxfile.ini。"
!insertmacro QxText QxOpenerPageFolder "Opener folder" "万能打开器文件夹"

!insertmacro QxText QxInstallingDocklet "Installing the docklet into $INSTDIR\Docklets\QxMenu" "正在安装插件到 $INSTDIR\Docklets\QxMenu"
!insertmacro QxText QxInstallingShellext "Installing the Explorer extension into $OpenerDir" "正在安装资源管理器扩展到 $OpenerDir"
!insertmacro QxText QxRegistering "Registering $0" "正在注册 $0"
!insertmacro QxText QxUnregistering "Unregistering $0" "正在注销 $0"

!insertmacro QxText QxChooseAComponent "Choose at least one component." "请至少选择一个组件。"
!insertmacro QxText QxInstallAnyway "Install there anyway?" "仍要安装到这里吗？"

!insertmacro QxText QxErrorNotAdmin \
  "Qx Menu setup must run as an administrator: it writes into the programs' folders and registers the Explorer extension for all users." \
  "Qx Menu 安装程序需要以管理员身份运行：它要写入程序文件夹并为所有用户注册资源管理器扩展。"
!insertmacro QxText QxErrorNothingToInstall \
  "Nothing to install: give the dock's folder with /D=<folder> (last on the command line) and/or the opener's folder with /OPENER=<folder>." \
  "没有可安装的组件：请用 /D=<文件夹>（放在命令行最后）指定停靠栏文件夹，和/或用 /OPENER=<文件夹> 指定万能打开器文件夹。"
!insertmacro QxText QxErrorDockletNeedsFolder \
  "The docklet needs the dock's folder: give it with /D=<folder>, last on the command line." \
  "安装插件需要停靠栏文件夹：请在命令行最后用 /D=<文件夹> 指定。"
!insertmacro QxText QxErrorShellextNeedsFolder \
  "The Explorer extension needs the opener's folder: give it with /OPENER=<folder>." \
  "安装资源管理器扩展需要万能打开器文件夹：请用 /OPENER=<文件夹> 指定。"
!insertmacro QxText QxErrorOpenerEmpty "/OPENER= names no folder." "/OPENER= 没有指定文件夹。"
!insertmacro QxText QxErrorUnknownComponent \
  "Unknown component $\"$0$\" in /COMPONENTS= (the components are docklet and shellext)." \
  "/COMPONENTS= 中的组件 $\"$0$\" 不存在（组件为 docklet 和 shellext）。"
!insertmacro QxText QxErrorBadDockSwitch \
  "/D=$0 does not name a folder by its full path." \
  "/D=$0 不是文件夹的完整路径。"
!insertmacro QxText QxErrorDockEmpty "/D= names no folder." "/D= 没有指定文件夹。"
!insertmacro QxText QxErrorQuotedDockSwitch \
  "$0 cannot be used: give the dock's folder unquoted, last on the command line: /D=<folder> (blanks in the folder are allowed there)." \
  "无法使用 $0：请在命令行最后不加引号地指定停靠栏文件夹：/D=<文件夹>（文件夹名中可以有空格）。"
!insertmacro QxText QxErrorNotAbsolute "$\"$0$\" is not a full path of a folder." "$\"$0$\" 不是文件夹的完整路径。"
!insertmacro QxText QxErrorMissingFolder "The folder $\"$0$\" does not exist." "文件夹 $\"$0$\" 不存在。"
!insertmacro QxText QxErrorNotAFolder "$\"$0$\" is a file, not a folder." "$\"$0$\" 是文件，不是文件夹。"
!insertmacro QxText QxErrorNoDockletsFolder \
  "The folder $\"$0$\" has no Docklets subfolder, so it does not look like the dock's folder." \
  "文件夹 $\"$0$\" 中没有 Docklets 子文件夹，看起来不是停靠栏的文件夹。"
!insertmacro QxText QxErrorNoOpener \
  "qxfile.exe is not in $\"$0$\": the extension reads the opener's catalogue beside it and starts qxfile.exe from there." \
  "$\"$0$\" 中没有 qxfile.exe：扩展要从它旁边读取万能打开器的目录并从那里启动 qxfile.exe。"
!insertmacro QxText QxErrorRegistering \
  "Registering $0 failed (regsvr32 ended with $2): the context menu will not show. Run the setup program again, or remove Qx Menu in Programs and Features." \
  "注册 $0 失败（regsvr32 返回 $2）：右键菜单不会出现。请重新运行安装程序，或在“程序和功能”中卸载 Qx Menu。"
!insertmacro QxText QxLibrariesInUse \
  "These files were in use (by Explorer or the dock):$InUse$\r$\nThe new version is in place; programs that have the old one loaded use it until they end. Restart Windows to finish: the old files are removed then." \
  "以下文件正在被使用（资源管理器或停靠栏）：$InUse$\r$\n新版本已安装；已加载旧版本的程序在退出前仍使用旧版本。请重新启动 Windows 以完成安装，旧文件将在重启时删除。"
!insertmacro QxText QxLibrariesInUseAtRemoval \
  "These files are in use (by Explorer or the dock) and are removed when Windows restarts:$InUse" \
  "以下文件正在被使用（资源管理器或停靠栏），将在 Windows 重新启动时删除：$InUse"
!insertmacro QxText QxKeepChangedFile \
  "You changed $DockletDir\$0 (your menus, settings, a skin or a picture). Keep it?" \
  "您修改过 $DockletDir\$0（您的菜单、设置、皮肤或图片）。要保留它吗？"
!insertmacro QxText QxErrorWriting \
  "Could not write $0. The installation is incomplete: close the programs that may hold the file and run the setup program again, or remove Qx Menu in Programs and Features." \
  "无法写入 $0。安装不完整：请关闭可能占用该文件的程序后重新运行安装程序，或在“程序和功能”中卸载 Qx Menu。"
!insertmacro QxText QxErrorOutsideCodePage \
  "The folder $\"$0$\" has characters that Windows' code page for programs that are not Unicode cannot show; the dock hands the docklet its folder in that code page, so the docklet cannot work there." \
  "文件夹 $\"$0$\" 含有非 Unicode 程序所用代码页无法表示的字符；停靠栏以该代码页把文件夹告诉插件，所以插件在那里无法工作。"
!insertmacro QxText QxErrorWritableOpener \
  "Ordinary users ($1) may change the folder $\"$0$\". The extension is registered for every user and starts qxfile.exe from there, so any of them could make every other user's Explorer run a program of theirs. Let only administrators change the folder." \
  "普通用户（$1）可以修改文件夹 $\"$0$\"。扩展为所有用户注册并从那里启动 qxfile.exe，因此任何用户都能让其他用户的资源管理器运行自己的程序。请只允许管理员修改该文件夹。"
!insertmacro QxText QxOverrideWritableOpener \
  "To install there anyway, add /ALLOWWRITABLEOPENER." \
  "如仍要安装到那里，请加上 /ALLOWWRITABLEOPENER。"
!insertmacro QxText QxRemovingOld "Removing the earlier installation" "正在删除先前的安装"

!insertmacro QxText QxPackageRegistering \
  "Registering the package for Windows 11's context menu" \
  "正在注册 Windows 11 右键菜单的程序包"
!insertmacro QxText QxPackageRemoving \
  "Removing the package for Windows 11's context menu" \
  "正在删除 Windows 11 右键菜单的程序包"
!insertmacro QxText QxPackageSkippedWine \
  "Package for Windows 11's context menu skipped: Wine cannot register packages. The extension is registered in the registry." \
  "已跳过 Windows 11 右键菜单的程序包：Wine 无法注册程序包。扩展已在注册表中注册。"
!insertmacro QxText QxPackageSkippedUnsigned \
  "Package for Windows 11's context menu skipped: this setup's package is not signed, and Windows installs unsigned packages only in developer mode. The extension is under $\"Show more options$\"." \
  "已跳过 Windows 11 右键菜单的程序包：本安装程序的程序包未签名，Windows 仅在开发者模式下安装未签名的程序包。扩展位于$\"显示更多选项$\"中。"
!insertmacro QxText QxPackageSkippedWindows \
  "Package for Windows 11's context menu skipped: it needs 64-bit Windows 10 version 2004 or later. The extension is registered in the registry." \
  "已跳过 Windows 11 右键菜单的程序包：它需要 64 位 Windows 10 版本 2004 或更高版本。扩展已在注册表中注册。"
!insertmacro QxText QxPackageFailed \
  "The package for Windows 11's context menu could not be registered (Add-AppxPackage failed). The extension is under $\"Show more options$\"; run setup again or uninstall." \
  "无法注册 Windows 11 右键菜单的程序包（Add-AppxPackage 失败）。扩展位于$\"显示更多选项$\"中；请重新运行安装程序或将其卸载。"
!insertmacro QxText QxPackageNotRemoved \
  "The package for Windows 11's context menu could not be removed; remove $\"${QX_PACKAGE_NAME}$\" with Remove-AppxPackage." \
  "无法删除 Windows 11 右键菜单的程序包；请用 Remove-AppxPackage 删除 $\"${QX_PACKAGE_NAME}$\"。"
