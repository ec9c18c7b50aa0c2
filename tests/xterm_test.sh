#!/usr/bin/env bash
# The program in xterm on a virtual X server (Xvfb), typed at with xdotool:
# an xterm of 80 x 24 that allows window operations grows to 80 x 25 when
# asked and goes back at the end; Ctrl+M lower-cases an input line; keypad -
# and + clear and set a check box with Num Lock in either state. A stock
# xterm, which refuses window operations, shows the request to enlarge the
# window instead. Skipped where Xvfb, xterm or xdotool is not installed.
#
#   xterm_test.sh <path of the qz18-19 program>
set -u
export LC_ALL=C.UTF-8
binary=${1:?usage: $0 <qz18-19 program>}
for tool in Xvfb xterm xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool not found"
    exit 0
  fi
done

work=$(mktemp -d)
xvfb_pid=
xterm_pids=()
cleanup() {
  local pid
  for pid in "${xterm_pids[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A display of our own: the first free number from 90 on.
for ((n = 90; n < 140; n++)); do
  [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for ((i = 0; i < 50; i++)); do
    [[ -e /tmp/.X11-unix/X$n ]] && break
    sleep 0.1
  done
  [[ -e /tmp/.X11-unix/X$n ]] && break
  kill "$xvfb_pid" 2>/dev/null
  xvfb_pid=
done
if [[ -z "$xvfb_pid" ]]; then
  echo "SKIP: no virtual X server could be started"
  exit 0
fi
export DISPLAY=":$n"

fail() {
  echo "FAIL: $*"
  echo "---- screen ----"
  cat "$work/screen.txt" 2>/dev/null
  exit 1
}

# One 103-byte firm list record, and a firm of the old installation.
field() { printf "\\x$(printf %02x ${#1})%s" "$1"; printf '%*s' $(($2 - ${#1})) ''; }
mkdir -p "$work/RUR_2018/FIRMA" "$work/RUR_2018/#BIN980" "$work/RUR_2019/#BIN990"
{ field "Firma" 31; field "FIRMA" 8; field "test" 25; printf '%*s' 36 ''; } \
  >"$work/RUR_2018/SPISFIRM.DAT"
head -c 256 /dev/zero >"$work/RUR_2018/FIRMA/_qz_rur.rek"
cp "$binary" "$work/qz18-19"

# The program in an xterm of 80 x 24 with `resources` (-xrm options); the
# window's size as the program sees it goes to $work/size.during, the size
# a moment after the program's end to $work/size.after, its exit code to
# $work/exit.
# Shift+F12 makes xterm print its screen to $work/screen.txt.
start_xterm() {  # resources...
  rm -f "$work"/size.* "$work/exit"
  cat >"$work/run.sh" <<EOS
#!/bin/sh
(sleep 2; stty size </dev/tty >'$work/size.during') &
'$work/qz18-19' '$work/RUR_2019/'
echo \$? >'$work/exit'
sleep 1
stty size >'$work/size.after'
sleep 2
EOS
  chmod +x "$work/run.sh"
  local args=() r
  for r in "$@"; do args+=(-xrm "$r"); done
  xterm -geometry 80x24 -xrm "XTerm*printerCommand: cat >>'$work/screen.txt'" \
    -xrm 'XTerm*printAttributes: 0' \
    -xrm 'XTerm.VT100.translations: #override Shift<Key>F12: print()' "${args[@]}" \
    -e "$work/run.sh" 2>>"$work/xterm.log" &
  xterm_pids+=($!)
  wid=
  for ((i = 0; i < 100; i++)); do
    sleep 0.1
    wid=$(xdotool search --onlyvisible --class xterm 2>/dev/null | head -1)
    [[ -n "$wid" ]] && break
  done
  [[ -n "$wid" ]] || fail "xterm did not start"
  xdotool windowfocus --sync "$wid"
}
# Waits for `text` on xterm's screen.
wait_for() {  # text
  for ((i = 0; i < 50; i++)); do
    : >"$work/screen.txt"
    xdotool key shift+F12
    sleep 0.2
    grep -qF -- "$1" "$work/screen.txt" && return 0
  done
  fail "\"$1\" did not appear"
}
row() { sed -n "${1}p" "$work/screen.txt"; }
wait_file() {  # file
  for ((i = 0; i < 50; i++)); do
    [[ -s "$1" ]] && return 0
    sleep 0.1
  done
  fail "$1 was not written"
}
quit() {
  xdotool key Escape
  wait_for "Rezygnujesz"
  xdotool key t
  wait_for "Nacisnij Enter"
  xdotool key Return
  wait_file "$work/exit"
  [[ "$(cat "$work/exit")" == 0 ]] || fail "exit code $(cat "$work/exit")"
}

# 1. An xterm that allows window operations.
start_xterm 'XTerm*allowWindowOps: true'
wait_for "tam gdzie jest plik SPISFIRM.DAT"
wait_file "$work/size.during"
[[ "$(cat "$work/size.during")" == "25 80" ]] || fail "the window is $(cat "$work/size.during")"

xdotool key ctrl+y
xdotool type "ABC"
xdotool key ctrl+m
xdotool type "D"
wait_for "abcD"
row 7 | grep -qF "abcD" || fail "Ctrl+M did not lower-case the input line"
xdotool key ctrl+y
xdotool type "$work/RUR_2018"
xdotool key Next
wait_for "Globalnę bazę adresów"
for state in first second; do
  xdotool key KP_Subtract
  wait_for "[ ] Globalnę bazę adresów"
  xdotool key KP_Add
  wait_for "[■] Globalnę bazę adresów"
  xdotool key Num_Lock
done
quit
wait_file "$work/size.after"
[[ "$(cat "$work/size.after")" == "24 80" ]] || fail "the window stayed $(cat "$work/size.after")"
sleep 2.5

# 2. A stock xterm: no window operations, so the request to enlarge the
# window shows, and a key typed then reaches nothing; once the window is
# made larger (as a user would drag it) the locations page is untouched.
start_xterm
wait_for "Powiększ okno terminala do 80 x 25"
xdotool type "q"
sleep 0.3
xdotool windowsize --usehints "$wid" 80 25
wait_for "tam gdzie jest plik SPISFIRM.DAT"
row 7 | grep -q "q" && fail "a key typed behind the request reached the page"
quit
echo "PASS"
