#!/usr/bin/env bash
# What tmux shows is the program's screen model, cell by cell with colours: centred with the
# border colour around it in a larger terminal, a message in a smaller one, the whole screen again
# after a resize; the colours as 256, as exact values, and as the terminal's own 16. Gets the folder of the built programs as $1.
source "$(dirname "$0")/tty_common.bash"

# compare COLUMNS ROWS [EMPTY-ROWS-ALLOWED]: F4 stops the clock and writes the model; the capture
# must show it.
shows_model() {  # shows_model COLUMNS ROWS: the pane shows the model the probe wrote
  t capture-pane -p -e -N -t "$SESSION" >"$WORK/$SESSION.capture"
  "$PROBE" --compare "$WORK/$SESSION.model" "$WORK/$SESSION.capture" "$1" "$2" >"$WORK/$SESSION.diff"
}
compare() {
  rm -f "$WORK/$SESSION.model"
  press F4
  wait_file "$WORK/$SESSION.model"
  waited_for 30 shows_model "$1" "$2" ||
    fail "the terminal does not show the model at $1 x $2: $(cat "$WORK/$SESSION.diff")"
  local empty
  empty=$(sed -n 's/^empty margin rows: //p' "$WORK/$SESSION.diff")
  [ "$empty" -le "${3:-0}" ] || fail "$empty margin rows not painted"
}

# Without erasing in colour (tmux-256color) every margin cell is painted and checked.
start plain 100 30 tmux-256color
compare 100 30
press F3  # the border colour changes
compare 100 30
t resize-window -t "$SESSION" -x 70 -y 20
wait_for "Please make the terminal at least 80 columns wide and 24 rows high"
t resize-window -t "$SESSION" -x 91 -y 27
wait_for "T T Y   P R O B E"
compare 91 27
t resize-window -t "$SESSION" -x 80 -y 25
compare 80 25
press F10
expect_status 0
expect_restored

# Erasing in colour (xterm-256color): tmux prints margin rows cleared by an erase as empty lines,
# so only the rows above and below the screen may go unchecked.
start erasing 120 40 xterm-256color
compare 120 40 15
press F10
expect_status 0

# The PC's colours by their exact values where the terminal says it has direct colour, and the
# terminal's own 16 where the user asks for them.
start direct 80 25 tmux-256color COLORTERM=truecolor
compare 80 25
press F10
expect_status 0
start ownpalette 80 25 tmux-256color COLORTERM=truecolor TALVERO_PALETTE=terminal
compare 80 25
press F10
expect_status 0
echo "tty screen: ok"
