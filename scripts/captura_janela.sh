#!/usr/bin/env bash
# Fotografa a janela depois da unificação da demonstração, numa tela virtual (xvfb-run), e grava
# docs/janela.png, a imagem do README. A amostra é nova (scripts/demo.sh --somente-bancos) e a
# unificação é a mesma da demonstração, feita pelo botão "Unificar": o estabelecimento 1 da
# origem vira o 2 da empresa 1, com "Identificar Duplicados" marcado.
#
#   scripts/captura_janela.sh            grava docs/janela.png
#   scripts/captura_janela.sh ARQUIVO    grava a foto em ARQUIVO
set -euo pipefail
cd "$(dirname "$0")/.."
IMAGEM="$(realpath -m "${1:-docs/janela.png}")"

scripts/demo.sh --somente-bancos >/dev/null
export FIREBIRD_LOCK="$PWD/demo/lock"
mkdir -p "$(dirname "$IMAGEM")"

# A tela é maior que a janela (1285 × 813); sem gerenciador de janelas, a foto é só a janela.
# Os caminhos relativos são os que a janela mostra.
xvfb-run -a -s "-screen 0 1400x900x24" \
  build/src/app/unificacao-captura demo/origem.fdb demo/destino.fdb "$IMAGEM" 2
echo "Imagem gravada: $IMAGEM (log da execução em demo/Unificacao.log)"
