"""The links of Markdown documents, resolved as GitHub resolves them: a
relative link names a file or folder of the source tree, an #anchor names a
heading of its document by the heading's slug (GitHub's rule: the heading's
text in lower case, without punctuation, each blank a "-", "-1", "-2", ... after
a slug that came before); a section named in quotes after "see" is a heading
of one of the documents. Links in code blocks and code spans are text, not
links."""

import os
import re
import urllib.parse

FENCE = re.compile(r"^\s*(```|~~~)")
HEADING = re.compile(r"^ {0,3}(#{1,6})\s+(.*?)\s*#*\s*$")
# [text](target "title"), images included; the text may hold one level of
# brackets (an image inside a link).
INLINE = re.compile(r"\[(?:[^\[\]]|\[[^\[\]]*\])*\]\(\s*<?([^)\s>]*)>?(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE = re.compile(r"^ {0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s+.*)?$", re.M)
SEE_QUOTED = re.compile(r"\bsee\s+\"([^\"]+)\"", re.I)
SCHEME = re.compile(r"^[a-zA-Z][a-zA-Z0-9+.-]*:")


def prose(text):
    """The document's lines outside fenced code blocks, code spans blanked."""
    lines, fenced = [], False
    for line in text.splitlines():
        if FENCE.match(line):
            fenced = not fenced
            lines.append("")
            continue
        lines.append("" if fenced else re.sub(r"(`+)(?:(?!\1).)+?\1", "``", line))
    return lines


def heading_text(markdown):
    """A heading's text as GitHub renders it: links and images as their text,
    no code marks, emphasis or HTML tags."""
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", markdown)
    text = re.sub(r"<[^>]+>", "", text)
    return text.replace("`", "").replace("*", "")


def slugs(text):
    """The anchors of a document's headings."""
    seen, found, fenced = {}, set(), False
    for line in text.splitlines():
        if FENCE.match(line):
            fenced = not fenced
            continue
        heading = None if fenced else HEADING.match(line)
        if not heading:
            continue
        slug = re.sub(r"[^\w\- ]", "", heading_text(heading.group(2)).strip().lower())
        slug = slug.replace(" ", "-")
        count = seen.get(slug, 0)
        seen[slug] = count + 1
        found.add(slug if count == 0 else f"{slug}-{count}")
    return found


def headings(text):
    """The text of every heading of a document."""
    return {heading_text(m.group(2)).strip() for m in
            (HEADING.match(line) for line in prose(text)) if m}


def broken_links(source, documents):
    """Every link of the documents (paths relative to source) that does not
    resolve, as "document: target (reason)"."""
    texts = {}

    def read(path):
        if path not in texts:
            with open(os.path.join(source, path), encoding="utf-8") as f:
                texts[path] = f.read()
        return texts[path]

    all_headings = set()
    for document in documents:
        all_headings |= headings(read(document))

    broken = []
    root = os.path.realpath(source)
    for document in documents:
        lines = prose(read(document))
        body = "\n".join(lines)
        targets = [m.group(1) for m in INLINE.finditer(body)]
        targets += [m.group(1) for m in REFERENCE.finditer(body)]
        for target in targets:
            if SCHEME.match(target):
                continue
            path, _, anchor = target.partition("#")
            path = urllib.parse.unquote(path)
            if path:
                resolved = os.path.normpath(os.path.join(os.path.dirname(document), path))
                full = os.path.realpath(os.path.join(source, resolved))
                if not (full == root or full.startswith(root + os.sep)):
                    broken.append(f"{document}: {target} (outside the source tree)")
                    continue
                if not os.path.exists(full):
                    broken.append(f"{document}: {target} (no such file)")
                    continue
            else:
                resolved = document
            if not anchor:
                continue
            if not resolved.endswith(".md") or not os.path.isfile(os.path.join(source, resolved)):
                broken.append(f"{document}: {target} (an anchor in a file that has no headings)")
            elif urllib.parse.unquote(anchor) not in slugs(read(resolved)):
                broken.append(f"{document}: {target} (no heading with that anchor)")
        # A section named in quotes, "see "Benchmarks"", is a heading somewhere.
        for named in SEE_QUOTED.finditer(" ".join(line.strip() for line in lines)):
            if named.group(1) not in all_headings:
                broken.append(f'{document}: see "{named.group(1)}" (no such heading)')
    return broken
