#!/usr/bin/env bash
# Two runs of each kind of kill_loop.sh, on a big file of 8 MB: kill -9 during
# saves and start-up copies leaves every file old or new and no temporary
# file. The long count (100 runs of each kind, 40 MB) is run by hand:
#   bash tests/e2e/kill_loop.sh build . 100
exec bash "$(dirname "$0")/kill_loop.sh" "$1" "$2" 2 8
