# Sourced by the scripts that run Windows programs: one Wine prefix in the build tree,
# Wine's own diagnostics silenced, no Mono/Gecko prompts, no menu files in $HOME, and one
# choice of how 32-bit programs run, which every Windows program started here follows.
QX_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX=${QX_WINEPREFIX:-$QX_ROOT/build/wineprefix}
export WINEDEBUG=${QX_WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
# A 64-bit prefix runs both bitnesses.
export WINEARCH=win64

# 32-bit programs run natively where the kernel executes 32-bit code. Some kernels (this
# project's CI machines among them) cannot: there Wine's 32-bit loader runs under qemu-i386,
# from a private loader folder whose name makes Wine start 32-bit children the same way
# (Debian's Wine takes its loader's folder from /proc/self/exe and ignores WINELOADER).
# QX_X86=native or QX_X86=emulated forces one way; the result is
#   QX_X86_MODE   native | emulated | none (no 32-bit program can run: QX_X86_WHY says why)
#   QX_WINE       the loader that starts any Windows program, 32- or 64-bit
#   QX_WINE_X86   the loader that starts a 32-bit program directly (wine-run uses it)
QX_QEMU_MIN_MAJOR=8
QX_WINE_LOADERS=$QX_ROOT/build/wine-loader

qx_kernel_runs_32() { /usr/lib/wine/wine --version >/dev/null 2>&1; }

# Debian 12's own qemu-user 7.2 shares one segment table between the guest's threads and
# crashes any program that runs threads; 8.0 and newer do not.
qx_qemu_usable() {
  local major
  major=$(qemu-i386 --version 2>/dev/null | sed -n '1s/.* version \([0-9][0-9]*\)\..*/\1/p')
  [ -n "$major" ] && [ "$major" -ge $QX_QEMU_MIN_MAJOR ]
}

# $QX_WINE_LOADERS/lib/wine holds copies of the two loaders (the 64-bit one named wineq64,
# so that Wine looks for its 32-bit sibling under the name wineq) and wineq, which runs the
# 32-bit loader through qemu; the library and data folders link to the system's, at the
# same places relative to the loaders as in /usr. Remade when missing or older than Wine.
qx_wine_loaders_current() {
  local dir=$QX_WINE_LOADERS/lib/wine
  [ -x "$dir/wineq" ] && [ -x "$dir/wineq64" ] && [ -x "$dir/wine" ] &&
    [ ! /usr/lib/wine/wine64 -nt "$dir/wineq64" ] && [ ! /usr/lib/wine/wine -nt "$dir/wine" ]
}

qx_make_wine_loaders() {
  qx_wine_loaders_current && return 0
  mkdir -p "$(dirname "$QX_WINE_LOADERS")" || return 1
  # Several programs may start at once (ctest -j): one makes the folder, the others wait.
  (
    flock 7
    qx_wine_loaders_current && exit 0
    rm -rf "$QX_WINE_LOADERS"
    tmp=$(mktemp -d "$QX_WINE_LOADERS.XXXXXX") || exit 1
    mkdir -p "$tmp/lib/wine" "$tmp/share"
    cp -p /usr/lib/wine/wine "$tmp/lib/wine/wine"
    cp -p /usr/lib/wine/wine64 "$tmp/lib/wine/wineq64"
    ln -s /usr/lib/wine/wineserver "$tmp/lib/wine/wineserver"
    ln -s /usr/lib/i386-linux-gnu "$tmp/lib/i386-linux-gnu"
    ln -s /usr/lib/x86_64-linux-gnu "$tmp/lib/x86_64-linux-gnu"
    ln -s /usr/share/wine "$tmp/share/wine"
    # WINELOADERNOEXEC: no re-exec through wine-preloader, a 32-bit exec the kernel refuses.
    cat > "$tmp/lib/wine/wineq" <<'EOF'
#!/bin/sh
d=$(dirname "$(readlink -f "$0")")
WINELOADERNOEXEC=1 exec qemu-i386 -0 "$d/wineq" "$d/wine" "$@"
EOF
    chmod 755 "$tmp/lib/wine/wineq"
    mv -T "$tmp" "$QX_WINE_LOADERS"
  ) 7>"$QX_WINE_LOADERS.lock" && qx_wine_loaders_current
}

# Whether a Windows program is a 32-bit x86 one (its PE header's machine field).
qx_is_x86_program() {
  local pe machine
  pe=$(od -An -tu4 -j60 -N4 "$1" 2>/dev/null | tr -d ' ') || return 1
  [ -n "$pe" ] || return 1
  machine=$(od -An -tx2 -j$((pe + 4)) -N2 "$1" 2>/dev/null | tr -d ' ')
  [ "$machine" = 014c ]
}

qx_choose_x86() {
  QX_X86_WHY=
  case "${QX_X86:-}" in
    ''|native|emulated) ;;
    *) QX_X86_MODE=none; QX_X86_WHY="QX_X86=$QX_X86 is neither native nor emulated"; return ;;
  esac
  if [ "${QX_X86:-}" != emulated ] && qx_kernel_runs_32; then
    QX_X86_MODE=native
  elif [ "${QX_X86:-}" = native ]; then
    QX_X86_MODE=none
    QX_X86_WHY="QX_X86=native, but this machine's kernel cannot execute 32-bit code (/usr/lib/wine/wine --version fails); leave QX_X86 unset to run 32-bit programs through qemu-i386"
  elif ! qx_qemu_usable; then
    QX_X86_MODE=none
    QX_X86_WHY="32-bit programs run here only through qemu-i386 $QX_QEMU_MIN_MAJOR.0 or newer, which is missing (./run installs qemu-user from bookworm-backports)"
  elif ! qx_make_wine_loaders; then
    QX_X86_MODE=none
    QX_X86_WHY="could not make the loader folder $QX_WINE_LOADERS"
  else
    QX_X86_MODE=emulated
  fi
}

