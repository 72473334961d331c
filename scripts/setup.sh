#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (only what is missing) and
# builds the project in build/ (Release with debug info). Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

# fonts-dejavu-core: the desktop's default font, which the window's captions are fitted to and
# its tests measure with. firebird3.0-server: the server binary the tests of server access start
# privately (own configuration, port and password); the package's own service is never used, and
# its install asks nothing (a random SYSDBA password is drawn for it). dpkg-dev, file, lintian: the
# Debian package (scripts/pacote.sh) computes its dependencies with dpkg-shlibdeps, and its test
# runs lintian on it. libgmock-dev: the database tests use GoogleTest's matchers.
PACOTES=(cmake g++ make qt6-base-dev firebird-dev libgtest-dev libgmock-dev
         libfbclient2 firebird3.0-server-core firebird3.0-server firebird3.0-utils xvfb xauth fonts-dejavu-core
         dpkg-dev file lintian)
# From Debian 13 on, the client library is Firebird 4's: its engine opens (and creates) Firebird 4
# files, and the demonstration queries them with Firebird 4's isql-fb, which Debian's isql-fb
# runs when both versions are installed.
VERSAO_DEBIAN="$(. /etc/os-release && echo "${VERSION_ID:-0}")"
if ((${VERSAO_DEBIAN%%.*} >= 13)); then
  PACOTES+=(firebird4.0-server-core firebird4.0-utils)
fi

faltando=()
for p in "${PACOTES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltando+=("$p")
done
if ((${#faltando[@]})); then
  echo "Instalando pacotes: ${faltando[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  if ! $SUDO apt-get install -y --no-install-recommends "${faltando[@]}"; then
    $SUDO apt-get update
    $SUDO apt-get install -y --no-install-recommends "${faltando[@]}"
  fi
fi

if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build build --parallel "$(nproc)"
