#!/usr/bin/env bash
# Key reaction: the time from a key written to the terminal to the first byte of the program's
# answer, on a pseudo-terminal, for the menu program (the blank shows and hides the help box)
# against `dialog --menu` (cursor down and up) and the floor of any program, `cat` on a raw
# terminal echoing the key. The programs take turns round by round, so that a busy machine slows
# them alike; the report gives the median of the rounds' medians and each as a share of
# dialog's. Given two builds, the menu program of each is measured in the same rounds. With
# valgrind at hand, the menu program's instructions are counted too (callgrind: a figure that a
# busy machine does not change) for one key: a run of 21 keys against one of 1 key, the
# difference shared out (bench/measure_cycle.sh counts a whole run of the program).
# Usage: bench/measure_keys.sh BIN-FOLDER [OTHER-BIN-FOLDER] [ROUNDS] [KEYS-A-ROUND]
#        (defaults: 15 rounds of 40 keys). dialog is installed with apt-get when missing.
set -euo pipefail
export LC_ALL=C.UTF-8 LANG=C.UTF-8 TERM=xterm-256color
cd "$(dirname "$0")/.."
bins=("$(cd "${1:?the folder of the built programs}" && pwd)")
shift
if [ $# -ge 1 ] && [ -d "$1" ]; then
  bins+=("$(cd "$1" && pwd)")
  shift
fi
rounds=${1:-15}
keys=${2:-40}
# The measuring tool of the last build given (an older build may have none that reacts).
measure="${bins[${#bins[@]} - 1]}/talvero-ptymeasure"
[ -x "$measure" ] || { echo "build talvero-ptymeasure first" >&2; exit 2; }
if ! command -v dialog >/dev/null; then
  apt-get install -y dialog >/dev/null || { echo "dialog cannot be installed" >&2; exit 1; }
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/talvero-keys.XXXXXX")
trap 'rm -rf "$work"' EXIT
export XDG_STATE_HOME="$work/state"
"${bins[0]}/talvero-demo" --sample "$work" >/dev/null

names=(floor dialog)
for i in "${!bins[@]}"; do names+=("talvero$i"); done
run() {  # run NAME: one round's median reaction in ms
  case $1 in
    floor) "$measure" --react "$keys" a b -- sh -c 'stty raw -echo; exec cat' ;;
    dialog) "$measure" --react "$keys" '\eOB' '\eOA' -- dialog --menu Choose 20 60 10 1 One 2 Two 3 Three 4 Four ;;
    talvero*) "$measure" --react "$keys" ' ' ' ' -- "${bins[${1#talvero}]}/talvero" ;;
  esac | sed -n 's/^react_ms_median: //p'
}
cd "$work"
for ((r = 0; r < rounds; r++)); do
  # Each round in another order, so that no program always follows the same one.
  order=("${names[@]:r % ${#names[@]}}" "${names[@]:0:r % ${#names[@]}}")
  for name in "${order[@]}"; do
    echo "$(run "$name")" >>"$work/$name"
  done
done
median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
dialog_ms=$(median "$work/dialog")
echo "key -> first byte of the answer, median of $rounds rounds of $keys keys"
echo "| program | ms | share of dialog's |"
echo "|---|---|---|"
for name in "${names[@]}"; do
  ms=$(median "$work/$name")
  label=$name
  case $name in
    floor) label="floor: cat on a raw terminal" ;;
    dialog) label="dialog --menu" ;;
    talvero*) label="talvero (${bins[${name#talvero}]})" ;;
  esac
  echo "| $label | $(awk "BEGIN { printf \"%.3f\", $ms }") | $(awk "BEGIN { printf \"%.2f\", $ms / $dialog_ms }") |"
done

if command -v valgrind >/dev/null && command -v callgrind_annotate >/dev/null; then
  # instructions KEYS BIN: the menu program's instructions over a run with KEYS keys.
  instructions() {
    "$measure" --react "$1" ' ' ' ' -- valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" "$2/talvero" \
      >/dev/null 2>&1
    callgrind_annotate "$work/cg.out" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }'
  }
  echo
  echo "instructions of the menu program (callgrind)"
  echo "| program | one key |"
  echo "|---|---|"
  for bin in "${bins[@]}"; do
    one=$(instructions 1 "$bin")
    more=$(instructions 21 "$bin")
    echo "| talvero ($bin) | $(awk "BEGIN { printf \"%.1f k\", ($more - $one) / 20000 }") |"
  done
fi
