# The libraries the browser build links, built for WebAssembly with Debian's
# emscripten from Debian's own source packages (emscripten's ports download at
# build time, which the packaged emscripten refuses), into a cache outside the
# tree that a second run only looks up.
#
#   bash scripts/web-libs.sh          builds when needed, prints the prefix
#   source scripts/web-libs.sh; garage_web_libs
#                                     the same; the prefix in GARAGE_WEB_PREFIX
#
# The prefix, ${XDG_CACHE_HOME:-~/.cache}/garage/web/<key>/, holds include/,
# lib/ (static archives, lib/cmake/, lib/pkgconfig/), share/ and toolchain.cmake,
# a CMake toolchain file (Debian's emscripten one plus this prefix as a find
# root). <key> names the emscripten version and hashes the source versions,
# the emscripten and binaryen versions and the build recipes below.
#
# Settings: GARAGE_WEB_JOBS (default nproc) jobs per library build, the
# libraries build side by side where they don't depend on each other;
# GARAGE_WEB_REFRESH=1 looks for newer source packages (apt-get update into the
# cache's own lists) instead of the ones fetched before.

GARAGE_WEB_PACKAGES="emscripten binaryen node-acorn cmake ninja-build dpkg-dev xz-utils bzip2 make"
# Source package names; nlohmann-json3 too, so its headers and CMake package
# sit in the prefix: the system's would put /usr/include on the WebAssembly
# include path.
GARAGE_WEB_SOURCES="zlib libpng1.6 libjpeg-turbo libsdl2 libsdl2-mixer libsdl2-image box2d pugixml nlohmann-json3"
GARAGE_WEB_CACHE="${XDG_CACHE_HOME:-$HOME/.cache}/garage/web"

source "$(dirname "${BASH_SOURCE[0]}")/deps.sh"

# The packaged emscripten's JavaScript optimiser needs acorn from Debian's
# node modules, whichever node runs it.
garage_web_env() {
  case ":${NODE_PATH:-}:" in
    *:/usr/share/nodejs:*) ;;
    *) export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}" ;;
  esac
}

# apt-get or apt-cache ($1) on the cache's own source lists.
garage_web_apt() {
  local a="$GARAGE_WEB_CACHE/apt" tool="$1"
  shift
  "$tool" -q -o Dir::Etc::SourceList="$a/sources.list" -o Dir::Etc::SourceParts=/dev/null \
    -o Dir::State::Lists="$a/lists" -o Dir::Cache="$a/cache" -o APT::Sandbox::User="$(id -un)" "$@"
}

# A deb-src list for the Debian suites and mirrors the system's deb lists
# name, one-line style, from either style of list.
garage_web_source_list() {
  local out="$1" f
  {
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      awk 'function flush() {
             if (types ~ /(^| )deb( |$)/ && uris ~ /debian/) {
               n = split(uris, u, " "); m = split(suites, s, " ")
               for (i = 1; i <= n; i++) for (j = 1; j <= m; j++)
                 printf "deb-src %s%s %s %s\n", (key != "" ? "[signed-by=" key "] " : ""), u[i], s[j], comps
             }
             types = uris = suites = comps = key = ""
           }
           /^[ \t]*$/ { flush(); next }
           /^Types:/ { sub(/^Types:[ \t]*/, ""); types = $0 }
           /^URIs:/ { sub(/^URIs:[ \t]*/, ""); uris = $0 }
           /^Suites:/ { sub(/^Suites:[ \t]*/, ""); suites = $0 }
           /^Components:/ { sub(/^Components:[ \t]*/, ""); comps = $0 }
           /^Signed-By:/ { sub(/^Signed-By:[ \t]*/, ""); key = $0 }
           END { flush() }' "$f"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$f" ] || continue
      sed -n 's/^deb \(.*debian.*\)$/deb-src \1/p' "$f"
    done
  } | sort -u >"$out"
  [ -s "$out" ] || { echo "web-libs: no Debian deb lines in /etc/apt to take source URIs from" >&2; return 1; }
}

