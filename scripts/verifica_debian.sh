#!/usr/bin/env bash
# Tries the README's two set-up commands as a newcomer would: in a fresh Debian root made with
# debootstrap from Debian's own packages, a clean clone of this repository's HEAD runs
# scripts/demo.sh and then scripts/test.sh, and the times and the tests' summary are printed.
# Needs root (debootstrap, chroot, mount); it is not one of the tests.
#
#   scripts/verifica_debian.sh bookworm|trixie            demo.sh and test.sh in a fresh root
#   scripts/verifica_debian.sh bookworm|trixie --pacote   also builds the package there (pacote.sh)
#                                                         and installs it with apt in another fresh
#                                                         root, which then merges the sample
#   scripts/verifica_debian.sh bookworm|trixie --instalar ARQUIVO.deb
#                                                         only installs the given package in a fresh
#                                                         root (say, Debian 12's package on Debian 13)
#                                                         and merges the sample
#
# The roots live in build/raizes (or $VERIFICA_RAIZES): <release>-base is debootstrap's root, made
# once and never entered; every run works on a fresh copy of it (<release>-raiz, <release>-instala).
# The packages apt downloads inside are kept in <release>-apt, so a second run downloads nothing.
set -euo pipefail
# Read whole before it runs (braces around the script): a checkout or an edit during a long run
# does not change what the run does.
{
REPO="$(realpath "$(dirname "$0")/..")"
ESPELHO="http://deb.debian.org/debian"
ESPELHO_SEGURANCA="http://deb.debian.org/debian-security"

uso() { sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; }
VERSAO_DEBIAN="${1:-}"
case "$VERSAO_DEBIAN" in
  bookworm|trixie) shift ;;
  -h|--help) uso; exit 0 ;;
  *) uso >&2; exit 2 ;;
esac
PACOTE=0
INSTALAR=""
while (($#)); do
  case "$1" in
    --pacote) PACOTE=1 ;;
    --instalar) INSTALAR="$(realpath "${2:?--instalar pede o arquivo .deb}")"; shift ;;
    *) echo "verifica_debian.sh: opção desconhecida: $1" >&2; exit 2 ;;
  esac
  shift
done
[ "$(id -u)" -eq 0 ] || { echo "verifica_debian.sh: precisa de root (debootstrap, chroot, mount)" >&2; exit 1; }
[ -z "$INSTALAR" ] || [ -f "$INSTALAR" ] || { echo "verifica_debian.sh: pacote não encontrado: $INSTALAR" >&2; exit 1; }

RAIZES="${VERIFICA_RAIZES:-$REPO/build/raizes}"
BASE="$RAIZES/$VERSAO_DEBIAN-base"
CACHE_APT="$RAIZES/$VERSAO_DEBIAN-apt"
mkdir -p "$RAIZES" "$CACHE_APT"
REGISTRO="$RAIZES/$VERSAO_DEBIAN-$(date +%Y%m%d-%H%M%S).log"
exec > >(tee "$REGISTRO") 2>&1

titulo() { printf '\n==== %s ====\n' "$*"; }
segundos() { date +%s; }
resumo=()
anota() { resumo+=("$*"); echo "$*"; }

