#!/usr/bin/env bash
# Makes, once, a Debian 13 (trixie) root holding the Firebird 4 server, for the server tests that
# also run against Firebird 4. Kept where it was made: later runs find it ready and return at once.
# Usage: raiz_firebird4.sh PASTA
# Exit 0: the root is ready. Exit 77: it cannot be made here (no root user, no network...): the
# reason is on standard output, and the tests that need it skip with that reason.
set -uo pipefail

raiz="${1:?usage: raiz_firebird4.sh PASTA}"
pronta="$raiz/.pronta"
espelho="${UNIFICACAO_ESPELHO_DEBIAN:-http://deb.debian.org/debian}"
pacotes="firebird4.0-server firebird4.0-utils"

[ -f "$pronta" ] && exit 0

nao_da() { echo "$*"; exit 77; }

[ "$(id -u)" = 0 ] || nao_da "a raiz do Firebird 4 precisa ser criada como root (debootstrap e chroot)"
if ! command -v debootstrap >/dev/null; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q debootstrap >/dev/null 2>&1 ||
        nao_da "debootstrap não está instalado e não pôde ser instalado com apt-get"
fi

# One maker at a time: test programs started in parallel wait for the first.
mkdir -p "$(dirname "$raiz")"
exec 9>"$raiz.trava"
flock 9
[ -f "$pronta" ] && exit 0

inicio=$(date +%s)
rm -rf "$raiz.parcial"
registro="$raiz.log"
if ! debootstrap --variant=minbase trixie "$raiz.parcial" "$espelho" >"$registro" 2>&1; then
    rm -rf "$raiz.parcial"
    nao_da "debootstrap trixie falhou (rede ou espelho $espelho fora de alcance?): $(tail -n 3 "$registro" | tr '\n' ' ')"
fi
# the server names its own host
echo "127.0.0.1 localhost" >"$raiz.parcial/etc/hosts"
# no service starts inside the root: the tests start the server themselves
printf '#!/bin/sh\nexit 101\n' >"$raiz.parcial/usr/sbin/policy-rc.d"
chmod +x "$raiz.parcial/usr/sbin/policy-rc.d"
# the packages' scripts read /proc (a random id): mounted for the install only
mount -t proc proc "$raiz.parcial/proc" || nao_da "não foi possível montar /proc na raiz trixie"
trap 'umount "$raiz.parcial/proc" 2>/dev/null' EXIT
if ! chroot "$raiz.parcial" env DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8 \
        apt-get install -y -q --no-install-recommends $pacotes >>"$registro" 2>&1; then
    umount "$raiz.parcial/proc" && rm -rf "$raiz.parcial"
    nao_da "a instalação de $pacotes na raiz trixie falhou: $(tail -n 3 "$registro" | tr '\n' ' ')"
fi
umount "$raiz.parcial/proc"
trap - EXIT
rm -rf "$raiz"
mv "$raiz.parcial" "$raiz"
echo "criada em $(( $(date +%s) - inicio )) s" >"$pronta"
cat "$pronta"
