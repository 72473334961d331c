#!/usr/bin/env bash
# Sets up and builds (scripts/setup.sh), then runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
mkdir -p build/fblock
export FIREBIRD_LOCK="$PWD/build/fblock"
export QT_QPA_PLATFORM=offscreen
cd build
ctest --output-on-failure --parallel "$(nproc)" "$@"
# Once more with every record's rows sent in blocks, also into files: by default they travel so only
# to a server, and the suite's merges are mostly into files.
UNIFICACAO_TESTE_EM_BLOCO=1 ctest --output-on-failure --parallel "$(nproc)" "$@"
