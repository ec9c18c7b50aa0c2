#!/usr/bin/env bash
# A terminal of 80 x 24 (tmux, which cannot resize itself on request): the
# program asks it to grow to 80 x 25, then shows the request to enlarge the
# window, and a key typed while that shows answers nothing; once the window
# is large enough the locations page is there, untouched by that key.
#
#   small_window_tmux_test.sh <path of the qz18-19 program>
set -u
export LC_ALL=C.UTF-8

socket_prefix=qzsmall
source "$(dirname "$0")/tmux_office.sh"

firm_record "Firma" "FIRMA" "test" >"$work/RUR_2018/SPISFIRM.DAT"
old_firm FIRMA

start_program 24
wait_for "Powiększ okno terminala do 80 x 25"
sent '\033[8;25;80t' || fail "the terminal was not asked to grow"
keys q Tab
tmux -L "$socket" resize-window -t run -x 80 -y 25
wait_for "tam gdzie jest plik SPISFIRM.DAT"
screen | sed -n 7p | grep -qF "/RUR_2018/ " || fail "the source line is not as proposed"
screen | sed -n 7p | grep -q "q" && fail "a key typed behind the request reached the page"
# The focus is still on the source line: the Tab went nowhere either.
keys -l "x"
expect_row 7 "/RUR_2018/x" "the focus moved behind the request"

give_up
echo "PASS"
