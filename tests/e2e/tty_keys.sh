#!/usr/bin/env bash
# Keys typed in tmux reach the program as PC keystrokes, for two kinds of terminal that tmux can
# claim to be. Gets the folder of the built programs as $1.
source "$(dirname "$0")/tty_common.bash"

# Each tmux key name, and the key as the probe reads it.
keys=(
  Up 0\;72 Down 0\;80 Left 0\;75 Right 0\;77 Home 0\;71 End 0\;79 PPage 0\;73 NPage 0\;81
  IC 0\;82 DC 0\;83 F1 0\;59 F5 0\;63 F9 0\;67 S-F1 0\;84 S-F10 0\;93 C-F1 0\;94 C-F10 0\;103
  M-F1 0\;104 M-F10 0\;113 M-a 0\;30 M-z 0\;44 C-Left 0\;115 C-Right 0\;116 BSpace 8 Enter 13
  Tab 9 BTab 0\;15 a 97 Escape 27
)

for term in xterm-256color screen-256color; do
  start "keys-${term%%-*}" 80 25 "$term"
  expected=""
  for ((i = 0; i < ${#keys[@]}; i += 2)); do
    press "${keys[i]}"
    expected+="${keys[i + 1]}"$'\n'
    sleep 0.05
  done
  # Escape, the last key, is read alone once the probe has logged it; é after it is no Alt key.
  wait_lines "$WORK/$SESSION.keys" "$(printf '%s' "$expected" | wc -l)"
  type_text "é"
  expected+=$'130\n'
  wait_lines "$WORK/$SESSION.keys" "$(printf '%s' "$expected" | wc -l)"
  press C-c  # Ctrl+Break: 3, then 0 and 0
  expected+=$'3\n0;0\n'
  count=$(printf '%s' "$expected" | wc -l)
  wait_lines "$WORK/$SESSION.keys" "$count"
  got=$(cat "$WORK/$SESSION.keys")
  [ "$got"$'\n' = "$expected" ] ||
    fail "keys read as: $(echo "$got" | tr '\n' ' ') expected: $(echo "$expected" | tr '\n' ' ')"
  # A paste of many characters arrives whole and in order.
  : >"$WORK/$SESSION.keys"
  paste=$(printf 'abcdefghijklmnopqrstuvwxyz%.0s' {1..77})
  paste=${paste:0:2000}
  t set-buffer -b big -- "$paste"
  t paste-buffer -b big -t "$SESSION"
  wait_lines "$WORK/$SESSION.keys" 2000
  expected_paste=$(for ((i = 0; i < 2000; i++)); do echo $((97 + i % 26)); done)
  [ "$(cat "$WORK/$SESSION.keys")" = "$expected_paste" ] || fail "the paste did not arrive whole and in order"
  press F10
  expect_status 0
  expect_restored
done
echo "tty keys: ok"
