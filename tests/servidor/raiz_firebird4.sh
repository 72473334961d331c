#!/usr/bin/env bash
# Makes, once, a Debian 13 (trixie) root holding the Firebird 4 server, for the server tests that
# also run against Firebird 4. Kept where it was made: later runs find it ready and return at once.
# Usage: raiz_firebird4.sh PASTA
# Exit 0: the root is ready. Exit 77: it cannot be made here (no root user, no network...): the
# reason is on standard output, and the tests that need it skip with that reason. A failed attempt
# is remembered for an hour, so that the other test programs of the run skip at once.
set -uo pipefail

raiz="${1:?usage: raiz_firebird4.sh PASTA}"
pronta="$raiz/.pronta"
falhou="$raiz.falhou"
espelho="${UNIFICACAO_ESPELHO_DEBIAN:-http://deb.debian.org/debian}"
pacotes="firebird4.0-server firebird4.0-utils"

[ -f "$pronta" ] && exit 0

nao_da() { echo "$*"; exit 77; }
falha() {
    echo "$*" >"$falhou"
    nao_da "$*"
}
falha_recente() {
    [ -n "$(find "$falhou" -mmin -60 2>/dev/null)" ] && nao_da "$(cat "$falhou")"
}

[ "$(id -u)" = 0 ] || nao_da "a raiz do Firebird 4 precisa ser criada como root (debootstrap e chroot)"
falha_recente

# One maker at a time: test programs started in parallel wait for the first (and only it installs
# debootstrap: apt-get run by several at once would fail on dpkg's lock).
mkdir -p "$(dirname "$raiz")"
exec 9>"$raiz.trava"
flock 9
[ -f "$pronta" ] && exit 0
falha_recente
if ! command -v debootstrap >/dev/null; then
    instala() { DEBIAN_FRONTEND=noninteractive apt-get install -y -q debootstrap >/dev/null 2>&1; }
    # a machine whose package lists are old or missing reads them first
    instala || { apt-get update -q >/dev/null 2>&1 && instala; } ||
        falha "debootstrap não está instalado e não pôde ser instalado com apt-get"
fi

inicio=$(date +%s)
parcial="$raiz.parcial"
registro="$raiz.log"
rm -rf "$parcial"
if ! debootstrap --variant=minbase trixie "$parcial" "$espelho" >"$registro" 2>&1; then
    rm -rf "$parcial"
    falha "debootstrap trixie falhou (rede ou espelho $espelho fora de alcance?): $(tail -n 3 "$registro" | tr '\n' ' ')"
fi
# the server names its own host
echo "127.0.0.1 localhost" >"$parcial/etc/hosts"
# no service starts inside the root: the tests start the server themselves
printf '#!/bin/sh\nexit 101\n' >"$parcial/usr/sbin/policy-rc.d"
chmod +x "$parcial/usr/sbin/policy-rc.d"
# the packages' scripts read /proc (a random id): mounted for the install only
mount -t proc proc "$parcial/proc" || falha "não foi possível montar /proc na raiz trixie"
trap 'umount "$parcial/proc" 2>/dev/null' EXIT INT TERM
# the root's own environment: none of the tests' variables (FIREBIRD_LOCK...) goes in
if ! chroot "$parcial" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
        DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $pacotes >>"$registro" 2>&1; then
    umount "$parcial/proc" && rm -rf "$parcial"
    falha "a instalação de $pacotes na raiz trixie falhou: $(tail -n 3 "$registro" | tr '\n' ' ')"
fi
umount "$parcial/proc" || falha "não foi possível desmontar $parcial/proc"
trap - EXIT INT TERM
rm -rf "$raiz"
mv "$parcial" "$raiz"
rm -f "$falhou"
echo "criada em $(( $(date +%s) - inicio )) s" >"$pronta"
cat "$pronta"
