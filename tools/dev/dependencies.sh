# Installs the tools, and builds the third-party libraries once for all checkouts.

packages=(
  # Building
  ccache clang-format cmake g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
  libz-mingw-w64-dev ninja-build procps
  # Unpacking the source packages and making SQLite's amalgamation
  bzip2 dpkg-dev gcc libc6-dev make tcl xz-utils
  # Running and testing
  googletest locales python3-dbf unzip wine wine64 xvfb zbar-tools zip
  # Without this, one Wine process in a few thousand finds its fixed addresses taken and dies
  # before main().
  wine64-preloader
  # Generating tables, and checking results in the tests
  python3
)

# Debian's patches are applied to the first group; the second is taken as released.
patched_sources=(7zip libjsoncpp log4cplus lz4 sqlite3)
released_sources=(benchmark qrencode)

missing_packages() {
  dpkg-query --show --showformat '${db:Status-Status} ${Package}\n' "${packages[@]}" 2>/dev/null |
    sed -n 's/^installed //p' | grep -vxFf - <(printf '%s\n' "${packages[@]}") || true
}

install_packages() {
  command -v dpkg-query >/dev/null || fail "this script needs Debian; see the README for other systems"
  [[ -z $(missing_packages) ]] || with_lock "$cache/packages.lock" install_missing_packages
}

install_missing_packages() {
  local missing as_root=(env DEBIAN_FRONTEND=noninteractive)
  mapfile -t missing < <(missing_packages)
  ((${#missing[@]} > 0)) || return 0
  if ((EUID != 0)); then
    # Ask for the password now: steps have no terminal.
    sudo true || fail "installing ${missing[*]} needs root"
    as_root=(sudo "${as_root[@]}")
  fi
  step "Installing ${missing[*]}" packages apt_install "${missing[@]}"
}

apt_install() {
  # An interrupted installation must be finished before apt will start another.
  "${as_root[@]}" dpkg --configure --pending
  # An unrelated source that is down need not stop us; the installation says if ours is.
  "${as_root[@]}" apt-get update || true
  "${as_root[@]}" apt-get install --yes --no-install-recommends -o DPkg::Lock::Timeout=600 "$@"
}

# Sets QX_DEPENDENCIES. The folder is named after all that shapes its contents.
build_dependencies() {
  [[ -z ${QX_DEPENDENCIES-} ]] || return 0
  local recipe
  recipe=$({
    cat "$root/cmake/dependencies/CMakeLists.txt" "$root/cmake/mingw-w64.cmake"
    x86_64-w64-mingw32-g++-posix --version
  } | sha256sum)
  export QX_DEPENDENCIES=$cache/libraries-${recipe:0:12}
  [[ -e $QX_DEPENDENCIES/complete ]] || with_lock "$cache/libraries.lock" fetch_and_build_libraries
}

# A folder counts only once it has its "complete" file, so an interrupted step is simply redone.
fetch_and_build_libraries() {
  [[ -e $cache/sources/complete ]] ||
    step "Fetching the third-party sources (once)" fetch fetch_sources "$cache/sources"
  [[ -e $QX_DEPENDENCIES/complete ]] ||
    step "Building the third-party libraries (once; a minute or two)" libraries build_libraries
}

# Prints a deb-src entry for each of Debian's own archives that this system installs from.
source_entries() {
  apt-get indextargets --no-release-info --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' \
    'Identifier: Packages' | sort -u |
    sed -nE "/ $(. /etc/os-release && echo "$VERSION_CODENAME")(-updates|-security)? main$/s/^/deb-src /p"
}

fetch_sources() {
  local sources=$1 name
  rm -rf "$sources"
  mkdir -p "$sources"/download/{parts,lists/partial,cache}
  cd "$sources/download"

  # Private lists leave the system's apt configuration alone; apt still verifies the signatures.
  source_entries >sources.list
  local apt=(apt-get -o Acquire::Retries=3 -o "Dir::Etc::SourceList=$PWD/sources.list"
    -o "Dir::Etc::SourceParts=$PWD/parts" -o "Dir::State::Lists=$PWD/lists" -o "Dir::Cache=$PWD/cache")
  "${apt[@]}" update
  "${apt[@]}" source --only-source --download-only "${patched_sources[@]}"
  "${apt[@]}" source --only-source --tar-only "${released_sources[@]}"

  for name in "${patched_sources[@]}"; do
    dpkg-source --no-copy --extract "$name"_*.dsc "../$name"
  done
  for name in "${released_sources[@]}"; do
    mkdir "../$name"
    tar --extract --strip-components 1 --directory "../$name" --file "$name"_*.orig.tar.*
  done

  cd "$sources/sqlite3"
  ./configure
  make sqlite3.c
  rm -rf "$sources/download"
  touch "$sources/complete"
}

build_libraries() {
  local work=$cache/work
  rm -rf "$work" "$QX_DEPENDENCIES"
  cmake -S "$root/cmake/dependencies" -B "$work" -G Ninja --toolchain "$root/cmake/mingw-w64.cmake" \
    -DSOURCES="$cache/sources" -DCMAKE_INSTALL_PREFIX="$QX_DEPENDENCIES" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_{C,CXX}_FLAGS_RELEASE='-O2 -DNDEBUG'
  cmake --build "$work" --parallel "$jobs" --target install
  rm -rf "$work"
  touch "$QX_DEPENDENCIES/complete"
}
