#!/usr/bin/env bash
# Builds the C libraries the web build links (SDL2, SDL2_mixer, Bullet, zlib) with emscripten, from Debian's
# source packages, into a prefix outside the clone; emscripten's own ports would be downloaded, which this
# machine cannot do. A second run finds the prefix complete and does nothing.
# Usage: scripts/web/build-deps.sh    (prints the prefix on stdout; progress goes to stderr)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/scripts/web/env.sh"

# The prefix's name changes with this script, so a changed recipe builds afresh beside the old one.
recipe="$(sha256sum "${BASH_SOURCE[0]}" | cut -c1-12)"
prefix="$QS_WEB_CACHE/deps-$recipe"
# One build at a time per cache: a second run waits, then finds the prefix complete.
exec 9>"$QS_WEB_CACHE/deps.lock"
flock 9
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

work="$QS_WEB_CACHE/work-$recipe"
rm -rf "$work" "$prefix"
mkdir -p "$work/src" "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/apt/parts" "$prefix"

# A private apt configuration with source lines for the machine's own suites: no root, nothing changed in /etc.
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" > "$work/apt/parts/$(basename "$f")"
done
if [ -f /etc/apt/sources.list ]; then
  sed -n 's/^deb /deb-src /p' /etc/apt/sources.list > "$work/apt/parts/list.list"
fi
apt_opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$work/apt/parts"
          -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache" -o APT::Sandbox::User=root)
echo "web deps: reading Debian's source lists" >&2
apt-get "${apt_opts[@]}" update -qq >&2

# Fetches a source package into $work/src/NAME: the newest version first, older ones when a mirror lacks it.
fetch_source() {
  local pkg="$1" dir="$work/src/$1" version
  mkdir -p "$dir"
  for version in $(apt-cache "${apt_opts[@]}" showsrc "$pkg" | sed -n 's/^Version: //p' | sort -urV); do
    if (cd "$dir" && apt-get "${apt_opts[@]}" source -qq --download-only "$pkg=$version" >/dev/null 2>&1); then
      (cd "$dir" && dpkg-source -x --skip-patches ./*.dsc tree >/dev/null 2>&1)
      echo "web deps: $pkg $version" >&2
      return 0
    fi
    rm -f "$dir"/*
  done
  echo "web deps: cannot download the source package $pkg" >&2
  return 1
}

cmake_build() {  # SRC_DIR [cmake options...]
  local src="$1"; shift
  local build="$src-build"
  emcmake cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_C_FLAGS="-O2" -DCMAKE_CXX_FLAGS="-O2" -DBUILD_SHARED_LIBS=OFF "$@" >"$build.log" 2>&1 \
    || { tail -30 "$build.log" >&2; return 1; }
  cmake --build "$build" -j "$(nproc)" >>"$build.log" 2>&1 || { tail -30 "$build.log" >&2; return 1; }
  cmake --install "$build" >>"$build.log" 2>&1 || { tail -30 "$build.log" >&2; return 1; }
}

for pkg in libsdl2 libsdl2-mixer bullet zlib; do fetch_source "$pkg"; done

build_zlib() {
  # Its CMake file wants the Windows resources Debian strips; its own configure script needs nothing more.
  (cd "$work/src/zlib/tree" && emconfigure ./configure --static --prefix="$prefix" && emmake make -j "$(nproc)" install) \
    >"$work/zlib.log" 2>&1 || { tail -30 "$work/zlib.log" >&2; return 1; }
}
build_bullet() {
  cmake_build "$work/src/bullet/tree" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF -DBUILD_ENET=OFF \
    -DBUILD_CLSOCKET=OFF -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DINSTALL_LIBS=ON -DBUILD_EGL=OFF
}
build_sdl2() {
  cmake_build "$work/src/libsdl2/tree" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
}
build_sdl2_mixer() {
  # The game mixes its own synthesized sounds: no decoder is needed.
  cmake_build "$work/src/libsdl2-mixer/tree" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF \
    -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF \
    -DSDL2MIXER_WAVE=ON -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF -DCMAKE_PREFIX_PATH="$prefix" \
    -DSDL2_DIR="$prefix/lib/cmake/SDL2"
}

# Most of the time goes to the configure steps' checks, one compiler start after another: zlib and Bullet go
# side by side with SDL2 and then SDL2_mixer, which needs SDL2 installed.
echo "web deps: building zlib, Bullet, SDL2 and SDL2_mixer" >&2
(build_zlib && build_bullet) &
others=$!
build_sdl2
build_sdl2_mixer
wait "$others"

rm -rf "$work"
touch "$prefix/.complete"
echo "$prefix"
