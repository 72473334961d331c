#!/usr/bin/env bash
# Fotografa a janela depois da unificação da demonstração, numa tela virtual (xvfb-run), e grava
# docs/janela.png, a imagem do README. A amostra é nova (scripts/demo.sh --somente-bancos) e a
# unificação é a mesma da demonstração, feita pelo botão "Unificar": o estabelecimento 1 da
# origem vira o 2 da empresa 1, com "Identificar Duplicados" marcado.
#
#
#   scripts/captura_janela.sh                      grava docs/janela.png
#   scripts/captura_janela.sh ARQUIVO              grava a foto em ARQUIVO
#   scripts/captura_janela.sh --tela 1366x768      fotografa a tela inteira desse tamanho, com a janela
#                                                  ajustada a ela: docs/janela_1366x768.png
set -euo pipefail
cd "$(dirname "$0")/.."
TELA=""
if [ "${1:-}" = --tela ]; then
  TELA="${2:?informe o tamanho da tela, por exemplo 1366x768}"
  shift 2
fi
IMAGEM="$(realpath -m "${1:-docs/janela${TELA:+_$TELA}.png}")"

scripts/demo.sh --somente-bancos >/dev/null
export FIREBIRD_LOCK="$PWD/demo/lock"
mkdir -p "$(dirname "$IMAGEM")"

# Sem --tela, a tela é maior que a janela (1285 × 813) e, sem gerenciador de janelas, a foto é só a
# janela. Os caminhos relativos são os que a janela mostra.
if [ -n "$TELA" ]; then
  xvfb-run -a -s "-screen 0 ${TELA}x24" \
    build/src/app/unificacao-captura --tela demo/origem.fdb demo/destino.fdb "$IMAGEM" 2
else
  xvfb-run -a -s "-screen 0 1400x900x24" \
    build/src/app/unificacao-captura demo/origem.fdb demo/destino.fdb "$IMAGEM" 2
fi
echo "Imagem gravada: $IMAGEM (log da execução em demo/Unificacao.log)"
