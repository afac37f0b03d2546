#!/usr/bin/env bash
# Runs a command on the first N cores this process may run on, so that the worker pool, sized
# from the affinity mask, has N threads whatever the machine. Exit code: the command's.
# Usage: with-cores.sh N command [arguments...]
set -euo pipefail
count=$1
shift
allowed=$(awk '/^Cpus_allowed_list:/ {print $2}' /proc/self/status)
# "0-3,8,10-11" -> the first $count of 0 1 2 3 8 10 11, comma-separated
cores=$(tr ',' '\n' <<<"$allowed" |
    awk -F- '{ if (NF == 2) { for (i = $1; i <= $2; ++i) print i } else print $1 }' |
    head -n "$count" | paste -sd, -)
exec taskset -c "$cores" "$@"