qx_choose_x86
# Given a 32-bit program, the 64-bit loader has start.exe create it as a second process;
# QX_WINE_X86 runs it as the only one, as the native 32-bit loader does.
case $QX_X86_MODE in
  native)   QX_WINE=/usr/lib/wine/wine; QX_WINE_X86=$QX_WINE ;;
  emulated) QX_WINE=$QX_WINE_LOADERS/lib/wine/wineq64; QX_WINE_X86=$QX_WINE_LOADERS/lib/wine/wineq ;;
  *)        QX_WINE=/usr/lib/wine/wine64; QX_WINE_X86= ;;
esac
# The older name, for callers that only ask whether 32-bit programs run at all.
if [ "$QX_X86_MODE" = none ]; then QX_CAN_RUN_32=0; else QX_CAN_RUN_32=1; fi
export QX_WINE QX_WINE_X86 QX_X86_MODE QX_X86_WHY QX_CAN_RUN_32

# The demo runs Windows programs as Chinese Windows does (LC_ALL=zh_CN.UTF-8 gives code page
# 936). Wine reads Unix file names in the C library's locale, so without that locale it cannot
# read Chinese ones. Where the system lacks it, a copy compiled from Debian's locale sources
# (package locales) into build/locale serves, through LOCPATH.
qx_use_chinese_locale() {
  [ "$(LC_ALL=zh_CN.UTF-8 locale charmap 2>/dev/null)" = UTF-8 ] && return 0
  local dir=$QX_ROOT/build/locale
  if [ ! -f "$dir/zh_CN.UTF-8/LC_IDENTIFICATION" ]; then
    mkdir -p "$dir" || return 1
    local tmp
    tmp=$(mktemp -d "$dir/zh_CN.XXXXXX") || return 1
    # localedef exits 1 for warnings about the sources; the files it wrote are what count.
    localedef -i zh_CN -f UTF-8 "$tmp/zh_CN.UTF-8" >/dev/null 2>&1
    if [ -f "$tmp/zh_CN.UTF-8/LC_IDENTIFICATION" ]; then
      rm -rf "$dir/zh_CN.UTF-8" && mv -T "$tmp/zh_CN.UTF-8" "$dir/zh_CN.UTF-8"
    fi
    rm -rf "$tmp"
  fi
  [ "$(LOCPATH=$dir LC_ALL=zh_CN.UTF-8 locale charmap 2>/dev/null)" = UTF-8 ] || return 1
  export LOCPATH=$dir
}
