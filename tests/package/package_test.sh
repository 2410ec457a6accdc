#!/usr/bin/env bash
# The release zip made by scripts/package.sh from an existing Windows build:
#  - packaging twice, once from a copy of the executable with another file
#    time, gives the same bytes;
#  - its name carries CMake's project version, and it holds the program, the
#    read-me (UTF-8 with a byte-order mark, CR LF, pointing to the guide), the
#    guide as a web page with every picture it shows, the licence and the
#    sample characters;
#  - the guide loads nothing from the network, every file it refers to is in
#    the zip beside it, and every link of its table of contents leads to a
#    heading of the page;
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

python3 - "$work/one/$name" "$work/unpacked" "karvelo-$version" "$root/samples" "$root/docs" <<'PY'
import html.parser, os, sys, urllib.parse, zipfile
zip_path, dest, top, samples, docs = sys.argv[1:]

class Page(html.parser.HTMLParser):
    """What a browser would load or follow from the page, and its anchors."""
    def __init__(self):
        super().__init__()
        self.refs, self.ids, self.lang = [], set(), None
    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "html":
            self.lang = a.get("lang")
        if a.get("id"):
            self.ids.add(a["id"])
        for name in ("src", "href"):
            if a.get(name):
                self.refs.append((tag, name, a[name]))

with zipfile.ZipFile(zip_path) as z:
    names = z.namelist()
    guide = z.read(f"{top}/guide.html").decode("utf-8")
    page = Page()
    page.feed(guide)
    if page.lang != "ja" or '<meta charset="utf-8">' not in guide:
        sys.exit("FAIL: guide.html does not say it is Japanese in UTF-8")
    pictures = []
    for tag, attr, value in page.refs:
        parts = urllib.parse.urlsplit(value)
        if parts.scheme or parts.netloc or value.startswith("//"):
            sys.exit(f"FAIL: guide.html reaches for the network: <{tag} {attr}={value!r}>")
        if not parts.path:
            anchor = urllib.parse.unquote(parts.fragment)
            if anchor not in page.ids:
                sys.exit(f"FAIL: the link #{anchor} of guide.html leads nowhere in it")
            continue
        target = os.path.normpath(f"{top}/{urllib.parse.unquote(parts.path)}").replace(os.sep, "/")
        if target not in names:
            sys.exit(f"FAIL: guide.html refers to {value}, which is not in the zip")
        if tag == "img":
            pictures.append(target)
    if not any(tag == "a" and v.startswith("#") for tag, _, v in page.refs):
        sys.exit("FAIL: guide.html has no table of contents")
    images_md = sorted(set(l.split("](")[1].split(")")[0] for l in open(os.path.join(docs, "guide.md"), encoding="utf-8")
                           if "![" in l and "](" in l))
    if sorted(set(p[len(top) + 1:] for p in pictures)) != images_md:
        sys.exit(f"FAIL: the pictures of guide.html {pictures} are not those of guide.md {images_md}")
    want = [f"{top}/", f"{top}/karvelo.exe", f"{top}/readme.txt", f"{top}/guide.html", f"{top}/images/"] + \
           [f"{top}/{p}" for p in images_md] + [f"{top}/LICENSE", f"{top}/Settings/"] + \
           [f"{top}/Settings/{n}" for n in sorted(os.listdir(samples)) if n.endswith(".txt")]
    if names != want:
        sys.exit(f"FAIL: the zip holds {names}, not {want}")
    for p in images_md:
        with open(os.path.join(docs, p), "rb") as f:
            if z.read(f"{top}/{p}") != f.read():
                sys.exit(f"FAIL: {p} differs from docs/")
    readme = z.read(f"{top}/readme.txt")
    if not readme.startswith(b"\xef\xbb\xbf") or b"\n" in readme.replace(b"\r\n", b""):
        sys.exit("FAIL: the read-me is not UTF-8 with a byte-order mark and CR LF line ends")
    if "guide.html" not in readme.decode("utf-8"):
        sys.exit("FAIL: the read-me does not point to guide.html")
    licence = z.read(f"{top}/LICENSE").decode("utf-8-sig")
    if not licence.startswith("MIT License") or "Copyright (c) 2026 The Karvelo authors" not in licence:
        sys.exit("FAIL: LICENSE is not the MIT licence of the Karvelo authors")
    for n in want:
        if not n.startswith(f"{top}/Settings/") or n.endswith("/"):
            continue
        with open(os.path.join(samples, os.path.basename(n)), "rb") as f:
            if z.read(n) != f.read():
                sys.exit(f"FAIL: {n} differs from samples/")
    z.extractall(dest)
print(f"ok: {len(names)} entries as expected; guide.html with {len(pictures)} pictures, every link inside the zip")
PY

KARVELO_PACKAGE_FOLDER="Z:$(tr / '\\' <<<"$work/unpacked/karvelo-$version")" KARVELO_VERSION=$version \
  "$root/scripts/wine-run.sh" "$check"
