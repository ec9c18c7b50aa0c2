#!/usr/bin/env bash
# Runs the demonstration office through the whole wizard twice in tmux
# (80 x 25): with the native program, and with qz18-19.exe under wine, the
# old installation on a drive letter and the new one on a UNC share. Every
# question is answered the same way in both runs, once the screen has
# settled. Then the screens seen and the files written must be the same,
# paths and time stamps aside (the paths of the two runs have equal
# lengths, so texts are cut at the same places).
#
#   wizard_wine_test.sh <native build directory> <Windows build directory>
set -u

native_build=$(cd "${1:?usage: $0 <native build> <Windows build>}" && pwd)
source "$(dirname "$0")/wine_env.sh" "${2:?usage: $0 <native build> <Windows build>}"

work=$(mktemp -d /tmp/qz-wine-wizard.XXXXXXXX)
socket="qzwine$$"
cleanup() {
  tmux -L "$socket" kill-server >/dev/null 2>&1
  rm -f "$WINEPREFIX/dosdevices/q:"
  stop_wine
  [[ -n "${QZ_KEEP_WORK:-}" ]] || rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

# The native run's root, and roots of the same length for the wine run: a
# drive letter Q: for the old installation and the share for the new one.
native_root="$work/n"
len=${#native_root}
pad() { printf "%${1}s" '' | tr ' ' d; }
wine_dir="$work/w"
drive_dir=$(pad $((len - 3)))
share_dir=$(pad $((len - ${#QZ_TEST_UNC_SHARE} - 1)))
wine_old_root="Q:\\$drive_dir"
wine_new_root="$QZ_TEST_UNC_SHARE\\$share_dir"
((${#wine_old_root} == len && ${#wine_new_root} == len)) || fail "roots of unequal length"

"$native_build/write_demo_office" "$native_root" "$native_root/qz18-19.PTH" >/dev/null ||
  fail "cannot write the demo office"
cp "$native_build/qz18-19" "$native_root/"
"$native_build/write_demo_office" "$wine_dir/$drive_dir" /dev/null >/dev/null ||
  fail "cannot write the demo office"
cp "$qz_wine_build/qz18-19.exe" "$wine_dir/$drive_dir/"
printf '[PATHS]\r\nRUR_2018=%s\\RUR_2018\r\nRUR_2019=%s\\RUR_2019\r\n' \
  "$wine_old_root" "$wine_new_root" >"$wine_dir/$drive_dir/qz18-19.PTH"

start_wine
ln -sfn "$wine_dir" "$WINEPREFIX/dosdevices/q:"
# The share holds the same office under a name of the right length.
ln -sfn "$wine_dir/$drive_dir" "$qz_wine_share/$share_dir"

screen() { tmux -L "$socket" capture-pane -t "$1" -p; }

# The key that answers the question on the screen.
answer_for() {
  case "$1" in
    *"Nacisnij Enter"*) echo Enter ;;
    *"START KOPIOWANIA"*) echo F5 ;;
    *"Dane firmowe"*) echo NPage ;;
    *"Dane globalne, konfiguracyjne"*) echo NPage ;;
    *"BAZA FIRM"*) echo F5 ;;
    *"(B/N/A) ?"*) echo b ;;
    *"Z(n)/W(a)"*) echo w ;;
    *"(T/N/W)"*) echo t ;;
    *) echo Enter ;;
  esac
}

# Drives one run to its end; the screen at each key goes to a transcript.
# On the locations page the new installation is typed in (`typed_target`)
# and the locations are remembered.
# The program waits for a key when its clock (top right) runs while the
# rest of the screen stays as it is, or (where no clock runs, as in the
# progress log) when nothing changed for three seconds; then the question on
# the screen is answered, once.
drive() {  # window transcript typed_target
  local win=$1 transcript=$2 typed_target=$3
  local full rest clock prev_rest="" prev_clock="" answered="" key
  local stable=0 ticked=0 polls=0
  : >"$transcript"
  while ((polls++ < 800)) && [[ ! -f "$work/$win.exit" ]]; do
    sleep 0.25
    full=$(screen "$win")
    rest=$(sed '1s/[0-9][0-9]:[0-9][0-9]:[0-9][0-9] *$//' <<<"$full")
    clock=$(head -1 <<<"$full" | grep -oE '[0-9]{2}:[0-9]{2}:[0-9]{2} *$')
    if [[ "$rest" == "$prev_rest" ]]; then
      ((stable++))
      [[ "$clock" != "$prev_clock" ]] && ticked=1
    else
      stable=0
      ticked=0
    fi
    prev_rest=$rest
    prev_clock=$clock
    ((stable >= 2 && ticked || stable >= 12)) && [[ "$rest" != "$answered" ]] || continue
    answered=$rest
    if [[ "$rest" == *"tam gdzie jest plik"* ]]; then
      { echo "==== the new installation typed in"; echo "$rest"; } >>"$transcript"
      tmux -L "$socket" send-keys -t "$win" Tab C-y
      tmux -L "$socket" send-keys -t "$win" -l "$typed_target"
      tmux -L "$socket" send-keys -t "$win" Tab Space NPage
      continue
    fi
    key=$(answer_for "$rest")
    { echo "==== $key"; echo "$rest"; } >>"$transcript"
    tmux -L "$socket" send-keys -t "$win" "$key"
  done
  [[ -f "$work/$win.exit" ]] || fail "run $win did not end; its screen:
$(screen "$win")"
}

