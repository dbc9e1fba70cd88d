#!/usr/bin/env bash
# The house style: the naming rule of .clang-tidy, then the layout of .clang-format, over our own sources.
#
#   scripts/style.sh                 rename (clang-tidy, every translation unit of the ci build) and reformat
#   scripts/style.sh --format        reformat only (seconds)
#   scripts/style.sh --check         exit 1 if the naming or the layout is off anywhere (minutes: the naming)
#   scripts/style.sh --check-format  exit 1 if the layout is off anywhere (seconds; ./test runs this one)
#
# The renames need the ci build's compile database (build/compile_commands.json, configured here; build the
# ci preset first, so that generated sources exist).
# Code the native build does not compile (the browser-only files and `#ifdef __EMSCRIPTEN__` blocks) is not
# seen by clang-tidy: after a rename the names it changed are looked up there, and any hit is listed for a
# hand fix. QS_STYLE_JOBS sets the parallel jobs (default 4).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${QS_STYLE_JOBS:-4}
mode=${1:-all}
case "$mode" in
    all | --format | --check | --check-format) ;;
    *) echo "usage: scripts/style.sh [--format | --check | --check-format]" >&2; exit 2 ;;
esac

tools=(clang-format)
case "$mode" in
    --format | --check-format) ;;
    *) tools+=(clang-tidy run-clang-tidy clang-apply-replacements clang-rename-14) ;;
esac
for tool in "${tools[@]}"; do
    if ! command -v "$tool" >/dev/null; then
        echo "style: $tool is missing (Debian: clang-format, clang-tidy, clang-tools; scripts/packages.txt)" >&2
        exit 2
    fi
done

ours='^(engine|platform|game|app|tests|bench|fuzz|tools)/.*\.(h|cpp)$'
sources() { git ls-files -- '*.h' '*.cpp' | grep -E "$ours"; }
header_filter="^$root/(engine|platform|game|app|tests|bench|fuzz|tools)/"

compile_db() {  # configured again each time: files added since the last configure must be in it
    cmake --preset ci >/dev/null
}

format_check() {
    sources | xargs -P "$jobs" -n 50 clang-format --dry-run --Werror 2>&1 | grep -E '^[^ ].*: (error|warning)' \
        | sed -E 's/:([0-9]+):[0-9]+: .*/:\1/' | sort -u -t: -k1,1 \
        | sed 's/^/style: layout differs from .clang-format: /' \
        | head -50 > /tmp/qs-style-format.$$ || true
    if [ -s /tmp/qs-style-format.$$ ]; then
        cat /tmp/qs-style-format.$$ >&2
        echo "style: run scripts/style.sh --format" >&2
        rm -f /tmp/qs-style-format.$$
        return 1
    fi
    rm -f /tmp/qs-style-format.$$
}

format_apply() {
    sources | xargs -P "$jobs" -n 50 clang-format -i
}

# Names the rule alone would get wrong: one-letter fields of a local class (the rule would make them `l_`),
# a field whose `ID` the rule would lower, and the pose controller's dodge query, a property read as `isDodging`
# like `isEnableIK` beside it (its field becomes `isDodging_` first, in the clang-tidy step). Each is found by
# its declaration; a name already renamed is skipped.
rename_at() {  # file, declaration text, name inside it, new name
    local file=$1 decl=$2 name=$3 new=$4 off
    off=$(python3 - "$file" "$decl" "$name" <<'EOF'
import re, sys
text = open(sys.argv[1], 'rb').read()
decl, name = sys.argv[2].encode(), sys.argv[3].encode()
i = text.find(decl)
print(-1 if i < 0 else i + [m.start() for m in re.finditer(rb'\b' + re.escape(name) + rb'\b', decl)][-1])
EOF
)
    [ "$off" -ge 0 ] || return 0
    clang-rename-14 -offset="$off" -new-name="$new" -i -p build "$file"
}

