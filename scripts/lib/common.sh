# shellcheck shell=bash
# What the scripts share. Source it first.

set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$ROOT"

say() { printf '== %s\n' "$*"; }

fail() {
  printf '%s: %s\n' "$(basename "$0")" "$*" >&2
  exit 1
}

as_root() {
  if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}

# install_packages GROUP...: installs what is missing of those groups of scripts/packages.txt.
install_packages() {
  local group package missing=()
  for group in "$@"; do
    while read -r package; do
      [ "$(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null)" = installed ] || missing+=("$package")
    done < <(awk -v group="$group" '$1 == group { for (i = 2; i <= NF; i++) print $i }' scripts/packages.txt)
  done
  [ ${#missing[@]} -gt 0 ] || return 0

  say "Installing ${missing[*]}"
  as_root apt-get update -qq
  # The packages' own services are not wanted: a system-wide broker, and a web server on our port.
  as_root bash -s -- "${missing[@]}" <<'SCRIPT'
    policy=/usr/sbin/policy-rc.d
    if [ ! -e $policy ]; then
      trap 'rm -f $policy' EXIT
      printf '#!/bin/sh\nexit 101\n' >$policy
      chmod +x $policy
    fi
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$@" </dev/null >/dev/null
SCRIPT
  for package in "${missing[@]}"; do
    if [ -d /run/systemd/system ] && [[ $package == rabbitmq-server || $package == civetweb ]]; then
      as_root systemctl disable "$package" || true
    fi
  done
}

# build PRESET [TARGET...]
build() {
  local preset=$1
  shift
  say "Building $preset"
  cmake --preset "$preset" --log-level=WARNING >/dev/null
  cmake --build --preset "$preset" ${1:+--target "$@"}
}

port_is_open() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# Prints a loopback port that nobody listens on, from below the range that outgoing connections use.
free_port() {
  local port
  while port=$(shuf -i 10000-32000 -n 1); port_is_open "$port"; do :; done
  echo "$port"
}

# A process that has ended but was not reaped yet does not count.
is_running() {
  local status
  status=$(cat "/proc/$1/stat" 2>/dev/null) && [[ ${status##*) } != Z* ]]
}

has_ended() { ! is_running "$1"; }

# wait_until SECONDS COMMAND...
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.05
  done
}

# end_process PID: asks it to end, and insists after a while.
end_process() {
  kill "$1" 2>/dev/null || return 0
  wait_until 20 has_ended "$1" || kill -KILL "$1" 2>/dev/null || true
}

# Makes the folder $WORK. However the script ends, the commands given to on_exit run, the last first, and it is removed.
make_work_folder() {
  WORK=$(mktemp -d -t lumo.XXXXXX)
  EXIT_COMMANDS=()
  trap run_exit_commands EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM HUP
}

on_exit() { EXIT_COMMANDS=("$(printf '%q ' "$@")" "${EXIT_COMMANDS[@]}"); }

run_exit_commands() {
  trap '' INT TERM HUP PIPE
  local command
  for command in "${EXIT_COMMANDS[@]}"; do eval "$command" || true; done
  rm -rf "$WORK"
}

# start_broker [SETTING...]: a private broker for as long as the script runs, in the folder $LUMO_BROKER.
start_broker() {
  say "Starting a private broker"
  export LUMO_BROKER=$WORK/broker
  on_exit scripts/broker stop "$LUMO_BROKER"
  scripts/broker start "$LUMO_BROKER" "$@"
}

# use_private_broker: points the plug-in's configuration at that broker.
use_private_broker() {
  unset VELTRIX_AMQP_CERT VELTRIX_AMQP_CERT_PATH
  export VELTRIX_AMQP_HOST=127.0.0.1 VELTRIX_AMQP_EXCHANGE=corvane VELTRIX_AMQP_USER=lumo
  VELTRIX_AMQP_PORT=$(cat "$LUMO_BROKER/port")
  VELTRIX_AMQP_PASSWORD=$(cat "$LUMO_BROKER/password")
  export VELTRIX_AMQP_PORT VELTRIX_AMQP_PASSWORD
}

# launch NAME READY-TEXT [ARGUMENT...]: starts a program of the build, and returns once it has printed that text.
# Its process id joins $PROGRAMS.
launch() {
  local log=$WORK/$1.log
  : >"$log"
  "build/release/bin/$1" "${@:3}" > >(trap '' INT TERM; exec tee "$log") 2>&1 &
  local pid=$!
  PROGRAMS+=("$pid")
  on_exit end_process "$pid"
  until grep -q "$2" "$log"; do
    is_running "$pid" || fail "$1 did not start"
    sleep 0.05
  done
}

# Gives the programs a registry that names an empty data folder, and the release build as the shared folder.
make_registry() {
  export QUORVALE_REGISTRY=$WORK/registry
  local installer=$QUORVALE_REGISTRY/SOFTWARE/Quorvale/Common/Installer
  mkdir -p "$installer"
  echo "$WORK/data" >"$installer/QVPUBAPPDATADIR"
  echo "$ROOT/build/release/lib" >"$installer/QVSHAREDDIR64"
}
