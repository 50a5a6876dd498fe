# A private Wine that looks like our users' Windows: version 10, code page 936, UTC+8, a display.
#
# Runs of ./dev in one checkout share it: the first starts its servers and the last stops them.

wine_home=$build/wine

# start_wine FOLDER: FOLDER is where programs find qxutil.dll.
start_wine() {
  export WINEPREFIX=$wine_home/prefix WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all}
  # With no debugger a crash is an exit code, not a dialog. The rest would prompt or touch $HOME.
  export WINEDLLOVERRIDES='winedbg.exe,winemenubuilder.exe,mscoree,mshtml=d'
  export WINEPATH=Z:${1//\//\\}
  mkdir -p "$wine_home"
  [[ -e $wine_home/locales/complete ]] ||
    with_lock "$wine_home/gate.lock" step "Compiling the locales (once)" locales compile_locales
  export LOCPATH=$wine_home/locales TZ=CST-8
  # This shell started without LOCPATH, and warns that it cannot use the locale itself.
  { export LC_ALL=zh_CN.UTF-8; } 2>/dev/null

  # Every run that uses Wine holds a shared lock on this file.
  exec {wine_users}>"$wine_home/users.lock"
  exit_hooks+=(leave_wine)
  with_lock "$wine_home/gate.lock" join_wine
}

join_wine() {
  if flock --nonblock --exclusive "$wine_users"; then
    step "Starting Wine" wine start_servers
  fi
  flock --shared "$wine_users"
  DISPLAY=:$(<"$wine_home/display")
  export DISPLAY
}

leave_wine() {
  flock --unlock "$wine_users"
  # The gate may still be ours, if starting failed.
  [[ -z ${lock-} ]] || flock --unlock "$lock"
  with_lock "$wine_home/gate.lock" stop_servers_if_unused
}

stop_servers_if_unused() {
  if flock --nonblock --exclusive "$wine_users"; then
    stop_servers
    flock --unlock "$wine_users"
  fi
}

# Wine takes its code page from the host's locale.
compile_locales() {
  local name
  mkdir -p "$wine_home/locales"
  for name in zh_CN en_US; do
    localedef -i "$name" -f UTF-8 "$wine_home/locales/$name.UTF-8"
  done
  touch "$wine_home/locales/complete"
}

start_servers() {
  # The servers must not keep our locks, neither while the script runs nor if it is killed.
  exec {wine_users}>&- {lock}>&-
  [[ -z ${build_lock-} ]] || exec {build_lock}>&-
  stop_servers
  start_display
  [[ -e $WINEPREFIX/complete ]] || create_prefix
  wineserver --persistent
  keep_desktop
}

start_display() {
  local number
  read -r number < <(
    echo "$BASHPID" >"$wine_home/display.pid"
    exec setsid Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp -noreset
  )
  echo "$number" >"$wine_home/display"
  export DISPLAY=:$number
}

create_prefix() {
  rm -rf "$WINEPREFIX"
  wine wineboot --init
  wine winecfg -v win10
  wineserver --wait
  # Wine links Documents and its kin to the real home folder, which no test may reach.
  local link
  while IFS= read -r link; do
    rm "$link"
    mkdir "$link"
  done < <(find "$WINEPREFIX/drive_c/users" -type l)
  x86_64-w64-mingw32-g++-posix -static -O1 "$root/tools/dev/desktop_keeper.cpp" \
    -o "$WINEPREFIX/drive_c/desktop_keeper.exe"
  touch "$WINEPREFIX/complete"
}

keep_desktop() {
  local line
  read -r line < <(exec setsid wine 'C:\desktop_keeper.exe')
}

stop_servers() {
  if [[ -d $WINEPREFIX ]]; then
    wineserver --kill 2>/dev/null || true
    wineserver --wait
  fi
  if [[ -e $wine_home/display.pid ]]; then
    # The file can outlive its process, so the name must match too.
    pkill --pidfile "$wine_home/display.pid" --exact Xvfb || true
    pidwait --pidfile "$wine_home/display.pid" --exact Xvfb || true
    rm "$wine_home/display.pid"
  fi
}