# Fetches each source package (the newest version the mirror serves) into
# src/<package>/ and records the versions in src/versions, which later runs
# read without asking apt.
garage_web_fetch() {
  local a="$GARAGE_WEB_CACHE/apt" s="$GARAGE_WEB_CACHE/src" p v got tmp
  mkdir -p "$a/lists/partial" "$a/cache/archives/partial" "$s"
  if [ "${GARAGE_WEB_REFRESH:-0}" = 1 ] || ! ls "$a/lists/"*Sources* >/dev/null 2>&1; then
    garage_web_source_list "$a/sources.list" || return 1
    garage_web_apt apt-get update >&2 || return 1
  fi
  tmp=$(mktemp "$s/.versions.XXXXXX")
  for p in $GARAGE_WEB_SOURCES; do
    got=""
    # Newest first; a mirror can list a version whose files it lacks.
    for v in $(garage_web_apt apt-cache showsrc --only-source "$p" 2>/dev/null | sed -n 's/^Version: //p' | sort -u |
      garage_web_sort_versions); do
      if [ -f "$s/$p/${p}_${v#*:}.dsc" ]; then
        got="$v"
        break
      fi
      rm -rf "$s/.get.$$" && mkdir -p "$s/.get.$$"
      if (cd "$s/.get.$$" && garage_web_apt apt-get source --download-only --only-source "$p=$v" >/dev/null 2>&1); then
        mkdir -p "$s/$p" && mv "$s/.get.$$/"* "$s/$p/"
        got="$v"
        break
      fi
    done
    rm -rf "$s/.get.$$"
    [ -n "$got" ] || { echo "web-libs: cannot fetch the source of $p" >&2; rm -f "$tmp"; return 1; }
    echo "$p $got" >>"$tmp"
  done
  mv "$tmp" "$s/versions"
}

