#!/usr/bin/env bash
# Checks that Windows programs import no DLL beyond Windows' own, so that
# each runs from a bare copy on any Windows machine.
#
#   system_dlls_only.sh <program.exe>...
set -u
fail=0
for exe in "$@"; do
  while read -r dll; do
    case "${dll,,}" in
      kernel32.dll | user32.dll | advapi32.dll | shell32.dll | msvcrt.dll | ntdll.dll | \
        ws2_32.dll | ole32.dll | shlwapi.dll | bcrypt.dll | api-ms-win-*) ;;
      *)
        echo "$exe needs $dll, which Windows does not bring"
        fail=1
        ;;
    esac
  done < <(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p')
done
exit $fail
