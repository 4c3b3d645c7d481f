#!/bin/sh
# Installs what the build and the tests need from Debian's packages, when run as root;
# otherwise prints the one apt-get line that does it.
set -eu
packages="cmake g++ ninja-build pkg-config googletest libgtest-dev libbenchmark-dev libpng-dev cc65 retroarch-dev clang valgrind"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" = 0 ]; then
  echo "setup: installing$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q || true
  apt-get install -y -q $missing
else
  echo "setup: missing packages; run: sudo apt-get install -y$missing" >&2
  exit 1
fi
