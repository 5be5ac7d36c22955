#!/usr/bin/env python3
"""render_manual.py OUT-DIR: renders docs/*.md as HTML pages (python3-markdown), with the links
between the pages pointing at the HTML files. The setup installs them as the manual."""
import pathlib
import re
import sys

import markdown

STYLE = """body { font-family: Segoe UI, sans-serif; max-width: 60em; margin: 2em auto;
  padding: 0 1em; line-height: 1.45 }
code, pre { font-family: Consolas, monospace; background: #f4f4f4 }
pre { padding: .6em; overflow-x: auto }
table { border-collapse: collapse } td, th { border: 1px solid #ccc; padding: .2em .5em;
  vertical-align: top }
h3 { margin-top: 1.6em; border-bottom: 1px solid #ddd }"""


def render(source, out_dir):
    text = source.read_text(encoding="utf-8")
    # Links to the other pages: page.md and page.md#anchor become page.html.
    text = re.sub(r"\]\(([\w-]+)\.md(#[\w-]+)?\)", r"](\1.html\2)", text)
    body = markdown.markdown(text, extensions=["tables", "fenced_code", "toc"])
    title = text.splitlines()[0].lstrip("# ").strip()
    page = (f"<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
            f"<title>{title}</title><style>{STYLE}</style></head>\n<body>\n{body}\n"
            f"</body></html>\n")
    (out_dir / (source.stem + ".html")).write_text(page, encoding="utf-8")


# Pages for those who change Pagewren, not for its users: they stay out of the manual.
DEVELOPER_PAGES = {"architecture"}


def main():
    out_dir = pathlib.Path(sys.argv[1])
    out_dir.mkdir(parents=True, exist_ok=True)
    docs = pathlib.Path(__file__).resolve().parent.parent / "docs"
    for source in sorted(docs.glob("*.md")):
        if source.stem not in DEVELOPER_PAGES:
            render(source, out_dir)
    return 0


if __name__ == "__main__":
    sys.exit(main())
