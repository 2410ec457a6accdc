#!/usr/bin/env python3
"""Checks that the map of the code still fits the tree, before anything is
built (scripts/test.sh runs it beside the format check):

- every path named in backticks in ARCHITECTURE.md (under src/, tests/,
  scripts/, bench/, docs/, cmake/, samples/, .ci/, or a file at the root)
  is a file or folder of the tree; a path with a glob ("*") or braces
  ("{h,cpp}") must match one at least; one with a placeholder ("<name>") is
  left alone;
- every `Name::Member` in backticks names a class, struct, enum or
  namespace declared in src/ or tests/, with that member declared or
  defined there;
- every file under src/ is named in ARCHITECTURE.md by its path, so that
  the file map stays complete as files are added;
- every test program of tests/*/CMakeLists.txt is named after its one file
  (tests/<folder>/<name>.cpp builds <folder>_<name>, or <name> when it starts
  with the folder's name), so that a name in a failure leads to its file.

Prints each stale name and fails when there is any.

    scripts/check_map.py [ROOT]
"""
import fnmatch
import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
MAP = "ARCHITECTURE.md"
TREE_PREFIXES = ("src/", "tests/", "scripts/", "bench/", "docs/", "cmake/", "samples/", ".ci/")
ROOT_FILE = re.compile(r"^(?:[A-Za-z0-9_.-]+\.md|CMakeLists\.txt|LICENSE|\.clang-format|\.editorconfig|\.gitignore)$")
# Namespaces of libraries, not of this tree.
FOREIGN = {"std", "nlohmann", "testing::internal"}
SOURCE_EXTENSIONS = (".h", ".cpp", ".rc")


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def tree_files(folder):
    out = []
    for base, dirs, files in os.walk(os.path.join(ROOT, folder)):
        # What builds and tools make is no part of the map.
        dirs[:] = sorted(d for d in dirs if d not in (".git", "build", "node_modules") or base != ROOT)
        for name in sorted(files):
            out.append(os.path.relpath(os.path.join(base, name), ROOT).replace(os.sep, "/"))
    return out


def backticked(text):
    """The spans in backticks outside fenced code blocks."""
    spans = []
    fenced = False
    for line in text.splitlines():
        if line.lstrip().startswith("```"):
            fenced = not fenced
            continue
        if not fenced:
            spans += re.findall(r"`([^`]+)`", line)
    return spans


def expand_braces(path):
    m = re.search(r"\{([^{}]*)\}", path)
    if not m:
        return [path]
    out = []
    for choice in m.group(1).split(","):
        out += expand_braces(path[: m.start()] + choice + path[m.end():])
    return out


def path_tokens(span):
    """The tokens of a span that are paths of the tree."""
    tokens = []
    for token in span.split():
        token = token.strip("\"'(),;:")
        if token.startswith(TREE_PREFIXES) or ROOT_FILE.match(token):
            tokens.append(token)
    return tokens


def without_comments(code):
    # Line comments only; a "//" inside a string literal (rare here) is cut
    # too, which can only make a name look missing.
    return re.sub(r"//[^\n]*", "", code)


def main():
    doc = read(os.path.join(ROOT, MAP))
    spans = backticked(doc)
    all_files = set(tree_files("."))
    all_dirs = {os.path.dirname(f) for f in all_files}
    for f in list(all_dirs):
        while f:
            f = os.path.dirname(f)
            all_dirs.add(f)
    stale = []

    # Paths.
    named = set()
    for span in spans:
        for token in path_tokens(span):
            if "<" in token or ">" in token:
                continue
            found = []
            for path in expand_braces(token):
                path = path.rstrip("/")
                if "*" in path or "?" in path:
                    found += fnmatch.filter(all_files, path)
                elif path in all_files or path in all_dirs:
                    found.append(path)
                    named.add(path)
                else:
                    found = []
                    break
            if not found:
                stale.append(f"path not in the tree: `{token}`")
    for path in sorted(f for f in all_files if f.startswith("src/")):
        if path not in named:
            stale.append(f"file not named in {MAP}: {path}")

    # Qualified names.
    sources = {}
    for folder in ("src", "tests"):
        for path in tree_files(folder):
            if path.endswith(SOURCE_EXTENSIONS):
                sources[path] = without_comments(read(os.path.join(ROOT, path)))
    scopes = {}
    declaration = re.compile(r"\b(?:class|struct|union|enum(?:\s+class)?|namespace)\s+(?:\[\[[^\]]*\]\]\s*)?([\w:]+)")
    for path, code in sources.items():
        for m in declaration.finditer(code):
            for part in m.group(1).split("::"):
                if part:
                    scopes.setdefault(part, set()).add(path)
    qualified = set()
    words = {}
    for path, code in sources.items():
        qualified.update(re.findall(r"(\w+)::~?(\w+)", code))
        words[path] = set(re.findall(r"\w+", code))
    checked = set()
    for span in spans:
        for chain in re.findall(r"(?<![\w:])(?:[A-Za-z_]\w*::)+~?[A-Za-z_]\w*", span):
            if chain in checked:
                continue
            checked.add(chain)
            parts = chain.split("::")
            if parts[0] in FOREIGN:
                continue
            for scope, member in zip(parts, parts[1:]):
                member = member.lstrip("~")
                if scope not in scopes:
                    stale.append(f"no class or namespace `{scope}` in src/ or tests/ (`{chain}`)")
                    break
                if (scope, member) not in qualified and not any(member in words[p] for p in scopes[scope]):
                    stale.append(f"no `{member}` in `{scope}` (`{chain}`)")
                    break

    # Test programs and their files.
    for lists in sorted(f for f in all_files if re.fullmatch(r"tests/[^/]+/CMakeLists\.txt", f)):
        folder = lists.split("/")[1]
        text = re.sub(r"#[^\n]*", "", read(os.path.join(ROOT, lists)))
        for m in re.finditer(r"karvelo_test\(\s*(\w+)(.*?)\)", text, re.S):
            name, rest = m.group(1), m.group(2)
            sources_of = re.search(r"SOURCES\s+(.*?)(?:\s+(?:LIBS|LANGS|DESKTOP)\b|$)", rest, re.S)
            cpp = [s for s in (sources_of.group(1).split() if sources_of else []) if s.endswith(".cpp")]
            if len(cpp) != 1:
                stale.append(f"test program {name} ({lists}) is built from {len(cpp)} files, not one")
                continue
            stem = cpp[0][: -len(".cpp")]
            want = stem if stem.startswith(folder + "_") or stem == folder else f"{folder}_{stem}"
            if name != want:
                stale.append(f"test program {name} ({lists}) should be named {want}, after tests/{folder}/{cpp[0]}")

    if stale:
        print(f"map: {len(stale)} stale or missing name(s) (ARCHITECTURE.md, tests/*/CMakeLists.txt):", file=sys.stderr)
        for line in stale:
            print("  " + line, file=sys.stderr)
        return 1
    print(f"map: {len(named)} paths and {len(checked)} qualified names of {MAP} found; every file under src/ named")
    return 0


if __name__ == "__main__":
    sys.exit(main())
