#!/usr/bin/env bash
# Builds the distribution's own QtCore with ThreadSanitizer, for the thread sanitizer build
# (-DTUNEBENCH_TSAN=ON): the source package of the installed libqt5core5a, fetched and verified
# by apt, its patches applied, configured as the distribution configures it. The sanitizer then
# sees Qt's locks and atomics (event queues, thread pool, futures, semaphores, reference counts)
# as it sees ours. Built once per Qt version; prints the folder that holds libQt5Core.so.5:
#
#   BUILD_DIR=build-tsan ./scripts/build.sh -DTUNEBENCH_TSAN=ON -DTUNEBENCH_TSAN_QTCORE="$(scripts/tsan-qt.sh)"
#
# The cache is ${TUNEBENCH_CACHE:-$HOME/.cache/tunebench}; JOBS limits the build's jobs (all cores by
# default). Needs root or sudo for apt.
set -euo pipefail
jobs="${JOBS:-$(nproc)}"

source_package="$(dpkg-query -W -f='${source:Package}' libqt5core5a)"
version="$(dpkg-query -W -f='${source:Version}' libqt5core5a)"
cache="${TUNEBENCH_CACHE:-$HOME/.cache/tunebench}"
dest="$cache/qt5core-tsan-$version"
if [ -e "$dest/libQt5Core.so.5" ]; then
  echo "$dest"
  exit 0
fi

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
log() { echo "tsan-qt: $*" >&2; }

# Source lists beside the binary ones of the distribution, if there are none yet.
if ! grep -Eqs '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; then
  log "adding the distribution's source lists"
  suite="$(. /etc/os-release && echo "$VERSION_CODENAME")"
  $SUDO tee /etc/apt/sources.list.d/tunebench-sources.sources >/dev/null <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $suite $suite-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: $suite-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  $SUDO apt-get update -q >&2
fi
# Only what is missing, at the versions beside the installed libraries; nothing is upgraded.
"$(dirname "$0")/apt-install-missing.sh" dpkg-dev g++ make qtbase5-dev-tools \
  libicu-dev libpcre2-dev libdouble-conversion-dev zlib1g-dev libzstd-dev
arch="$(dpkg-architecture -qDEB_HOST_MULTIARCH)"
work="$(mktemp -d "${TMPDIR:-/tmp}/tunebench-qt-tsan.XXXXXX")"
staged=""
trap 'rm -rf "$work" ${staged:+"$staged"}' EXIT

# GLib's headers come with libglib2.0-dev, which must be of the installed library's version. A
# stable update can replace that version in the archive; the headers of the archive's package
# of the same upstream release (stable updates keep the ABI) are then unpacked into the work
# folder, fetched and verified by apt, and QtCore is compiled against them and linked with the
# installed library. Nothing is installed or upgraded for it. Sets the package to install, if any.
glib_package=""
glib_headers() {
  local library_version archived upstream version="" candidate root pc link
  library_version="$(dpkg-query -W -f='${Version}' libglib2.0-0)"
  archived="$(apt-cache madison libglib2.0-dev | awk -F'|' '{ gsub(/ /, "", $2); print $2 }')"
  if [ "$(dpkg-query -W -f='${db:Status-Status} ${Version}' libglib2.0-dev 2>/dev/null)" = "installed $library_version" ] \
    || grep -qxF "$library_version" <<<"$archived"; then
    glib_package=libglib2.0-dev
    return
  fi
  upstream="${library_version%-*}"
  while read -r candidate; do
    if [ "${candidate%-*}" = "$upstream" ]; then
      version="$candidate"
      break
    fi
  done <<<"$archived"
  if [ -z "$version" ]; then
    log "the archive has no libglib2.0-dev of GLib $upstream, the installed library's release"
    exit 1
  fi
  log "libglib2.0-dev $library_version is no longer in the archive: compiling against the headers of $version"
  root="$work/glib"
  mkdir -p "$root"
  (cd "$root" && apt-get download -q "libglib2.0-dev=$version" >&2)
  dpkg-deb -x "$root"/libglib2.0-dev_*.deb "$root"
  for pc in "$root/usr/lib/$arch/pkgconfig"/*.pc; do
    sed -i "s|^prefix=/usr\$|prefix=$root/usr|" "$pc"
  done
  # The development links name the installed libraries.
  for link in "$root/usr/lib/$arch"/lib*.so; do
    ln -sfn "/usr/lib/$arch/$(readlink "$link")" "$link"
  done
  export PKG_CONFIG_PATH="$root/usr/lib/$arch/pkgconfig${PKG_CONFIG_PATH:+:$PKG_CONFIG_PATH}"
}
glib_headers
[ -z "$glib_package" ] || "$(dirname "$0")/apt-install-missing.sh" "$glib_package"
cd "$work"
log "fetching $source_package $version"
apt-get source -q "$source_package=$version" >&2
src="$(find "$work" -mindepth 1 -maxdepth 1 -type d -name "$source_package-*" | sed -n 1p)"
[ -n "$src" ] || { log "the source package did not unpack"; exit 1; }

# The distribution's paths and QtCore's options (debian/rules), with the sanitizer added; the
# host tools are the installed ones.
mkdir build
cd build
log "configuring"
MAKEFLAGS="-j$jobs" "$src/configure" -confirm-license -opensource -prefix /usr -bindir /usr/lib/qt5/bin \
  -libdir "/usr/lib/$arch" -docdir /usr/share/qt5/doc -headerdir "/usr/include/$arch/qt5" \
  -datadir /usr/share/qt5 -archdatadir "/usr/lib/$arch/qt5" -plugindir "/usr/lib/$arch/qt5/plugins" \
  -importdir "/usr/lib/$arch/qt5/imports" -translationdir /usr/share/qt5/translations \
  -hostdatadir "/usr/lib/$arch/qt5" -sysconfdir /etc/xdg -examplesdir "/usr/lib/$arch/qt5/examples" \
  -platform linux-g++ -system-zlib -system-doubleconversion -system-pcre -no-rpath -optimized-qmake \
  -no-strip -no-separate-debug-info -glib -icu -no-mimetype-database -no-feature-relocatable -no-pch \
  -external-hostbindir /usr/lib/qt5/bin -nomake examples -nomake tests \
  QMAKE_CFLAGS="-g -O2 -fsanitize=thread" QMAKE_CXXFLAGS="-g -O2 -fsanitize=thread" \
  QMAKE_LFLAGS="-fsanitize=thread" >"$work/configure.log" 2>&1 \
  || { tail -n 30 "$work/configure.log" >&2; exit 1; }

# QtCore's configuration must be the installed one's, or the distribution's other Qt libraries
# would not fit it.
installed="/usr/include/$arch/qt5/QtCore"
for header in qconfig.h qtcore-config.h; do
  built="$(find src/corelib -name "$header" | sed -n 1p)"
  if ! diff -u "$installed/$header" "$built" >&2; then
    log "the configured $header differs from the installed one"
    exit 1
  fi
done

log "building QtCore"
(cd src && ../bin/qmake -o Makefile "$src/src/src.pro" >&2 && make -j"$jobs" sub-corelib >"$work/make.log" 2>&1) \
  || { tail -n 30 "$work/make.log" >&2; exit 1; }

mkdir -p "$cache"
staged="$(mktemp -d "$cache/.qt5core-tsan.XXXXXX")"
cp -a lib/libQt5Core.so.5* "$staged/"
rm -rf "$dest"
mv "$staged" "$dest"
staged=""
echo "$dest"
