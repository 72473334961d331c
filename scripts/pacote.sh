#!/usr/bin/env bash
# Gera o pacote Debian unificacao_<versão>_amd64.deb com os programas compilados em build/
# (scripts/setup.sh prepara a máquina e compila) e mostra o caminho do pacote.
#
#   scripts/pacote.sh                       compila e grava o pacote em dist/
#   scripts/pacote.sh --sem-compilar PASTA [COMPILAÇÃO]
#                                           usa os programas já compilados em COMPILAÇÃO (padrão
#                                           build/) e grava o pacote em PASTA (o teste do pacote)
# Instalação: sudo apt install ./dist/unificacao_<versão>_amd64.deb
set -euo pipefail
RAIZ="$(realpath "$(dirname "$0")/..")"

COMPILAR=1
if [ "${1:-}" = "--sem-compilar" ]; then
  COMPILAR=0
  shift
fi
case "${1:-}" in
  -h|--help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  -*) echo "pacote.sh: opção desconhecida: $1 (use --sem-compilar ou --help)" >&2; exit 2 ;;
esac
# the folders given are taken from where the script was called
PASTA="$(realpath -m "${1:-$RAIZ/dist}")"
COMPILACAO="$(realpath -m "${2:-$RAIZ/build}")"
cd "$RAIZ"

if ((COMPILAR)); then
  scripts/setup.sh
elif [ ! -f "$COMPILACAO/CPackConfig.cmake" ]; then
  echo "pacote.sh: $COMPILACAO não está configurado; rode scripts/setup.sh ou tire --sem-compilar" >&2
  exit 1
fi

mkdir -p "$PASTA"
# CPack installs the build into a staging folder of its own inside PASTA, then packs it.
trap 'rm -rf "$PASTA/_CPack_Packages"' EXIT
cpack --config "$COMPILACAO/CPackConfig.cmake" -B "$PASTA" >"$PASTA/cpack.log" 2>&1 || {
  cat "$PASTA/cpack.log" >&2
  echo "pacote.sh: o CPack não gerou o pacote (registro acima)" >&2
  exit 1
}
rm -f "$PASTA/cpack.log"
VERSAO="$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$COMPILACAO/CPackConfig.cmake")"
PACOTE="$PASTA/unificacao_${VERSAO}_amd64.deb"
if [ ! -f "$PACOTE" ]; then
  echo "pacote.sh: o pacote esperado não foi gerado: $PACOTE" >&2
  exit 1
fi
echo "$PACOTE"
