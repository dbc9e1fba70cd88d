# Sourced by the web scripts: where the web build's cache lives and what emscripten's tools need.
# The cache is outside the clone, so a fresh clone on the same machine reuses the libraries built once.
QS_WEB_CACHE="${QS_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quickstep-web}"
mkdir -p "$QS_WEB_CACHE"
# The linker's JavaScript step needs acorn, which Debian ships as a node module outside node's default path.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
# emcc is a Python program started for every compile (CMake's checks start hundreds): Debian's own python3
# starts it faster than a version manager's shim found first on PATH.
if [ -z "${EMSDK_PYTHON:-}" ] && [ -x /usr/bin/python3 ]; then
  export EMSDK_PYTHON=/usr/bin/python3
fi
