#!/usr/bin/env bash
# A run of the real program (tmux, 80 x 25) is interrupted with SIGINT in the
# middle of a firm; the next run offers that firm again, converts it without
# asking about the files the cut-off run left, and lists it once. The firm's
# new directory and the new firm list end up as a run without interruption
# leaves them.
#
#   interrupted_run_tmux_test.sh <path of the qz18-19 program>
set -u

socket_prefix=qzint
source "$(dirname "$0")/tmux_office.sh"

# 400-byte ledger entries of January; the second is struck out (flag 2 at
# offset 30), which with "stop after each firm" waits for a key.
ledger_entry() {  # struck
  head -c 30 /dev/zero
  if [[ $1 == 1 ]]; then printf '\x02\x00'; else printf '\x00\x00'; fi
  head -c 368 /dev/zero
}

{ firm_record "Firma Pierwsza" "FIRMA1" "test"; firm_record "Firma Druga" "FIRMA2" "test"; } \
  >"$work/RUR_2018/SPISFIRM.DAT"
old_firm FIRMA1
old_firm FIRMA2
head -c 224 /dev/urandom >"$work/RUR_2018/FIRMA1/FIRMA_A8.REK"
printf 'F2=Sprzedaz\r\n' >"$work/RUR_2018/FIRMA1/baza_ff.txt"
{ ledger_entry 0; ledger_entry 1; ledger_entry 0; } >"$work/RUR_2018/FIRMA1/2019K880.1"
{ ledger_entry 0; ledger_entry 0; } >"$work/RUR_2018/FIRMA1/2019K880.2"
head -c 20352 /dev/urandom >"$work/RUR_2018/FIRMA1/2019WP2.REK"
mkdir -p "$work/pristine"
cp -a "$work/RUR_2018" "$work/RUR_2019" "$work/pristine/"

restore_office() {
  rm -rf "$work/RUR_2018" "$work/RUR_2019"
  cp -a "$work/pristine/RUR_2018" "$work/pristine/RUR_2019" "$work/"
}
wait_exit() {  # seconds
  for ((i = 0; i < ${1:-10} * 10; i++)); do
    [[ -s "$work/exit" ]] && return 0
    sleep 0.1
  done
  fail "the program did not end"
}
# Through the wizard: the old installation typed in, the defaults, and on
# the start page "stop after each firm" ticked when asked.
run_wizard() {  # pause
  rm -f "$work/exit"
  start_program
  wait_for "tam gdzie jest plik SPISFIRM.DAT"
  keys C-y
  keys -l "$work/RUR_2018"
  keys NPage
  wait_for "Dane globalne, konfiguracyjne"
  keys NPage
  wait_for "Dane firmowe"
  keys NPage
  wait_for "START KOPIOWANIA"
  # The focus starts on "Zatrzymywac akcje co firme".
  if [[ ${1:-} == pause ]]; then keys Space; fi
  keys F5
}
end_session() {
  tmux -L "$socket" kill-session -t run >/dev/null 2>&1
}

# 1. A run without interruption, for reference.
run_wizard
wait_for "BAZA FIRM"
keys F5
wait_for "Nacisnij Enter" 30
keys Enter
wait_exit
[[ "$(cat "$work/exit")" == 0 ]] || fail "reference run: exit code $(cat "$work/exit")"
end_session
cp -a "$work/RUR_2019/FIRMA1" "$work/ref_FIRMA1"
cp "$work/RUR_2019/SPISFIRM.DAT" "$work/ref_SPISFIRM.DAT"
[[ $(stat -c %s "$work/ref_SPISFIRM.DAT") == 206 ]] || fail "reference run did not list both firms"

# 2. The same office again, interrupted at the struck-out entry of the
# first firm's January, after its settings and bases were written.
restore_office
run_wizard pause
wait_for "cdn - nacisnij dowolny klawisz."
keys Enter
wait_for "BAZA FIRM"
keys F5
wait_for "SKREŚLONY" 30
pane_pid=$(tmux -L "$socket" list-panes -t run -F '#{pane_pid}')
program_pid=$(pgrep -P "$pane_pid" -x qz18-19)
[[ -n "$program_pid" ]] || fail "program process not found"
kill -INT "$program_pid"
wait_exit
end_session
[[ -f "$work/RUR_2019/FIRMA1/QZ18-19.NDK" ]] || fail "the interrupted firm is not marked unfinished"
[[ -f "$work/RUR_2019/FIRMA1/2019_ROK.REK" ]] || fail "the run was not cut off in the middle of the firm"
[[ ! -e "$work/RUR_2019/FIRMA1/2019WP5.REK" ]] || fail "the run was not cut off in the middle of the firm"
if [[ -f "$work/RUR_2019/SPISFIRM.DAT" ]]; then
  grep -qF "FIRMA1" "$work/RUR_2019/SPISFIRM.DAT" && fail "the interrupted firm is listed"
fi

# 3. The next run offers the firm again and converts it whole, with no
# question about the files the cut-off run left.
run_wizard
wait_for "Niedokończona konwersja     FIRMA1 dla firmy Firma Pierwsza"
wait_for "BAZA FIRM"
screen | grep -qF "Firma Pierwsza" || fail "the unfinished firm is not offered"
keys F5
for ((i = 0; i < 300; i++)); do
  s=$(screen)
  grep -qF "Z(n)/W(a)" <<<"$s" && fail "asked about a file the cut-off run wrote"
  grep -qF "Nacisnij Enter" <<<"$s" && break
  sleep 0.1
done
wait_for "Nacisnij Enter" 5
keys Enter
wait_exit
[[ "$(cat "$work/exit")" == 0 ]] || fail "exit code $(cat "$work/exit")"

# The same files; ledger entries carry the time of their conversion (4
# bytes at 862 of each 1024-byte entry), so those bytes may differ.
same_firm() {
  diff <(cd "$work/ref_FIRMA1" && ls) <(cd "$work/RUR_2019/FIRMA1" && ls) >/dev/null || return 1
  local f off
  for f in $(cd "$work/ref_FIRMA1" && ls); do
    while read -r off _; do
      case $f in
        2019K990.*) (( (off - 1) % 1024 >= 862 && (off - 1) % 1024 < 866 )) && continue ;;
      esac
      echo "$f differs at byte $off"
      return 1
    done < <(cmp -l "$work/ref_FIRMA1/$f" "$work/RUR_2019/FIRMA1/$f" 2>&1)
  done
}
same_firm || fail "the firm differs from an uninterrupted conversion"
cmp -s "$work/ref_SPISFIRM.DAT" "$work/RUR_2019/SPISFIRM.DAT" ||
  fail "the new firm list differs from an uninterrupted run's"

echo "PASS"
