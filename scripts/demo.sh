#!/usr/bin/env bash
# Demonstração: prepara a máquina e compila (scripts/setup.sh), cria bancos de amostra novos em
# demo/ a partir de schema/ e de scripts/amostra/*.sql, unifica-os com unificacao-cli e mostra
# o resultado. Cada chamada começa de bancos novos.
# A amostra de cada banco é origem.sql (destino.sql) seguida de origem_*.sql (destino_*.sql),
# em ordem de nome.
#
#   scripts/demo.sh                   amostra nova + unificação pela linha de comando
#   scripts/demo.sh --somente-bancos  só a amostra nova, para fazer a unificação na janela
#   scripts/demo.sh --janela          amostra nova + a janela aberta com os caminhos da amostra
set -euo pipefail
cd "$(dirname "$0")/.."
RAIZ="$PWD"

SOMENTE_BANCOS=0
ABRE_JANELA=0
case "${1:-}" in
  "") ;;
  --somente-bancos) SOMENTE_BANCOS=1 ;;
  --janela) SOMENTE_BANCOS=1; ABRE_JANELA=1 ;;
  -h|--help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) echo "demo.sh: opção desconhecida: $1 (use --somente-bancos, --janela ou --help)" >&2; exit 2 ;;
esac

titulo() { printf '\n== %s ==\n' "$1"; }

titulo "Preparando e compilando (scripts/setup.sh)"
scripts/setup.sh

DEMO="$RAIZ/demo"
ORIGEM="$DEMO/origem.fdb"
DESTINO="$DEMO/destino.fdb"
# The embedded engine keeps its lock files here instead of /tmp/firebird: no root needed, and
# nothing shared with other programs.
export FIREBIRD_LOCK="$DEMO/lock"
mkdir -p "$FIREBIRD_LOCK"

AMOSTRA="$RAIZ/build/src/cli/unificacao-amostra"
CLI="$RAIZ/build/src/cli/unificacao-cli"
JANELA="$RAIZ/build/src/app/unificacao"

# A query on a sample database, when the Firebird command-line tools are at hand.
consulta() {
  command -v isql-fb >/dev/null || return 0
  local banco="$1" sql="$2"
  printf '%s\n' "$sql" | isql-fb -q -ch UTF8 -u "${ISC_USER:-SYSDBA}" "$banco" | sed '/^[[:space:]]*$/d'
}

titulo "Bancos de amostra novos em demo/"
rm -f "$ORIGEM" "$DESTINO"
"$AMOSTRA" --esquema "$RAIZ/schema" "$ORIGEM" scripts/amostra/origem.sql
"$AMOSTRA" --esquema "$RAIZ/schema" "$DESTINO" scripts/amostra/destino.sql
(
  cd scripts/amostra && shopt -s nullglob && LC_ALL=C
  echo "sementes da origem:  " origem.sql origem_*.sql
  echo "sementes do destino: " destino.sql destino_*.sql
)
echo "origem:  $ORIGEM   (estabelecimento 1, \"LOJA CENTRO\")"
echo "destino: $DESTINO  (empresa 1, estabelecimento 1 \"MATRIZ\")"

CONSULTA_DESTINO="SELECT EMP_CODIGO, EMP_NOME, EMP_CODIGO_EMPRESAMASTER FROM SCA_EMPRESA ORDER BY 1;
SELECT FUN_CODIGO, FUN_NOME, FUN_APELIDO, FUN_CODIGO_EMPRESA FROM SCA_FUNCIONARIO ORDER BY 1;
SELECT CLI_CODIGO, CLI_NOME, CLI_CNPJ_CIC, CLI_CODIGO_VENDEDOR FROM SCA_CLIENTE ORDER BY 1;
SELECT FOR_CODIGO, FOR_NOME, FOR_CNPJ_CIC, FOR_CODIGO_TIPO FROM SCA_FORNECEDOR ORDER BY 1;
SELECT ITE_PK_ITEM, ITE_CODIGO_ALTERNATIVO, ITE_DESCRICAO, ITE_REFERENCIA, GPR_DESCRICAO AS GRUPO,
       MAR_DESCRICAO AS MARCA, CLF_CLASSIFICACAO AS CLASSIFICACAO
  FROM SCA_ITEM JOIN SCA_GRUPOPRODUTOS ON ITE_CODIGO_GRUPO = GPR_PK_GRUPOPRODUTO
  JOIN SCA_MARCA ON ITE_CODIGO_MARCA = MAR_PK_MARCA
  JOIN SCA_CLFISCAL ON ITE_CODIGO_CLASSIFICACAO_FISCAL = CLF_PK_CLFISCAL ORDER BY 2;
