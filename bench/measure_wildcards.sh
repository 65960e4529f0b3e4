#!/usr/bin/env bash
# The shell's wildcard commands in a large folder: COPY *.TXT into an empty folder, REN *.TXT
# *.OLD and DEL *.OLD of COUNT files each (by default 16,000, then 100,000), each in a shell of
# its own, with the time each takes and what it must stay under (COPY and REN: 2 s for 16,000
# files and 15 s for 100,000, which only a command that reads the folder once keeps to). Each
# command is checked to have done its work. The files are made on the disk of TMPDIR.
# Usage: bench/measure_wildcards.sh BIN-FOLDER [COUNT...]
set -euo pipefail
export LC_ALL=C.UTF-8 LANG=C.UTF-8
bin=$(cd "${1:?the folder of the built programs}" && pwd)
shift
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(16000 100000)
work=$(mktemp -d "${TMPDIR:-/tmp}/talvero-wildcards.XXXXXX")
trap 'rm -rf "$work"' EXIT
export XDG_STATE_HOME="$work/state"

# The seconds the shell takes for the line in the folder.
timed() {  # timed FOLDER LINE
  local start=$EPOCHREALTIME
  (cd "$1" && "$bin/talvero-shell" -c "$2" >"$work/out" 2>&1) || { cat "$work/out" >&2; exit 1; }
  awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f", b - a }'
}

under() { awk -v s="$1" -v l="$2" 'BEGIN { exit !(s < l) }'; }

# One line of the report; "over" when the time is above the limit (none: no limit).
report() {  # report WHAT COUNT SECONDS [LIMIT]
  local verdict=""
  if [ -n "${4:-}" ]; then
    verdict=$(under "$3" "$4" && echo "(under $4 s)" || echo "OVER $4 s")
  fi
  printf '%-4s %7d files %8.2f s  %s\n' "$1" "$2" "$3" "$verdict"
}

status=0
for count in "${counts[@]}"; do
  folder="$work/drive-$count"
  mkdir -p "$folder/OUT"
  python3 - "$folder" "$count" <<'EOF'
import os, sys
folder, count = sys.argv[1], int(sys.argv[2])
for i in range(count):
    with open(os.path.join(folder, "F%07d.TXT" % i), "w") as f:
        f.write("file %d of the folder\r\n" % i)
EOF
  limit=$( [ "$count" -le 16000 ] && echo 2 || echo 15)
  sync
  seconds=$(timed "$folder" 'COPY *.TXT OUT')
  [ "$(find "$folder/OUT" -name '*.TXT' | wc -l)" -eq "$count" ] || { echo "COPY copied too few" >&2; exit 1; }
  report COPY "$count" "$seconds" "$limit"
  under "$seconds" "$limit" || status=1
  seconds=$(timed "$folder" 'REN *.TXT *.OLD')
  [ "$(find "$folder" -maxdepth 1 -name '*.OLD' | wc -l)" -eq "$count" ] || { echo "REN renamed too few" >&2; exit 1; }
  report REN "$count" "$seconds" "$limit"
  under "$seconds" "$limit" || status=1
  seconds=$(timed "$folder" 'DEL *.OLD')
  [ "$(find "$folder" -maxdepth 1 -name '*.OLD' | wc -l)" -eq 0 ] || { echo "DEL left files" >&2; exit 1; }
  report DEL "$count" "$seconds"
  rm -rf "$folder"
done
exit $status