curated_before() {
    local f=game/meta/character/CharacterDress.cpp
    rename_at $f 'const CharacterLook& L;' 'L' look_
    rename_at $f 'const CharacterProportions& P;' 'P' prop_
    rename_at $f 'CharacterJoints J;' 'J' joints_
    rename_at $f 'Vec3 h, hc;' 'h' headHalf_
    rename_at $f 'Vec3 headHalf_, hc;' 'hc' headCentre_
    # The rule's own spelling would be `shootMotionId_`: the field keeps its capital ID.
    if grep -q 'int32_t shootMotionID = ' game/player/PlayerPoseController.h; then
        clang-rename-14 -qualified-name=qs::PlayerPoseController::shootMotionID -new-name=shootMotionID_ -i -p build \
            game/player/PlayerPoseController.cpp
    fi
}

curated_after() {
    # A plain word swap: `IsDodging` names nothing else (checked here before the swap).
    local uses
    uses=$(git grep -lw IsDodging -- '*.h' '*.cpp' || true)
    if [ -n "$uses" ]; then
        if git grep -nw IsDodging -- '*.h' '*.cpp' | grep -v 'PlayerPoseController.h' | grep -qE 'bool +IsDodging'; then
            echo "style: IsDodging is declared outside the pose controller; rename it by hand" >&2
            return 1
        fi
        echo "$uses" | xargs sed -i -E 's/\bIsDodging\b/isDodging/g'
    fi
}

naming_run() {  # --fix or --check
    compile_db
    local fixes
    fixes=$(mktemp -d)
    local args=(-p build -j "$jobs" -quiet -header-filter "$header_filter" -extra-arg=-Wno-error)
    [ "$1" = --fix ] && args+=(-export-fixes "$fixes/fixes.yaml")
    run-clang-tidy "${args[@]}" "^$root/(engine|platform|game|app|tests|bench|fuzz|tools)/" \
        2>"$fixes/err.txt" | sed -E 's/\x1b\[[0-9;]*m//g' >"$fixes/out.txt" || true
    grep -E 'warning: invalid case style' "$fixes/out.txt" | sort -u >"$fixes/warnings.txt" || true
    # clang 14 refuses a few C++20 forms GCC takes (a lambda capturing a structured binding, `emplace()` of an
    # aggregate); the rest of such a file is still read. The names on those lines are left to the build to catch.
    if grep -qE 'error:' "$fixes/out.txt"; then
        grep -E 'error:' "$fixes/out.txt" | sort -u | sed "s|^$root/|style: note, clang-tidy could not read: |" >&2
    fi
    if [ "$1" = --check ]; then
        local n
        n=$(wc -l <"$fixes/warnings.txt")
        if [ "$n" -gt 0 ]; then
            sed "s|^$root/|style: |" "$fixes/warnings.txt" | head -50 >&2
            echo "style: $n names break the naming rule; run scripts/style.sh" >&2
            rm -rf "$fixes"
            return 1
        fi
        rm -rf "$fixes"
        return 0
    fi
    local renamed
    renamed=$(sed -E "s/.*'([^']+)'.*/\1/" "$fixes/warnings.txt" | sort -u)
    if [ -s "$fixes/fixes.yaml" ]; then
        clang-apply-replacements "$fixes"
    fi
    echo "style: $(wc -l <"$fixes/warnings.txt") declarations renamed ($(echo "$renamed" | grep -c . || true) names)"
    [ -z "$renamed" ] || echo "style: the old names:" $renamed
    # The code the native build does not compile: the browser-only files, and blocks for the browser.
    echo "$renamed" | python3 scripts/style_webonly.py build/compile_commands.json
    rm -rf "$fixes"
}

case "$mode" in
    --check-format) format_check ;;
    --check)
        status=0
        format_check || status=1
        naming_run --check || status=1
        exit $status
        ;;
    --format) format_apply ;;
    all)
        compile_db
        curated_before
        naming_run --fix
        curated_after
        format_apply
        ;;
esac
