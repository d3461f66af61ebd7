#!/usr/bin/env python3
"""Reads the DOM that headless Chromium dumped of the history page and prints
what the tests check as one JSON object: the elements by tag, anything that
would load from elsewhere or run, the texts, and per year section its month
rows, its total row and its charts."""
import html.parser
import json
import sys

REFERRING = {"src", "href", "xlink:href", "srcset", "action", "formaction", "poster",
             "data", "background", "http-equiv", "ping"}


class PageDom(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.tags = {}
        self.refs = []
        self.texts = {}    # tag of the innermost element -> its texts
        self.years = {}
        self.year = None   # id of the year section being read
        self.part = None   # thead, tbody or tfoot
        self.row = None
        self.cell = None
        self.open = []
        self.heading = None
        self.headings = []  # the text of each h1, h2 and h3, in order

    def handle_starttag(self, tag, attrs):
        self.tags[tag] = self.tags.get(tag, 0) + 1
        for name, value in attrs:
            value = value or ""
            if name in REFERRING or name.startswith("on"):
                self.refs.append(f"{tag} {name}={value}")
            elif "url(" in value or "://" in value:
                self.refs.append(f"{tag} {name}={value}")
        attributes = dict(attrs)
        if tag == "section" and attributes.get("class") == "year":
            self.year = attributes.get("id")
            self.years[self.year] = {"months": [], "total": None, "svg": 0, "rect": 0}
        if self.year and tag in ("svg", "rect"):
            self.years[self.year][tag] += 1
        if tag in ("thead", "tbody", "tfoot"):
            self.part = tag
        if tag == "tr":
            self.row = {"class": attributes.get("class", ""), "cells": []}
        if tag in ("td", "th") and self.row is not None:
            self.cell = ""
        if tag in ("h1", "h2", "h3"):
            self.heading = ""
        if tag not in ("meta", "br", "img", "link", "input", "hr", "base", "wbr"):
            self.open.append(tag)

    def handle_endtag(self, tag):
        if tag in ("h1", "h2", "h3") and self.heading is not None:
            self.headings.append(self.heading)
            self.heading = None
        if tag in ("td", "th") and self.cell is not None:
            self.row["cells"].append(self.cell)
            self.cell = None
        if tag == "tr" and self.row is not None:
            if self.year and self.part == "tbody":
                self.years[self.year]["months"].append(self.row["cells"][0])
            if self.year and self.row["class"] == "total":
                self.years[self.year]["total"] = self.row["cells"]
            self.row = None
        if tag in ("thead", "tbody", "tfoot"):
            self.part = None
        if tag == "section":
            self.year = None
        if tag in self.open:
            while self.open.pop() != tag:
                pass

    def handle_data(self, data):
        if self.heading is not None:
            self.heading += data
        if self.cell is not None:
            self.cell += data
        where = self.open[-1] if self.open else ""
        if where == "title" and "svg" in self.open:
            where = "svg title"
        self.texts.setdefault(where, []).append(data)
        if where == "style" and ("url(" in data or "@import" in data or "://" in data):
            self.refs.append("style " + data)


page = PageDom()
page.feed(open(sys.argv[1], encoding="utf-8").read())
page.close()
print(json.dumps({
    "tags": page.tags,
    "refs": page.refs,
    "title": "".join(page.texts.get("title", [])),
    "h1": "".join(page.texts.get("h1", [])),
    "years": page.years,
    "headings": page.headings,
    # Characters that would hide text or turn it around, in any text or title.
    "disguising": sorted({"U+%04X" % ord(c) for texts in page.texts.values() for text in texts
                          for c in text if 0x200B <= ord(c) <= 0x200F or 0x202A <= ord(c) <= 0x202E
                          or 0x2066 <= ord(c) <= 0x2069 or ord(c) in (0x2028, 0x2029, 0xFEFF)}),
}))
