# Sourced by the scripts that run Windows programs: one Wine prefix in the build tree,
# Wine's own diagnostics silenced, no Mono/Gecko prompts, no menu files in $HOME.
QX_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX=${QX_WINEPREFIX:-$QX_ROOT/build/wineprefix}
export WINEDEBUG=${QX_WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
export WINEARCH=win64

# Debian's `wine` picks the 32-bit loader whenever it is installed, but some kernels
# (this project's CI machines among them) cannot execute 32-bit code at all. Use the
# 64-bit loader there; only 64-bit Windows programs can run on such a machine.
if /usr/lib/wine/wine --version >/dev/null 2>&1; then
  QX_WINE=/usr/lib/wine/wine
  QX_CAN_RUN_32=1
else
  QX_WINE=/usr/lib/wine/wine64
  QX_CAN_RUN_32=0
fi
export QX_WINE QX_CAN_RUN_32
