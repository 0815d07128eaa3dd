# Sourced by scripts/run and scripts/test: compile through ccache when it is
# there, so that a tree configured again, or a second tree, reuses what was
# compiled. "${launcher[@]}" goes on the cmake command line.
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Trees in other folders (a clone, the sanitizer trees) share the cache.
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
fi
