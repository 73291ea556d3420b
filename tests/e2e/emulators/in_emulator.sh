#!/bin/bash
# Runs inside a terminal emulator for the real-emulator test: zintor in FOLDER; its exit status
# into FOLDER/status; then the emulator's cursor style as it answers DECRQSS into FOLDER/cursor
# (with its device attributes after it, so that the end is known whether or not it answers);
# then a blank screen with the cursor at the top left until a line is typed.
#   in_emulator.sh FOLDER ZINTOR [STYLE]    STYLE: a cursor style to set before zintor starts
set -u
folder=$1 zintor=$2 style=${3:-}
cd "$folder" || exit 1
[ -n "$style" ] && printf '\033[%s q' "$style"
# zintor.pid names zintor's process: the shell that writes it becomes zintor.
bash -c 'echo $$ >zintor.pid && exec "$0"' "$zintor"
echo $? >status.new && mv status.new status

export LC_ALL=C
stty raw -echo
printf '\033P$q q\033\\\033[c'
answer=
while IFS= read -r -s -n1 -t 5 ch; do
  answer+=$ch
  [[ $answer =~ $'\033'\[\?[0-9\;]*c$ ]] && break
done
stty sane
printf '%s' "$answer" >cursor.new && mv cursor.new cursor
printf '\033[H\033[2J'
read -r _
