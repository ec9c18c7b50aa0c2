#!/usr/bin/env bash
# `make demo` from a checkout at a path of 120 characters with Polish
# letters: the steps of its recipe (demo office and location file written,
# program copied beside them and started with the new installation), then
# the whole run in a real terminal (tmux, 80 x 25), to the firms entered in
# the new installation's firm list.
#
#   demo_path_test.sh <path of the qz18-19 program> <path of write_demo_office>
set -u
export LC_ALL=C.UTF-8
writer=${2:?usage: $0 <qz18-19 program> <write_demo_office program>}

socket_prefix=qzdemo
source "$(dirname "$0")/tmux_office.sh"

checkout="$work/Dokumenty/Biuro rachunkowe Żółć/księgowość"
while ((${#checkout} < 120)); do checkout+="-x"; done
checkout=${checkout:0:120}
demo="$checkout/build/demo"
mkdir -p "$demo"
"$writer" "$demo" "$demo/qz18-19.PTH" >/dev/null || fail "the demo office was not written"
cp "$binary" "$demo/qz18-19"

tmux -L "$socket" -u new-session -d -s run -x 80 -y 25 \
  "cd '$checkout' && LANG=C.UTF-8 build/demo/qz18-19 '$demo/RUR_2019/'; echo \$? >'$work/exit'; sleep 30"
wait_for "tam gdzie jest plik SPISFIRM.DAT"
keys NPage
wait_for "Dane globalne, konfiguracyjne"
pages_to_the_firm_list
wait_for "Napraw plik SPISFIRM.DAT" 20
keys Enter
wait_for "BAZA FIRM"
keys F5
# The demo's questions: the year of the bakery's settings, then key waits.
for ((step = 0; step < 30; step++)); do
  shown=$(screen)
  [[ "$shown" == *"Nacisnij Enter"* ]] && break
  if [[ "$shown" == *"(B/N/A)"* && "$shown" != *"wybrano"* ]]; then
    keys n
  else
    keys Enter
  fi
  sleep 0.7
done
wait_for "Nacisnij Enter"
keys Enter
expect_exit 0

# Four firms went through, each in the new firm list; the long old
# directory reached the bakery's description cut to PATH2018's 40 characters.
list="$demo/RUR_2019/SPISFIRM.DAT"
[[ -f "$list" && $(stat -c %s "$list") == $((4 * 103)) ]] || fail "the new firm list is not of four firms"
path2018=$(grep -a "^PATH2018=" "$demo/RUR_2019/ZLOTYKLO/FIRMATXT.INI" | tr -d '\r')
path2018=${path2018#PATH2018=}
[[ $(LC_ALL=C; echo ${#path2018}) == 40 ]] || fail "PATH2018 is \"$path2018\""
echo "PASS"
