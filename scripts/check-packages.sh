#!/usr/bin/env bash
# Installs the packages scripts/package.sh built into dist/, tries what they
# installed, and removes them again (also when a check fails): the programs
# run, the manual page is found, the desktop entries and the AppStream file
# validate, the installed vellix converts the sample text and back, and the
# desktop program finds the service program registered system-wide instead of
# registering it for the user. What the packages only recommend is not
# installed, so that nothing stays behind after the purge.
set -euo pipefail
cd "$(dirname "$0")/.."
packages=(libvellix0 libvellix-dev vellix-common vellix vellix-converter)
debs=()
for p in "${packages[@]}"; do
  deb=(dist/"$p"_*.deb)
  [[ -e ${deb[0]} ]] || { echo "no package $p in dist/: run scripts/package.sh" >&2; exit 1; }
  debs+=("./${deb[0]}")
done
sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
scratch=$(mktemp -d)
converter_pid=
cleanup() {
  [[ -n $converter_pid ]] && kill "$converter_pid" 2>/dev/null
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get purge -y -qq "${packages[@]}" >/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${debs[@]}"

/usr/bin/vellix --version
/usr/bin/vellix-converter --version
/usr/bin/vellix-service --version
man -w vellix vellix-service vellix-converter
desktop-file-validate $(dpkg -L vellix-converter | grep '^/usr/share/applications/.*\.desktop$')
appstreamcli validate --no-net $(dpkg -L vellix-converter | grep '^/usr/share/metainfo/.*\.xml$')
pkg-config --modversion vellix

# The sample, as scripts/demo.sh converts it, with settings of its own.
mkdir -p "$scratch/settings"
cp examples/sample.txt "$scratch/sample.txt"
export XDG_CONFIG_HOME=$scratch/settings
/usr/bin/vellix --yes --format pdb --source-txt-encoding UTF-8 --pdb-encoding Win-W "$scratch/sample.txt"
/usr/bin/vellix --yes --format txt --source-pdb-encoding Win-W --txt-encoding UTF-8 "$scratch/sample (Win-W).pdb"
cmp examples/sample.txt "$scratch/sample (UTF-8).txt"
echo "the installed vellix converts examples/sample.txt to a database and back unchanged"

# Every language of po/LINGUAS is installed and spoken: each program's help
# in that language differs from the English one.
for program in vellix vellix-converter vellix-service; do
  english=$(LC_ALL=C.UTF-8 LANGUAGE= "/usr/bin/$program" --help)
  while read -r lang; do
    [[ -n $lang ]] || continue
    if [[ $(LC_ALL=C.UTF-8 LANGUAGE=$lang "/usr/bin/$program" --help) == "$english" ]]; then
      echo "the installed $program speaks English when asked for $lang" >&2
      exit 1
    fi
  done < po/LINGUAS
done
echo "the installed programs speak every language of po/LINGUAS"
unset XDG_CONFIG_HOME

# The desktop program's first start in a fresh account, without a session
# bus: it runs "vellix-service -u" only when the desktop does not offer the
# service yet. With the system's data folders hidden it must register the
# service for the account (which shows the check ran); with them it must not.
user_entry() { echo "$1/.local/share/applications/org.vellix.VellixService.desktop"; }
start_converter() {
  mkdir -p "$1"
  env HOME="$1" XDG_DATA_HOME= XDG_CONFIG_HOME= XDG_DATA_DIRS="$2" QT_QPA_PLATFORM=offscreen \
    DBUS_SESSION_BUS_ADDRESS=unix:path=$scratch/no-bus /usr/bin/vellix-converter >"$1.log" 2>&1 &
  converter_pid=$!
}
stop_converter() {
  kill "$converter_pid" 2>/dev/null || true
  wait "$converter_pid" 2>/dev/null || true
  converter_pid=
}
start_converter "$scratch/hidden" "$scratch/no-data"
start=$SECONDS
until [[ -e $(user_entry "$scratch/hidden") ]]; do
  if ((SECONDS - start > 120)); then
    echo "vellix-converter did not register the service for an account without it" >&2
    cat "$scratch/hidden.log" >&2
    exit 1
  fi
  sleep 1
done
took=$((SECONDS - start))
stop_converter
# Given several times as long as the registration took above.
start_converter "$scratch/system" ""
sleep $((took * 3 + 5))
stop_converter
if [[ -e $(user_entry "$scratch/system") ]]; then
  echo "vellix-converter registered the service again although the system offers it" >&2
  exit 1
fi
echo "vellix-converter finds vellix-service registered system-wide"
