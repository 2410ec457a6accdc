#!/usr/bin/env bash
# The release zip made by scripts/package.sh from an existing Windows build:
#  - packaging twice, once from a copy of the executable with another file
#    time, gives the same bytes;
#  - its name carries CMake's project version, and it holds the program, the
#    read-me (UTF-8 with a byte-order mark, CR LF), the licence and the sample
#    characters;
#  - unpacked into a fresh folder, the program runs from there under Wine
#    and loads every sample (package_check.exe).
#
#   package_test.sh <Windows build folder> <package_check.exe>
set -euo pipefail
build=$1
check=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/karvelo-package-$$-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

version=$(tr -d '[:space:]' <"$build/version.txt")
[[ -n $version ]] || fail "no version in $build/version.txt"
name=karvelo-$version-win64.zip

KARVELO_BUILD_DIR=$build "$root/scripts/package.sh" --prebuilt --out "$work/one" >/dev/null
mkdir -p "$work/copy/src/app"
cp "$build/version.txt" "$work/copy/"
cp "$build/src/app/karvelo.exe" "$work/copy/src/app/"
touch -d '2001-02-03 04:05:06' "$work/copy/src/app/karvelo.exe"
KARVELO_BUILD_DIR=$work/copy "$root/scripts/package.sh" --prebuilt --out "$work/two" >/dev/null
[[ -f $work/one/$name ]] || fail "no $name"
cmp "$work/one/$name" "$work/two/$name" || fail "two packagings of the same build differ"
echo "ok: $name is the same twice"

python3 - "$work/one/$name" "$work/unpacked" "karvelo-$version" "$root/samples" <<'PY'
import os, sys, zipfile
zip_path, dest, top, samples = sys.argv[1:]
with zipfile.ZipFile(zip_path) as z:
    names = z.namelist()
    want = [f"{top}/", f"{top}/karvelo.exe", f"{top}/readme.txt", f"{top}/LICENSE", f"{top}/Settings/"] + \
           [f"{top}/Settings/{n}" for n in sorted(os.listdir(samples)) if n.endswith(".txt")]
    if names != want:
        sys.exit(f"FAIL: the zip holds {names}, not {want}")
    readme = z.read(f"{top}/readme.txt")
    if not readme.startswith(b"\xef\xbb\xbf") or b"\n" in readme.replace(b"\r\n", b""):
        sys.exit("FAIL: the read-me is not UTF-8 with a byte-order mark and CR LF line ends")
    readme.decode("utf-8")
    licence = z.read(f"{top}/LICENSE").decode("utf-8-sig")
    if not licence.startswith("MIT License") or "Copyright (c) 2026 The Karvelo authors" not in licence:
        sys.exit("FAIL: LICENSE is not the MIT licence of the Karvelo authors")
    for n in want[5:]:
        with open(os.path.join(samples, os.path.basename(n)), "rb") as f:
            if z.read(n) != f.read():
                sys.exit(f"FAIL: {n} differs from samples/")
    z.extractall(dest)
print(f"ok: {len(names)} entries as expected")
PY

KARVELO_PACKAGE_FOLDER="Z:$(tr / '\\' <<<"$work/unpacked/karvelo-$version")" KARVELO_VERSION=$version \
  "$root/scripts/wine-run.sh" "$check"
