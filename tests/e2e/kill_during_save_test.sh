#!/usr/bin/env bash
# A few runs of kill_loop.sh: kill -9 during saves and start-up copies leaves
# every file old or new and no temporary file. The long count is run by hand:
#   bash tests/e2e/kill_loop.sh build . 100
exec bash "$(dirname "$0")/kill_loop.sh" "$1" "$2" 3
