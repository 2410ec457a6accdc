#!/usr/bin/env python3
"""Writes Karvelo's release zip, byte for byte the same for the same inputs.

    make_zip.py OUT.zip FOLDER_IN_ZIP EXE README GUIDE_HTML GUIDE_FOLDER LICENSE SAMPLES_FOLDER DATE_EPOCH

The zip holds FOLDER_IN_ZIP/ with karvelo.exe, readme.txt (the read-me
turned into UTF-8 with a byte-order mark and CR LF line ends, which every
Notepad shows right on any system), guide.html (the guide as a web page)
with every file it refers to (its pictures: each src or href that names a
file, looked up below GUIDE_FOLDER, kept at the same relative place beside
guide.html), LICENSE (the licence, as the read-me) and Settings/ with the
sample characters (their bytes as they are: Shift-JIS, CR LF). Entries come
in a fixed order with one fixed time (DATE_EPOCH, the commit's time), no
owner or permission bits and the same compression, so nothing of the
machine or the moment gets in.
"""
import html.parser
import os
import sys
import time
import urllib.parse
import zipfile


class Links(html.parser.HTMLParser):
    """The files a page refers to: relative src and href, without anchors."""

    def __init__(self):
        super().__init__()
        self.files = []

    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            if name not in ("src", "href") or not value:
                continue
            parts = urllib.parse.urlsplit(value)
            if parts.scheme or parts.netloc or not parts.path:
                continue  # an address elsewhere (the package test refuses those) or an anchor of the page
            path = urllib.parse.unquote(parts.path)
            if path not in self.files:
                self.files.append(path)


def referenced_files(guide_html):
    parser = Links()
    with open(guide_html, encoding="utf-8") as f:
        parser.feed(f.read())
    return sorted(parser.files)


def main(argv):
    if len(argv) != 10:
        sys.exit(__doc__)
    out, top, exe, readme, guide_html, guide_folder, licence, samples, epoch = argv[1:]
    # DOS times hold no year before 1980.
    stamp = time.gmtime(max(int(epoch), 315532800))[:6]

    def info(name, directory=False):
        zi = zipfile.ZipInfo(name, date_time=stamp)
        zi.create_system = 0  # MS-DOS: attributes only, no Unix owner or mode
        zi.external_attr = 0x10 if directory else 0x20  # directory / archive
        zi.compress_type = zipfile.ZIP_STORED if directory else zipfile.ZIP_DEFLATED
        return zi

    def notepad_text(path):
        with open(path, encoding="utf-8") as f:
            text = f.read()
        return b"\xef\xbb\xbf" + text.replace("\r\n", "\n").replace("\n", "\r\n").encode("utf-8")

    readme_bytes = notepad_text(readme)
    licence_bytes = notepad_text(licence)
    sample_names = sorted(n for n in os.listdir(samples) if n.endswith(".txt"))
    if not sample_names:
        sys.exit(f"make_zip: no sample characters in {samples}")

    entries = [(top + "/", None), (top + "/karvelo.exe", exe), (top + "/readme.txt", readme_bytes),
               (top + "/guide.html", guide_html)]
    folders = set()
    for rel in referenced_files(guide_html):
        source = os.path.normpath(os.path.join(guide_folder, rel))
        if rel.startswith("/") or os.path.isabs(rel) or ".." in rel.split("/"):
            sys.exit(f"make_zip: the guide refers to {rel}, outside its folder")
        if not os.path.isfile(source):
            sys.exit(f"make_zip: the guide refers to {rel}, which is not in {guide_folder}")
        folder = os.path.dirname(rel)
        if folder and folder not in folders:
            folders.add(folder)
            entries.append((f"{top}/{folder}/", None))
        entries.append((f"{top}/{rel}", source))
    entries += [(top + "/LICENSE", licence_bytes), (top + "/Settings/", None)]
    entries += [(f"{top}/Settings/{n}", os.path.join(samples, n)) for n in sample_names]

    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    temp = out + ".part"
    with zipfile.ZipFile(temp, "w") as z:
        for name, source in entries:
            if source is None:
                z.writestr(info(name, directory=True), b"")
            elif isinstance(source, bytes):
                z.writestr(info(name), source, compresslevel=9)
            else:
                with open(source, "rb") as f:
                    z.writestr(info(name), f.read(), compresslevel=9)
    os.replace(temp, out)


if __name__ == "__main__":
    main(sys.argv)
