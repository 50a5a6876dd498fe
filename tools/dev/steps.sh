# How ./dev runs things: with a message and a log, under a lock, and so that Ctrl-C stops them.

say() { printf 'dev: %s\n' "$*" >&2; }

fail() {
  say "$@"
  exit 1
}

# The job that ./dev is waiting for, if any, and what to undo when the script ends.
running_job=
exit_hooks=()

clean_up() {
  local hook
  if [[ -n $running_job ]]; then
    kill_tree "$running_job"
    wait "$running_job" 2>/dev/null || true
  fi
  for hook in "${exit_hooks[@]}"; do "$hook"; done
}
trap clean_up EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

kill_tree() {
  local child children
  children=$(pgrep -P "$1" || true)
  kill "$1" 2>/dev/null || true
  for child in $children; do kill_tree "$child"; done
}

# foreground COMMAND...: runs it and returns its status. The shell acts on a signal only between
# commands or during `wait`, hence the background job.
foreground() {
  local status=0
  "$@" <&0 &
  running_job=$!
  wait "$running_job" || status=$?
  running_job=
  return "$status"
}

# step MESSAGE LOG COMMAND...: runs it into build/logs/LOG.log, and ends the script if it fails.
step() {
  local message=$1 log=$build/logs/$2.log status=0
  shift 2
  say "$message"
  # Not `foreground ... ||`, which would switch off `set -e` inside a function.
  "$@" >"$log" 2>&1 </dev/null &
  running_job=$!
  wait "$running_job" || status=$?
  running_job=
  if ((status != 0)); then
    { grep -vE '^\[[0-9]+/[0-9]+\] ' "$log" || true; } | tail -n 60 | cut -c 1-400 >&2
    fail "FAILED: $message (the whole log is $log)"
  fi
}

# with_lock FILE COMMAND...: runs it while no other ./dev holds FILE.
with_lock() {
  local lock
  exec {lock}>"$1"
  if ! flock --nonblock "$lock"; then
    say "Waiting for another ./dev, which holds $1"
    foreground flock "$lock"
  fi
  "${@:2}"
  flock --unlock "$lock"
  exec {lock}>&-
}
