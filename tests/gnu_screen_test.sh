#!/usr/bin/env bash
# The program inside GNU screen (itself in tmux, 80 x 26): Esc reaches the
# program at once, and after the end the shell is left on a screen blanked
# in the default colours, not on the program's black one. Skipped where GNU
# screen or tmux is not installed.
#
#   gnu_screen_test.sh <path of the qz18-19 program>
set -u
export LC_ALL=C.UTF-8
if ! command -v screen >/dev/null 2>&1; then
  echo "SKIP: GNU screen not found"
  exit 0
fi

socket_prefix=qzscreen
source "$(dirname "$0")/tmux_office.sh"
session="qzscreen$$"
# (`screen` itself is the helper that reads the pane; GNU screen is `command screen`.)
trap 'command screen -S "$session" -X quit >/dev/null 2>&1; cleanup' EXIT

firm_record "Firma" "FIRMA" "test" >"$work/RUR_2018/SPISFIRM.DAT"
old_firm FIRMA

# GNU screen as a user starts it: not from a tmux shell (no TMUX), no
# personal settings (so no alternate screen of its own).
tmux -L "$socket" -u new-session -d -s run -x 80 -y 26 \
  "env -u TMUX TERM=xterm-256color screen -c /dev/null -S '$session' bash --norc"
sleep 1
keys "PS1='koniec\$ '; cd '$work' && LANG=C.UTF-8 ./bin/qz18-19 '$work/RUR_2019/'; echo \$? >'$work/exit'" Enter
wait_for "tam gdzie jest plik SPISFIRM.DAT"
give_up
wait_for "koniec\$"
# Nothing on the screen carries a colour of the program's any more.
if tmux -L "$socket" capture-pane -p -e -t run | grep -q $'\e\\[[0-9;]*4[0-7]m'; then
  fail "the shell was left on a painted screen"
fi
screen | grep -qF "PROGRAM DO PRZEPCHNI" && fail "the program's screen stayed"
echo "PASS"
