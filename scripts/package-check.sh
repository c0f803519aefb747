#!/usr/bin/env bash
# Builds the Debian package from an existing build folder (default build/release) and checks it
# as installed: unpacked into a scratch root, its menu entry and file kinds must be valid, every
# icon size present, and the installed terminal front end must run on the system's Qt alone.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}

rm -rf "$build/package"
if ! (cd "$build" && cpack -G DEB -B package >cpack.log 2>&1); then
  cat "$build/cpack.log" >&2
  exit 1
fi
deb=$(ls "$build"/package/*.deb)
echo "package: $deb"
depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
test -n "$depends"
# What the programs load at run time rather than link is named too.
for loaded in libqt6sql6-sqlite qt6-qpa-plugins libxlsxwriter; do
  grep -q "$loaded" <<<"$depends" || { echo "the package does not depend on $loaded" >&2; exit 1; }
done
# The dependencies resolve on this system (a simulated install changes nothing).
apt-get install --simulate "$(realpath "$deb")" >/dev/null

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root/install"
share="$root/install/usr/share"
desktop-file-validate "$share/applications/brevanta-control-panel.desktop"

# The file kinds as the desktop's MIME database reads them.
mkdir -p "$root/mime/packages"
cp "$share"/mime/packages/*.xml "$root/mime/packages/"
update-mime-database "$root/mime" >/dev/null 2>&1
for glob in icp lpc lpb; do
  grep -q ":\*\.$glob\$" "$root/mime/globs2" || { echo "no file kind for .$glob" >&2; exit 1; }
done
for size in 16x16 32x32 48x48 64x64 128x128 256x256; do
  test -s "$share/icons/hicolor/$size/apps/brevanta-control-panel.png"
done
test -s "$share/icons/hicolor/scalable/apps/brevanta-control-panel.svg"

for program in brevanta-control-panel brevanta-cli brevanta-cli-report brevanta-simulator; do
  test -x "$root/install/usr/bin/$program"
done
help=$(env -u LD_LIBRARY_PATH "$root/install/usr/bin/brevanta-cli" --language en --help)
echo "$help" | head -n 3
env -u LD_LIBRARY_PATH "$root/install/usr/bin/brevanta-cli" --language it --help >/dev/null
# The report runs in the program installed beside brevanta-cli: a missing file is its refusal,
# not the message that the report program is missing.
set +e
said=$(env -u LD_LIBRARY_PATH HOME="$root" XDG_CONFIG_HOME="$root/config" "$root/install/usr/bin/brevanta-cli" --language en report "$root/none.icp" --pdf "$root/none.pdf" 2>&1)
code=$?
set -e
echo "$said"
test "$code" = 3
echo "$said" | grep -q "no such file"
echo "package checked"
