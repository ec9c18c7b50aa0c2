#!/usr/bin/env bash
# Keys as a terminal delivers them, in a real one (tmux, 80 x 25): Ctrl+M as
# the terminal reports it lower-cases an input line instead of moving on; a
# paste of two lines gives an input line its first; the input lines' own
# clipboard (Ctrl+K, Ctrl+W) outlives a paste; keypad - and + clear and set
# a check box; in the firm list keypad + ends the search (the main "+" key
# searches). At the end the terminal's modes are switched back.
#
#   keyboard_tmux_test.sh <path of the qz18-19 program>
set -u
export LC_ALL=C.UTF-8

socket_prefix=qzkeys
source "$(dirname "$0")/tmux_office.sh"

{
  firm_record "+Plus" "PLUS" "test"
  firm_record "Alfa" "ALFA" "test"
} >"$work/RUR_2018/SPISFIRM.DAT"
old_firm PLUS
old_firm ALFA

start_program
wait_for "tam gdzie jest plik SPISFIRM.DAT"
sent '\033=' || fail "application keypad mode not asked for"
sent '\033[>4;2m' || fail "extended key reports not asked for"

# 1. Ctrl+M, reported as xterm's modifyOtherKeys does (tmux passes it on so
# with its extended-keys option), lower-cases the source line; the focus
# stays there, so "D" lands on the same line.
keys C-y
keys -l "ABC"
tmux -L "$socket" send-keys -t run -H 1b 5b 32 37 3b 35 3b 31 30 39 7e
sleep 0.3
keys -l "D"
expect_row 7 "abcD" "Ctrl+M did not lower-case the input line"

# 2. The own clipboard takes "SCHOWEK"; a paste of two lines gives the line
# its first; Ctrl+W in the target line still gives "SCHOWEK".
keys C-y
keys -l "SCHOWEK"
keys C-k
tmux -L "$socket" set-buffer "$work/RUR_2018"$'\n'"druga linia"
tmux -L "$socket" paste-buffer -p -t run
expect_row 7 "$work/RUR_2018 " "the paste did not give the first line"
screen | grep -qF "druga" && fail "the paste's second line reached the page"
keys Tab C-w
expect_row 10 "SCHOWEK" "the paste replaced the Ctrl+K clipboard"
keys C-p NPage

# 3. Keypad - and + on the first global item.
wait_for "Dane globalne, konfiguracyjne"
keys KP-
expect_screen "[ ] Globalnę bazę adresów" "keypad - did not clear the check box"
keys KP+
expect_screen "[■] Globalnę bazę adresów" "keypad + did not set the check box"
pages_to_the_firm_list

# 4. The firm list: on "Alfa", keypad + ends the list's editing without a
# search, so Space unticks "Alfa"; the main "+" key searches and finds
# "+Plus", which Space then unticks.
wait_for "BAZA FIRM"
keys Down KP+ Space
expect_screen "Alfa                           ˙" "keypad + was taken as a search"
screen | grep -qF "+Plus                          ■" || fail "keypad + moved the list"
keys + Space
expect_screen "+Plus                          ˙" "the main + key did not search"
keys Escape
wait_for "Nacisnij Enter"
keys Enter
expect_exit 0

# 5. Everything switched on is switched off again, on the alternate screen.
sent '\033>' || fail "application keypad mode left on"
sent '\033[>4m' || fail "extended key reports left on"
sent '\033[0m\033[H\033[2J' || fail "the alternate screen was not blanked before leaving it"
echo "PASS"
