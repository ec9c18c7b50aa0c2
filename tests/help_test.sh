#!/usr/bin/env bash
# Help without a terminal: piped or with its input redirected, the program
# prints its usage text to standard output and ends with exit code 0; any
# other start without a terminal is refused with a message and exit code 1.
#
#   help_test.sh <path of the qz18-19 program>
set -u
binary=${1:?usage: $0 <qz18-19 program>}
out=$(mktemp)
trap 'rm -f "$out"' EXIT

fail() {
  echo "FAIL: $*"
  cat "$out"
  exit 1
}

for arg in --help -h "/?"; do
  "$binary" "$arg" </dev/null | cat >"$out"
  codes=("${PIPESTATUS[@]}")
  [[ ${codes[0]} == 0 ]] || fail "$arg: exit code ${codes[0]}"
  grep -q "Uruchom qz18-19 \[Katalog_danych_,2019\]" "$out" || fail "$arg: no usage text"
  for word in /kprspis: KPRSPIS QZSOUND qzTEMP RODIVU TEMP TMP /podglad --preview /cofnij \
              --undo "80 x 25" "istniejącego katalogu"; do
    grep -qF -- "$word" "$out" || fail "$arg: the usage text lacks \"$word\""
  done
done

"$binary" /RUR_2019/ </dev/null >"$out" 2>&1
code=$?
[[ $code == 1 ]] || fail "a start without a terminal: exit code $code"
grep -q "terminala" "$out" || fail "a start without a terminal: no message"
echo "PASS"
