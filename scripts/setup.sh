#!/usr/bin/env bash
# Sets this machine up for Quorvane. The one list of what the program and its
# tests need from the system is here; start.sh, run-tests.sh and .ci/run use it.
#
#   scripts/setup.sh program   CMake, a C++ compiler, make and zlib: builds and starts the program
#   scripts/setup.sh quick     that and GoogleTest: the native unit and end-to-end tests
#   scripts/setup.sh tests     everything the whole test suite uses: the above, then
#                              Chromium, node and npm, the locked playwright-core,
#                              axe-core and Nu HTML checker (npm ci in tests/browser),
#                              Java for that checker, linkchecker, Firefox and poppler's
#                              PDF tools for the browser tests; Wine, the
#                              mingw-w64 cross compiler and the locales de_DE.UTF-8 and
#                              ru_RU.UTF-8 for the Windows tests, and zlib for
#                              mingw-w64; clang with its runtimes for the fuzz
#                              targets; LibreOffice (headless) and openpyxl for
#                              the workbooks' tests, lintian for the package's
#
# What is missing is installed with apt-get (as root, or through sudo), after
# a line that names it. Exits 1 when what the program or GoogleTest needs
# cannot be installed, or when the machine has no apt-get and something is
# missing (the line names it). A test group that cannot be set up is reported
# and left to the test run, which names it as skipped.
set -u
cd "$(dirname "$0")/.."

# Each group: its Debian packages, each with what shows that it is there (a
# command, or a file pattern).
program=(cmake=cmake g++=c++ make=make zlib1g-dev=/usr/include/zlib.h)
quick=(libgtest-dev=/usr/include/gtest/gtest.h)
browser=(chromium=/usr/bin/chromium nodejs=node npm=npm
         ca-certificates=/etc/ssl/certs/ca-certificates.crt
         default-jre-headless=java linkchecker=linkchecker firefox-esr=firefox-esr
         poppler-utils=pdftoppm python3=python3
         python3-html5lib=/usr/lib/python3/dist-packages/html5lib/__init__.py)
windows=(wine=wine wine64=/usr/lib/wine/wine64 g++-mingw-w64-x86-64=x86_64-w64-mingw32-g++
         libz-mingw-w64-dev=/usr/x86_64-w64-mingw32/include/zlib.h locales=locale-gen)
fuzz=(clang=clang++
      libclang-rt-14-dev=/usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a)
workbooks=(libreoffice-calc-nogui=soffice
           python3-openpyxl=/usr/lib/python3/dist-packages/openpyxl/__init__.py
           lintian=lintian)
# The Windows tests run under these locales besides C.UTF-8, which is built in.
locales=(de_DE.UTF-8 ru_RU.UTF-8)

case ${1:-} in
  program) groups=(program) ;;
  quick) groups=(program quick) ;;
  tests) groups=(program quick browser windows fuzz workbooks) ;;
  *)
    echo "usage: $0 program|quick|tests" >&2
    exit 2
    ;;
esac

# Prints the packages of group $1 whose sign is missing.
missingOf() {
  local -n entries=$1
  local entry package sign
  for entry in "${entries[@]}"; do
    package=${entry%%=*}
    sign=${entry#*=}
    if [[ $sign == /* ]]; then
      compgen -G "$sign" >/dev/null || echo "$package"
    else
      command -v "$sign" >/dev/null || echo "$package"
    fi
  done
}

# Runs a command as root: directly, or through sudo.
asRoot() {
  if ((EUID == 0)); then
    "$@"
  elif command -v sudo >/dev/null; then
    sudo "$@"
  else
    echo "Not root and no sudo: run as root: $*" >&2
    return 1
  fi
}

# The locales of ${locales[@]} that `locale -a` does not list.
missingLocales() {
  local name have
  have=$(locale -a 2>/dev/null | tr 'A-Z' 'a-z' | sed 's/utf-8$/utf8/')
  for name in "${locales[@]}"; do
    local short
    short=$(echo "$name" | tr 'A-Z' 'a-z' | sed 's/utf-8$/utf8/')
    grep -qx "$short" <<<"$have" || echo "$name"
  done
}

# Adds the locales to /etc/locale.gen and builds them (Debian's way, which a
# later locale-gen keeps).
generateLocales() {
  local name
  echo "Generating the locales the Windows tests use: $*"
  for name in "$@"; do
    if grep -q "^# *$name UTF-8" /etc/locale.gen 2>/dev/null; then
      asRoot sed -i "s/^# *$name UTF-8/$name UTF-8/" /etc/locale.gen || return 1
    elif ! grep -q "^$name UTF-8" /etc/locale.gen 2>/dev/null; then
      echo "$name UTF-8" | asRoot tee -a /etc/locale.gen >/dev/null || return 1
    fi
  done
  asRoot locale-gen
}

# The browser tests' locked packages (playwright-core, axe-core, the Nu HTML
# checker), when they are not there or older than the lock file.
installPlaywright() {
  local modules=tests/browser/node_modules
  [[ -f $modules/playwright-core/package.json && -f $modules/axe-core/package.json &&
     -f $modules/vnu-jar/package.json && $modules/.package-lock.json -nt tests/browser/package-lock.json ]] && return 0
  command -v npm >/dev/null || return 1
  echo "Installing the browser tests' locked packages: npm ci in tests/browser"
  (cd tests/browser && npm ci --no-audit --no-fund </dev/null)
}

declare -A wanted=()
all=()
for group in "${groups[@]}"; do
  mapfile -t list < <(missingOf "$group")
  # Where node and npm are both there (a newer node than Debian's, say),
  # they are kept.
  if [[ $group == browser ]] && command -v node >/dev/null && command -v npm >/dev/null; then
    mapfile -t list < <(printf '%s\n' "${list[@]}" | grep -vx -e nodejs -e npm -e '')
  fi
  wanted[$group]="${list[*]}"
  all+=("${list[@]}")
done

if ((${#all[@]} > 0)) && ! command -v apt-get >/dev/null; then
  echo "This machine has no apt-get. Install these (Debian's names) and run again:" >&2
  printf '  %s\n' "${all[@]}" >&2
  exit 1
fi

updated=no
for group in "${groups[@]}"; do
  [[ -n ${wanted[$group]} ]] || continue
  read -ra packages <<<"${wanted[$group]}"
  echo "Installing for the $group group: ${packages[*]}"
  if [[ $updated == no ]]; then
    asRoot apt-get update -qq </dev/null && updated=yes
  fi
  if ! asRoot env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq -o Dpkg::Use-Pty=0 --no-install-recommends "${packages[@]}" </dev/null; then
    echo "Could not install ${packages[*]}." >&2
    case $group in
      program | quick) exit 1 ;;
      *) echo "The $group tests will be skipped." >&2 ;;
    esac
  fi
done

if [[ " ${groups[*]} " == *" windows "* ]]; then
  mapfile -t absent < <(missingLocales)
  if ((${#absent[@]} > 0)) && command -v locale-gen >/dev/null; then
    generateLocales "${absent[@]}" || echo "Could not generate ${absent[*]}." >&2
  fi
fi
if [[ " ${groups[*]} " == *" browser "* ]]; then
  installPlaywright || echo "npm ci failed in tests/browser: the browser tests will be skipped." >&2
fi