# Debian versions, newest first.
garage_web_sort_versions() {
  local list=() v i j t
  while read -r v; do list+=("$v"); done
  for ((i = 0; i < ${#list[@]}; i++)); do
    for ((j = i + 1; j < ${#list[@]}; j++)); do
      if dpkg --compare-versions "${list[j]}" gt "${list[i]}"; then
        t="${list[i]}" list[i]="${list[j]}" list[j]="$t"
      fi
    done
  done
  for v in "${list[@]}"; do echo "$v"; done
}

# The build recipes. Static, Release, no threads (the page runs on any static
# host, without the cross-origin isolation that wasm threads need), no SIMD.

# Source paths in the archives (assertion texts) name no staging folder.
garage_web_cflags() {
  echo "-ffile-prefix-map=$GARAGE_WEB_STAGE/src=/garage-web-src"
}

garage_web_cmake() {
  local name="$1" src="$2"
  shift 2
  emcmake cmake -S "$src" -B "$GARAGE_WEB_STAGE/build/$name" -G Ninja -Wno-dev \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$GARAGE_WEB_PREFIX" \
    -DCMAKE_C_FLAGS="$(garage_web_cflags)" -DCMAKE_CXX_FLAGS="$(garage_web_cflags)" \
    -DCMAKE_FIND_ROOT_PATH="$GARAGE_WEB_STAGE/root$GARAGE_WEB_PREFIX" \
    -DCMAKE_PREFIX_PATH="$GARAGE_WEB_STAGE/root$GARAGE_WEB_PREFIX" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@" &&
    cmake --build "$GARAGE_WEB_STAGE/build/$name" -j "$GARAGE_WEB_JOBS" &&
    DESTDIR="$GARAGE_WEB_STAGE/root" cmake --install "$GARAGE_WEB_STAGE/build/$name"
}

garage_web_build_zlib() {
  # zlib's CMake build makes a shared and a static libz.a of one name where
  # shared libraries don't exist; its configure builds the static one alone.
  (cd "$1" && CFLAGS="-O3 $(garage_web_cflags)" emconfigure ./configure --static --prefix="$GARAGE_WEB_PREFIX" --libdir="$GARAGE_WEB_PREFIX/lib" &&
    emmake make -j "$GARAGE_WEB_JOBS" libz.a &&
    emmake make install DESTDIR="$GARAGE_WEB_STAGE/root")
}

garage_web_build_libpng1_6() {
  garage_web_cmake libpng "$1" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF -Dld-version-script=OFF
}

garage_web_build_libjpeg_turbo() {
  # CMake's check_type_size misreads sizes from wasm objects (it found a
  # 9-byte size_t); wasm32's are given instead.
  garage_web_cmake libjpeg-turbo "$1" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
    -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF -DHAVE_SIZE_T=TRUE -DSIZE_T=4 -DHAVE_UNSIGNED_LONG=TRUE -DUNSIGNED_LONG=4
}

garage_web_build_libsdl2() {
  garage_web_cmake libsdl2 "$1" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_PTHREADS=OFF -DSDL_TEST=OFF \
    -DSDL2_DISABLE_UNINSTALL=ON
}

# SDL2_image's and SDL2_mixer's configs name a static-only install
# <name>-static alone; the plain name too, as SDL2's config does for SDL2.
garage_web_static_alias() {
  local config="$GARAGE_WEB_STAGE/root$GARAGE_WEB_PREFIX/lib/cmake/$1/$1Config.cmake"
  [ -f "$config" ] || return 1
  cat >>"$config" <<EOF

if(TARGET $1::$1-static AND NOT TARGET $1::$1)
  add_library($1::$1 ALIAS $1::$1-static)
endif()
EOF
}

garage_web_build_libsdl2_mixer() {
  # The game's sounds are WAV files: no decoder libraries.
  garage_web_cmake libsdl2-mixer "$1" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_FLAC=OFF \
    -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF &&
    garage_web_static_alias SDL2_mixer
}

garage_web_build_libsdl2_image() {
  # JPEG alone (the game reads its PNGs itself), through libjpeg as Debian's
  # desktop SDL2_image does, so the pictures decode the same.
  garage_web_cmake libsdl2-image "$1" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_JPG_SAVE=OFF \
    -DSDL2IMAGE_PNG_SAVE=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JXL=OFF \
    -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNG=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF \
    -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF \
    -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF &&
    garage_web_static_alias SDL2_image
}

garage_web_build_box2d() {
  garage_web_cmake box2d "$1" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
}

garage_web_build_pugixml() {
  garage_web_cmake pugixml "$1" -DPUGIXML_BUILD_TESTS=OFF
}

garage_web_build_nlohmann_json3() {
  garage_web_cmake nlohmann-json3 "$1" -DJSON_BuildTests=OFF -DJSON_Install=ON -DJSON_MultipleHeaders=ON
}

# The text of the recipes (bash prints functions without their comments).
garage_web_recipes() {
  local fns
  mapfile -t fns < <(declare -F | awk '$3 ~ /^garage_web_build_/ { print $3 }')
  declare -f garage_web_cflags garage_web_cmake garage_web_static_alias "${fns[@]}"
}

garage_web_key() {
  local em bin sum
  em=$(dpkg-query -W -f='${Version}' emscripten 2>/dev/null) || return 1
  bin=$(dpkg-query -W -f='${Version}' binaryen 2>/dev/null) || return 1
  [ -f "$GARAGE_WEB_CACHE/src/versions" ] || return 1
  sum=$({
    cat "$GARAGE_WEB_CACHE/src/versions"
    echo "emscripten $em binaryen $bin"
    garage_web_recipes
  } | sha256sum)
  em=${em%%[~+-]*}
  echo "em$em-${sum:0:16}"
}

# One library: unpack the Debian source (with Debian's patches) and build it,
# its output in log/<package>.
garage_web_one() {
  local p="$1" v dsc
  v=$(awk -v p="$p" '$1 == p { print $2 }' "$GARAGE_WEB_CACHE/src/versions")
  dsc="$GARAGE_WEB_CACHE/src/$p/${p}_${v#*:}.dsc"
  {
    echo "== $p $v"
    dpkg-source -x "$dsc" "$GARAGE_WEB_STAGE/src/$p" &&
      "garage_web_build_${p//[-.]/_}" "$GARAGE_WEB_STAGE/src/$p"
  } >"$GARAGE_WEB_STAGE/log/$p" 2>&1
}

garage_web_build_all() (
  set -u
  local start=$SECONDS pids=() failed=0 name pid
  garage_web_one_bg() {
    garage_web_one "$1" &
    pids+=("$!:$1")
  }
  garage_web_wait() {
    local entry
    for entry in "${pids[@]}"; do
      [ "${entry#*:}" = "$1" ] || continue
      wait "${entry%%:*}" && return 0
      echo "web-libs: $1 failed; the end of its log ($GARAGE_WEB_CACHE/failed.log):" >&2
      tail -n 30 "$GARAGE_WEB_STAGE/log/$1" >&2
      cp "$GARAGE_WEB_STAGE/log/$1" "$GARAGE_WEB_CACHE/failed.log"
      return 1
    done
  }
  mkdir -p "$GARAGE_WEB_STAGE/src" "$GARAGE_WEB_STAGE/build" "$GARAGE_WEB_STAGE/log"
  echo "web-libs: building into $GARAGE_WEB_PREFIX ($GARAGE_WEB_JOBS jobs each)" >&2
  for name in zlib libjpeg-turbo libsdl2 box2d pugixml nlohmann-json3; do garage_web_one_bg "$name"; done
  garage_web_wait zlib && garage_web_one_bg libpng1.6 || failed=1
  garage_web_wait libsdl2 && garage_web_one_bg libsdl2-mixer || failed=1
  garage_web_wait libjpeg-turbo && [ $failed = 0 ] && garage_web_one_bg libsdl2-image || failed=1
  for pid in "${pids[@]}"; do
    case "${pid#*:}" in zlib | libsdl2 | libjpeg-turbo) continue ;; esac
    garage_web_wait "${pid#*:}" || failed=1
  done
  [ $failed = 0 ] || return 1

  local root="$GARAGE_WEB_STAGE/root$GARAGE_WEB_PREFIX"
  # Paths written while the files sat in the staging folder name their final place.
  grep -rlIF "$root" "$root" 2>/dev/null | while read -r f; do
    sed -i "s|$root|$GARAGE_WEB_PREFIX|g" "$f"
  done
  rm -rf "${root:?}/bin" "$root/share/man" "$root/share/doc"
  cat >"$root/toolchain.cmake" <<'EOF'
# Debian's emscripten toolchain, finding the libraries of this folder.
include("@EMSCRIPTEN_ROOT@/cmake/Modules/Platform/Emscripten.cmake")
# Ahead of the sysroot, whose SDL2 config is for emscripten's own SDL2 port.
list(PREPEND CMAKE_FIND_ROOT_PATH "${CMAKE_CURRENT_LIST_DIR}")
list(APPEND CMAKE_PREFIX_PATH "${CMAKE_CURRENT_LIST_DIR}")
# This folder's SDL2, not emscripten's own SDL; SDL2's audio calls these two
# from JavaScript (emscripten's SDL2 port asks for them the same way).
# Quoted: the link command runs through a shell.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-sUSE_SDL=0 '-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=$autoResumeAudioContext,$dynCall'")
EOF
  sed -i "s|@EMSCRIPTEN_ROOT@|$(em-config EMSCRIPTEN_ROOT)|" "$root/toolchain.cmake"
  {
    echo "emscripten $(dpkg-query -W -f='${Version}' emscripten) binaryen $(dpkg-query -W -f='${Version}' binaryen)"
    cat "$GARAGE_WEB_CACHE/src/versions"
    echo "built in $((SECONDS - start)) s with $GARAGE_WEB_JOBS jobs each"
  } >"$root/versions.txt"
  rm -f "$GARAGE_WEB_CACHE/failed.log"
  mv -T "$root" "$GARAGE_WEB_PREFIX" 2>/dev/null || [ -d "$GARAGE_WEB_PREFIX" ]
)

# Sets GARAGE_WEB_PREFIX to the folder of the built libraries, building them
# first when the cache lacks them.
garage_web_libs() {
  garage_web_env
  local key
  if [ "${GARAGE_WEB_REFRESH:-0}" != 1 ] && key=$(garage_web_key) && [ -d "$GARAGE_WEB_CACHE/$key" ]; then
    GARAGE_WEB_PREFIX="$GARAGE_WEB_CACHE/$key"
    return 0
  fi
  GARAGE_PACKAGES="$GARAGE_WEB_PACKAGES" garage_install_deps >&2 || return 1
  garage_web_fetch || return 1
  key=$(garage_web_key) || return 1
  GARAGE_WEB_PREFIX="$GARAGE_WEB_CACHE/$key"
  [ -d "$GARAGE_WEB_PREFIX" ] && return 0
  GARAGE_WEB_JOBS="${GARAGE_WEB_JOBS:-$(nproc)}"
  # What an interrupted build left: its process is gone.
  local old
  for old in "$GARAGE_WEB_CACHE"/.build-*; do
    [ -d "$old" ] && ! kill -0 "${old##*.}" 2>/dev/null && rm -rf "$old"
  done
  # Staged under the cache, so the last step is one rename on one file system.
  GARAGE_WEB_STAGE="$GARAGE_WEB_CACHE/.build-$key.$$"
  rm -rf "$GARAGE_WEB_STAGE" && mkdir -p "$GARAGE_WEB_STAGE" || return 1
  local ok=0
  GARAGE_WEB_PREFIX="$GARAGE_WEB_PREFIX" GARAGE_WEB_STAGE="$GARAGE_WEB_STAGE" GARAGE_WEB_JOBS="$GARAGE_WEB_JOBS" \
    garage_web_build_all || ok=1
  rm -rf "$GARAGE_WEB_STAGE"
  unset GARAGE_WEB_STAGE
  return $ok
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  garage_web_libs && echo "$GARAGE_WEB_PREFIX"
fi