# ---- mounts and processes of the roots, undone on any exit
montagens=()
raizes_usadas=()
desfaz() {
  local raiz pid i
  for raiz in "${raizes_usadas[@]}"; do
    # what the run left running inside (a private server, a virtual display), also in roots the
    # tests make within it: only ours live there
    for pid in $(ls /proc | grep -E '^[0-9]+$'); do
      case "$(readlink "/proc/$pid/root" 2>/dev/null)" in
        "$raiz" | "$raiz"/*) kill "$pid" 2>/dev/null || true ;;
      esac
    done
  done
  sleep 1
  for ((i = ${#montagens[@]} - 1; i >= 0; i--)); do
    umount "${montagens[i]}" 2>/dev/null || umount -l "${montagens[i]}" || true
  done
  montagens=()
  # and whatever a root made inside left mounted (its /proc), the deepest first
  for raiz in "${raizes_usadas[@]}"; do
    awk -v r="$raiz/" 'index($2, r) == 1 {print $2}' /proc/mounts | sort -r | while read -r ponto; do
      umount "$ponto" 2>/dev/null || umount -l "$ponto" || true
    done
  done
}
trap desfaz EXIT
monta() {  # monta DESTINO ARGUMENTOS_DO_MOUNT...
  local destino="$1"; shift
  mkdir -p "$destino"
  mount "$@" "$destino"
  montagens+=("$destino")
}

# ---- the base root: made once, from Debian's packages only
if [ ! -f "$BASE/.pronta" ]; then
  command -v debootstrap >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y debootstrap
  titulo "debootstrap $VERSAO_DEBIAN em $BASE"
  rm -rf "$BASE"
  inicio=$(segundos)
  debootstrap --arch=amd64 "$VERSAO_DEBIAN" "$BASE" "$ESPELHO"
  # the suites a fresh installation has, from the same mirror
  cat >"$BASE/etc/apt/sources.list" <<EOF
deb $ESPELHO $VERSAO_DEBIAN main
deb $ESPELHO $VERSAO_DEBIAN-updates main
deb $ESPELHO_SEGURANCA $VERSAO_DEBIAN-security main
EOF
  rm -rf "$BASE"/var/cache/apt/archives/*.deb
  touch "$BASE/.pronta"
  anota "raiz base $VERSAO_DEBIAN: $(($(segundos) - inicio)) s (uma vez)"
fi

# nova_raiz NOME: a fresh copy of the base root, its mounts in place, in $RAIZ_NOVA (not echoed:
# the mounts must be recorded in this shell for the trap)
nova_raiz() {
  local raiz="$RAIZES/$VERSAO_DEBIAN-$1"
  if grep -q " $raiz/" /proc/mounts; then
    echo "verifica_debian.sh: $raiz ainda tem montagens (outra execução?)" >&2
    exit 1
  fi
  rm -rf "$raiz"
  cp -a "$BASE" "$raiz"
  rm -f "$raiz/.pronta"
  cp /etc/resolv.conf "$raiz/etc/resolv.conf"
  # No service starts from inside the root: it shares this machine's network, and a system
  # Firebird server would take port 3050 here. The tests start their own private server.
  printf '#!/bin/sh\nexit 101\n' >"$raiz/usr/sbin/policy-rc.d"
  chmod +x "$raiz/usr/sbin/policy-rc.d"
  raizes_usadas+=("$raiz")
  monta "$raiz/proc" -t proc proc
  monta "$raiz/dev/pts" --bind /dev/pts
  monta "$raiz/dev/shm" -t tmpfs -o mode=1777 tmpfs
  monta "$raiz/tmp" -t tmpfs -o mode=1777 tmpfs
  monta "$raiz/var/cache/apt/archives" --bind "$CACHE_APT"
  RAIZ_NOVA="$raiz"
}
# dentro RAIZ COMANDO: runs a shell command inside the root as root, with a clean environment
dentro() {
  chroot "$1" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin bash -c "$2"
}

# instala_e_unifica RAIZ ARQUIVO.deb: apt installs the package (with its Recommends, as a user's
# apt would), then the installed programs build the sample and merge it, as the README says
instala_e_unifica() {
  local raiz="$1" deb="$2" inicio situacao
  cp "$deb" "$raiz/tmp/"
  titulo "apt install ./$(basename "$deb") em $VERSAO_DEBIAN"
  inicio=$(segundos)
  set +e
  dentro "$raiz" "export DEBIAN_FRONTEND=noninteractive; apt-get update -q >/dev/null && \
    apt-get install -y /tmp/$(basename "$deb")"
  situacao=$?
  set -e
  if ((situacao != 0)); then
    anota "pacote $(basename "$deb") em $VERSAO_DEBIAN: o apt recusou a instalação (saída $situacao; motivo acima)"
    return 1
  fi
  anota "pacote $(basename "$deb") instalado em $VERSAO_DEBIAN: $(($(segundos) - inicio)) s"
  dentro "$raiz" "dpkg-query -W -f='\${Package} \${Version}\n' 'firebird*-server-core' libfbclient2 unificacao 2>/dev/null"
  titulo "amostra e unificação com os programas instalados"
  set +e
  dentro "$raiz" "cd /tmp && \
    unificacao-amostra /tmp/origem.fdb /usr/share/unificacao/amostra/origem.sql && \
    unificacao-amostra /tmp/destino.fdb /usr/share/unificacao/amostra/destino.sql && \
    unificacao-cli --origem /tmp/origem.fdb --destino /tmp/destino.fdb --estab-destino 2"
  situacao=$?
  set -e
  # 3: the run went to its end with records left out (the sample has some made to fail)
  if ((situacao == 0 || situacao == 3)); then
    anota "unificação da amostra com o pacote instalado: concluída (saída $situacao)"
  else
    anota "unificação da amostra com o pacote instalado: FALHOU (saída $situacao)"
    return 1
  fi
}

falhou=0
if [ -n "$INSTALAR" ]; then
  nova_raiz instala
  instala_e_unifica "$RAIZ_NOVA" "$INSTALAR" || falhou=1
else
  if [ -n "$(git -C "$REPO" status --porcelain --untracked-files=no)" ]; then
    echo "aviso: há mudanças não registradas; a raiz recebe só o HEAD ($(git -C "$REPO" rev-parse --short HEAD))"
  fi
  nova_raiz raiz
  RAIZ="$RAIZ_NOVA"
  titulo "clone de $(git -C "$REPO" rev-parse --short HEAD) em /root/unificacao"
  git clone -q --no-hardlinks "$REPO" "$RAIZ/root/unificacao"
  git -C "$RAIZ/root/unificacao" log -1 --oneline

  titulo "scripts/demo.sh"
  inicio=$(segundos)
  if dentro "$RAIZ" "cd /root/unificacao && scripts/demo.sh"; then
    anota "scripts/demo.sh em $VERSAO_DEBIAN: concluído em $(($(segundos) - inicio)) s (com a instalação dos pacotes e a compilação)"
  else
    anota "scripts/demo.sh em $VERSAO_DEBIAN: FALHOU (saída $?) depois de $(($(segundos) - inicio)) s"
    falhou=1
  fi

  titulo "scripts/test.sh"
  inicio=$(segundos)
  set +e
  dentro "$RAIZ" "cd /root/unificacao && scripts/test.sh" | tee "$RAIZES/$VERSAO_DEBIAN-testes.txt"
  situacao=${PIPESTATUS[0]}
  set -e
  contagem="$(grep -E '^[0-9]+% tests passed' "$RAIZES/$VERSAO_DEBIAN-testes.txt" | tail -n 1)"
  anota "scripts/test.sh em $VERSAO_DEBIAN: saída $situacao em $(($(segundos) - inicio)) s; ${contagem:-sem resumo do ctest}"
  ((situacao == 0)) || falhou=1

  if ((PACOTE)); then
    titulo "scripts/pacote.sh"
    if dentro "$RAIZ" "cd /root/unificacao && scripts/pacote.sh" | tee "$RAIZES/$VERSAO_DEBIAN-pacote.txt"; then
      DEB="$RAIZ$(tail -n 1 "$RAIZES/$VERSAO_DEBIAN-pacote.txt")"
      mkdir -p "$RAIZES/pacotes/$VERSAO_DEBIAN"
      cp "$DEB" "$RAIZES/pacotes/$VERSAO_DEBIAN/"
      anota "pacote de $VERSAO_DEBIAN: $RAIZES/pacotes/$VERSAO_DEBIAN/$(basename "$DEB")"
      dpkg-deb -f "$DEB" Depends Recommends
      nova_raiz instala
      instala_e_unifica "$RAIZ_NOVA" "$DEB" || falhou=1
    else
      anota "scripts/pacote.sh em $VERSAO_DEBIAN: FALHOU"
      falhou=1
    fi
  fi
fi

titulo "resumo ($VERSAO_DEBIAN)"
printf '%s\n' "${resumo[@]}"
echo "registro completo: $REGISTRO"
exit "$falhou"
}
