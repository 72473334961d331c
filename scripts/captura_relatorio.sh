#!/usr/bin/env bash
# Fotografa o relatório da unificação da demonstração com o Chromium sem tela (headless) e grava
# docs/relatorio.png, a imagem do README. A amostra é nova (scripts/demo.sh --somente-bancos) e a
# unificação é a mesma da demonstração, pela linha de comando, com --relatorio: o estabelecimento 1
# da origem vira o 2 da empresa 1, com "Identificar Duplicados" marcado.
#
#   scripts/captura_relatorio.sh            grava docs/relatorio.png
#   scripts/captura_relatorio.sh ARQUIVO    grava a foto em ARQUIVO
set -euo pipefail
cd "$(dirname "$0")/.."
IMAGEM="$(realpath -m "${1:-docs/relatorio.png}")"

# Only this picture needs a browser: it is installed here, when missing, rather than by setup.sh.
if ! command -v chromium >/dev/null; then
  echo "Instalando o pacote chromium"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  if ! $SUDO apt-get install -y --no-install-recommends chromium; then
    $SUDO apt-get update
    $SUDO apt-get install -y --no-install-recommends chromium
  fi
fi

scripts/demo.sh --somente-bancos >/dev/null
export FIREBIRD_LOCK="$PWD/demo/lock"
RELATORIO="$PWD/demo/Unificacao.html"

set +e
build/src/cli/unificacao-cli --origem demo/origem.fdb --destino demo/destino.fdb --estab-destino 2 \
  --duplicados --duplicados-arquivo demo/Duplicados.txt --relatorio "$RELATORIO" >/dev/null 2>&1
situacao=$?
set -e
# 3: the run went to its end, and the sample's two products made to fail are in the report
if ((situacao != 0 && situacao != 3)); then
  echo "A unificação terminou com o código $situacao; o relatório não foi fotografado." >&2
  exit "$situacao"
fi

mkdir -p "$(dirname "$IMAGEM")"
PERFIL="$(mktemp -d)"
trap 'rm -rf "$PERFIL"' EXIT
# The browser's sandbox refuses to start as root; the page is the program's own, with no script.
SEM_CAIXA=()
[ "$(id -u)" -ne 0 ] || SEM_CAIXA=(--no-sandbox)
# The window is as tall as the demonstration's page, so the picture is the whole page.
chromium --headless "${SEM_CAIXA[@]}" --disable-gpu --hide-scrollbars --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync --disable-extensions \
  --user-data-dir="$PERFIL" --force-device-scale-factor=1 --window-size=1080,2220 \
  --screenshot="$IMAGEM" "file://$RELATORIO" 2>/dev/null
echo "Imagem gravada: $IMAGEM (relatório em demo/Unificacao.html)"