# Runs the program in a window of its own and drives it to its end; the
# seconds it took go to $work/<window>.seconds.
run() {  # window command typed_target
  tmux -L "$socket" -u new-session -d -s "$1" -x 80 -y 25 \
    "$2; echo \$? >'$work/$1.exit'; sleep 600"
  local start
  start=$(date +%s)
  drive "$1" "$work/$1.txt" "$3"
  echo $(($(date +%s) - start)) >"$work/$1.seconds"
  [[ "$(cat "$work/$1.exit")" == 0 ]] || fail "$1 run ended with $(cat "$work/$1.exit")"
}
# The Windows run types its UNC path with "/" (the program writes it with
# "\") and both leave the last separator out (the program adds it).
run native "cd '$native_root' && LANG=C.UTF-8 ./qz18-19 '$native_root/RUR_2019/'" \
  "$native_root/RUR_2019"
run wine "cd '$wine_dir/$drive_dir' && wine qz18-19.exe '$wine_new_root\\RUR_2019\\'" \
  "${wine_new_root//\\//}/RUR_2019"

# The screens: the same once the roots are one text and "\" reads "/", and
# the times aside.
normalise() {  # transcript root...
  local file=$1
  shift
  local text
  text=$(cat "$file")
  for root in "$@"; do text=${text//"$root"/<ROOT>}; done
  # The run's time and its record's name (a time stamp, possibly on two
  # rows) differ between any two runs.
  printf '%s\n' "${text//\\//}" |
    sed -E -e '/Czas pracy/ s/[0-9]/9/g' -e '/Zapis przebiegu/,+1 s/[0-9]/9/g'
}
normalise "$work/native.txt" "$native_root" >"$work/native.norm"
normalise "$work/wine.txt" "$wine_old_root" "$wine_new_root" >"$work/wine.norm"
grep -q "Koniec pracy kopiera danych RUR_QZ na rok 2019" "$work/wine.norm" ||
  fail "the wine run did not reach its end"
if ! diff -u "$work/native.norm" "$work/wine.norm" >"$work/screens.diff"; then
  head -60 "$work/screens.diff"
  fail "the screens of the two runs differ"
fi
# The Windows run shows its paths with "\" only.
if grep -oE 'Q:[^ ]*|\\\\qzserver[^ ]*' "$work/wine.txt" | grep -q '/'; then
  fail "a path shown under wine holds \"/\""
fi

# The tool's own folder of run records (named by their times) is compared
# by its journal: the same entries, once paths are one text, without the
# workstation, the files' hashes and the entries' checksums (they cover the
# paths and time stamps the files hold).
"$native_build/compare_offices" --skip qz18-19 "$native_root/RUR_2019" "$wine_dir/$drive_dir/RUR_2019" \
  "$native_root" "$wine_old_root" "$native_root" "$wine_new_root" || fail "the files written differ"
journal() {  # tree root...
  local tree=$1
  shift
  local files=("$tree"/qz18-19/*/dziennik.txt)
  ((${#files[@]} == 1)) && [[ -f "${files[0]}" ]] || fail "no single run journal in $tree"
  [[ -f "$tree/qz18-19/qz18-19.lck" ]] || fail "no run lock file in $tree"
  # A firm enters the list once a sync begun after its files were written
  # has ended, and the sync goes on while the next firms are converted:
  # where the removal of its unfinished mark, once it is listed, falls among
  # the next firms' steps depends on the disk. Those removals are compared in
  # their own order, every other step in its order, without the entries'
  # numbers, which such a move shifts.
  normalise "${files[0]}" "$@" | cut -f1,3-5,7 |
    awk -F'\t' '{ listed = $1 == "X" && $2 ~ /QZ18-19\.NDK$/
                  print (listed ? "listed" : "step") "\t" $0 }' |
    sort -s -t "$(printf '\t')" -k1,1
}
diff <(journal "$native_root/RUR_2019" "$native_root") \
  <(journal "$wine_dir/$drive_dir/RUR_2019" "$wine_old_root" "$wine_new_root") >"$work/journal.diff" ||
  fail "the run journals differ: $(head -20 "$work/journal.diff")"
# Both remembered their locations as they use them: the Windows run with the
# drive letter and the UNC path as given, "\" only.
[[ "$(cat "$native_root/qz18-19.PTH")" == "$(printf '[PATHS]\r\nRUR_2018=%s/RUR_2018\r\nRUR_2019=%s/RUR_2019\r' "$native_root" "$native_root")" ]] ||
  fail "native location file: $(cat -A "$native_root/qz18-19.PTH")"
[[ "$(cat "$wine_dir/$drive_dir/qz18-19.PTH")" == "$(printf '[PATHS]\r\nRUR_2018=%s\\RUR_2018\r\nRUR_2019=%s\\RUR_2019\r' "$wine_old_root" "$wine_new_root")" ]] ||
  fail "wine location file: $(cat -A "$wine_dir/$drive_dir/qz18-19.PTH")"
# What the Windows run stored holds no "/" in a path either.
if grep -rh --include=FIRMATXT.INI '^PATH2018=' "$wine_dir/$drive_dir/RUR_2019" | grep -q '/'; then
  fail "a path stored under wine holds \"/\""
fi

echo "PASS ($(grep -c '^==== ' "$work/wine.txt") screens answered; native $(cat "$work/native.seconds") s, wine $(cat "$work/wine.seconds") s)"
