#!/usr/bin/env bash
# Builds the Debian package from the binaries of this build (scripts/pacote.sh --sem-compilar), then
# checks it as an installation would see it: the files in place, the fields computed from the
# binaries, the installed programs running from an extracted copy (libraries from the system,
# schema and seeds found from the programs' own folder), and no error from lintian.
#
#   pacote_test.sh RAIZ_DO_PROJETO PASTA_DA_COMPILACAO VERSÃO
set -euo pipefail
RAIZ="$1"
COMPILACAO="$2"
VERSAO="$3"

TEMP="$(mktemp -d)"
trap 'rm -rf "$TEMP"' EXIT
falhas=0
falha() { echo "FALHA: $*" >&2; falhas=$((falhas + 1)); }

PACOTE="$("$RAIZ/scripts/pacote.sh" --sem-compilar "$TEMP/dist" "$COMPILACAO" | tail -n 1)"
[ "$PACOTE" = "$TEMP/dist/unificacao_${VERSAO}_amd64.deb" ] || falha "pacote com nome inesperado: $PACOTE"
[ -f "$PACOTE" ] || { echo "FALHA: pacote não gerado: $PACOTE" >&2; exit 1; }

# ---- control fields
campo() { dpkg-deb -f "$PACOTE" "$1"; }
[ "$(campo Package)" = unificacao ] || falha "Package: $(campo Package)"
[ "$(campo Version)" = "$VERSAO" ] || falha "Version: $(campo Version)"
[ "$(campo Architecture)" = amd64 ] || falha "Architecture: $(campo Architecture)"
depende="$(campo Depends)"
echo "Depends: $depende"
# computed from what the binaries link: the Firebird client and Qt, with the C++ runtime
nomes="$(tr ',|' '\n\n' <<<"$depende" | sed 's/^ *//; s/ .*//')"
# (Debian 13's Qt libraries carry the 64-bit time suffix: libqt6core6t64)
for biblioteca in libfbclient2 libqt6core6 libqt6widgets6 libqt6gui6 libstdc++6 libc6; do
  grep -Fqx -e "$biblioteca" -e "${biblioteca}t64" <<<"$nomes" || falha "Depends sem $biblioteca: $depende"
done
# the embedded engines: Firebird 3's for a Firebird 3 client, which no other release may take;
# with Firebird 4's client (Debian 13) its own engine and Firebird 3's, each for its own files
recomenda="$(campo Recommends)"
echo "Recommends: $recomenda"
grep -q firebird3.0-server-core <<<"$recomenda" || falha "Recommends sem o motor embutido do Firebird 3"
case "$(dpkg-query -W -f='${Version}' libfbclient2)" in
  3.*) grep -Fq 'libfbclient2 (<< 4~)' <<<"$depende" || falha "Depends aceita o cliente do Firebird 4: $depende" ;;
  *) grep -q firebird4.0-server-core <<<"$recomenda" || falha "Recommends sem o motor embutido do Firebird 4" ;;
esac
[ -n "$(campo Maintainer)" ] && [ -n "$(campo Description)" ] || falha "Maintainer ou Description vazios"

# ---- contents
RAIZ_PACOTE="$TEMP/raiz"
dpkg-deb -x "$PACOTE" "$RAIZ_PACOTE"
esperados=(
  usr/bin/unificacao usr/bin/unificacao-cli usr/bin/unificacao-amostra
  usr/share/applications/unificacao.desktop
  usr/share/icons/hicolor/scalable/apps/unificacao.svg
  usr/share/man/man1/unificacao-cli.1.gz usr/share/man/man1/unificacao.1.gz
  usr/share/man/man1/unificacao-amostra.1.gz
  usr/share/doc/unificacao/copyright usr/share/doc/unificacao/changelog.gz
)
for esquema in "$RAIZ"/schema/*.sql; do esperados+=("usr/share/unificacao/schema/$(basename "$esquema")"); done
for semente in "$RAIZ"/scripts/amostra/*.sql; do esperados+=("usr/share/unificacao/amostra/$(basename "$semente")"); done
for arquivo in "${esperados[@]}"; do
  [ -f "$RAIZ_PACOTE/$arquivo" ] || falha "ausente do pacote: /$arquivo"
done
for programa in unificacao unificacao-cli unificacao-amostra; do
  [ -x "$RAIZ_PACOTE/usr/bin/$programa" ] || falha "/usr/bin/$programa não é executável"
done
# nothing of the build or the tests comes along
inesperados="$(cd "$RAIZ_PACOTE" && find . -type f | grep -Ev '^\./usr/(bin|share/(unificacao|applications|icons|man|doc))/' || true)"
[ -z "$inesperados" ] || falha "arquivos inesperados no pacote: $inesperados"

desktop="$RAIZ_PACOTE/usr/share/applications/unificacao.desktop"
grep -qx 'Exec=unificacao' "$desktop" || falha "a entrada .desktop não abre /usr/bin/unificacao"
grep -qx 'Icon=unificacao' "$desktop" || falha "a entrada .desktop não usa o ícone do pacote"
zcat "$RAIZ_PACOTE/usr/share/man/man1/unificacao-cli.1.gz" | grep -q '^\.TH UNIFICACAO-CLI 1 ' ||
  falha "manual do unificacao-cli sem o cabeçalho da seção 1"

# ---- the extracted programs run with the system's libraries
ajuda="$("$RAIZ_PACOTE/usr/bin/unificacao-cli" --help)" || falha "unificacao-cli --help saiu com $?"
grep -q '^Uso: unificacao-cli --origem CAMINHO --destino CAMINHO' <<<"$ajuda" || falha "ajuda inesperada: $ajuda"
versao="$("$RAIZ_PACOTE/usr/bin/unificacao-cli" --versao)" || falha "unificacao-cli --versao saiu com $?"
[ "$versao" = "unificacao-cli $VERSAO" ] || falha "versão inesperada: $versao"
# the sample builder finds the schema installed beside it, not the sources'
esquema_padrao="$("$RAIZ_PACOTE/usr/bin/unificacao-amostra" --help | sed -n 's/.*(padrão: \(.*\))$/\1/p')"
[ "$esquema_padrao" = "$RAIZ_PACOTE/usr/share/unificacao/schema" ] ||
  falha "unificacao-amostra não usa o esquema instalado: $esquema_padrao"
"$RAIZ_PACOTE/usr/bin/unificacao-amostra" "$TEMP/origem.fdb" "$RAIZ_PACOTE/usr/share/unificacao/amostra/origem.sql" ||
  falha "unificacao-amostra não criou a amostra com o esquema instalado"

# ---- lintian: no error; warnings and notes are listed
lintian --display-info --tag-display-limit 0 "$PACOTE" >"$TEMP/lintian.txt" 2>&1 || true
echo "lintian:"
sed 's/^/  /' "$TEMP/lintian.txt"
if grep -q '^E:' "$TEMP/lintian.txt"; then falha "o lintian apontou erros"; fi

if ((falhas)); then
  echo "$falhas falha(s)" >&2
  exit 1
fi
echo "pacote $PACOTE conferido"