SELECT GPR_PK_GRUPOPRODUTO, GPR_CODIGO, GPR_DESCRICAO FROM SCA_GRUPOPRODUTOS ORDER BY 2;"

titulo "Destino antes da unificação"
consulta "$DESTINO" "$CONSULTA_DESTINO"

if ((SOMENTE_BANCOS == 0)); then
  titulo "Unificando: o estabelecimento 1 da origem vira o estabelecimento 2 da empresa 1"
  echo "\$ build/src/cli/unificacao-cli --origem demo/origem.fdb --destino demo/destino.fdb --estab-destino 2 \\"
  echo "      --duplicados --duplicados-arquivo demo/Duplicados.txt --relatorio demo/Unificacao.html"
  set +e
  "$CLI" --origem "$ORIGEM" --destino "$DESTINO" --estab-destino 2 \
    --duplicados --duplicados-arquivo "$DEMO/Duplicados.txt" --relatorio "$DEMO/Unificacao.html" |
    tee "$DEMO/registro.txt"
  situacao=${PIPESTATUS[0]}
  set -e
  # 3: the run went to its end, and the sample's two products made to fail were left out
  if ((situacao != 0 && situacao != 3)); then
    echo "A unificação terminou com o código $situacao (1: erro na execução, 2: uso incorreto)." >&2
    exit "$situacao"
  fi

  titulo "Registro dos produtos (produtos casados, ignorados e que falharam)"
  # a failure takes two lines: the product, then the error's message
  awk '/^Falha ao incluir produto /{print; getline; print; n++; next} /^Item /{print; n++} END{if (!n) print "(nenhum)"}' \
    "$DEMO/registro.txt"
  titulo "Relatório da unificação"
  echo "demo/Unificacao.html: abra no navegador (opções, linhas por tabela, registros já existentes e com falha)"
  titulo "Clientes ignorados (demo/Duplicados.txt)"
  iconv -f WINDOWS-1252 -t UTF-8 "$DEMO/Duplicados.txt" 2>/dev/null | tr -d '\r' || cat "$DEMO/Duplicados.txt"
  titulo "Destino depois da unificação"
  consulta "$DESTINO" "$CONSULTA_DESTINO"
  titulo "Grupos e subgrupos da origem, agora marcados com \"*\""
  consulta "$ORIGEM" "SELECT GPR_DESCRICAO FROM SCA_GRUPOPRODUTOS ORDER BY GPR_CODIGO;
SELECT SGR_DESCRICAO FROM SCA_SUBGRUPO ORDER BY SGR_CODIGO;"
fi

if ((ABRE_JANELA)); then
  titulo "A janela, com os caminhos da amostra"
  echo "Troque o \"Código do Estabelecimento no Destino:\" para 2 e clique em \"Unificar\"."
  if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "Não há tela: rode numa sessão gráfica, ou numa tela virtual com xvfb-run -a scripts/demo.sh --janela." >&2
    exit 1
  fi
  exec "$JANELA" --origem "$ORIGEM" --destino "$DESTINO"
fi

titulo "A mesma unificação na janela"
if [ ! -x "$JANELA" ]; then
  echo "(a janela ainda não foi compilada: $JANELA)"
fi
cat <<EOF
1. Bancos de amostra novos e a janela aberta com os caminhos deles:   scripts/demo.sh --janela
   ou, com a amostra já criada (scripts/demo.sh --somente-bancos), na mesma pasta de travas do Firebird:
     FIREBIRD_LOCK="$FIREBIRD_LOCK" build/src/app/unificacao --origem "$ORIGEM" --destino "$DESTINO"
   Sem tela física, numa tela virtual (por exemplo, para capturas): xvfb-run -a antes do comando.
2. Troque o "Código do Estabelecimento no Destino:" para 2 e clique em "Unificar".
Feche a janela antes de rodar a demonstração de novo: o Firebird embutido só deixa um
programa por vez abrir cada arquivo.
EOF
