#!/usr/bin/env sh
# Makes the user's guide as released (Kovinard.txt) in a folder of its own
# and checks it as Notepad shows it.
# Usage: check_release_guide.sh guide.txt
set -u
here=$(dirname "$0")
work=$(mktemp -d) || exit 1
python3 "$here/../../tools/make_guide.py" "$1" "$work/Kovinard.txt" &&
  python3 "$here/check_guide.py" "$work/Kovinard.txt" --source "$1"
status=$?
rm -rf "$work"
exit $status
