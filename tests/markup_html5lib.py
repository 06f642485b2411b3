#!/usr/bin/python3
"""The safe markup of the pages that hold every card, read by an independent
HTML5 parser (Debian's python3-html5lib), on the table of card texts and on a
fuzz corpus: each side's markup, put between two other elements as a page
puts it, parses to the elements and attributes of the safe set alone, leaves
both neighbours whole and in their places, opens and closes its elements in
order, and shows the same text as the card page does wherever the card page
holds nothing but the safe set and layout alone.

  markup_html5lib.py FILTER CASES [CORPUS_FOLDER...]

FILTER is the built tests/markup_filter, CASES tests/markup_cases.json. Prints
the table (as typed, then the safe markup) and one line of counts; exits 1 on
a broken promise, 77 when html5lib is not installed.
"""
import json
import os
import random
import re
import subprocess
import sys

try:
    import html5lib
    from html5lib._tokenizer import HTMLTokenizer
    from html5lib.constants import tokenTypes
except ImportError:
    print("SKIPPED: python3-html5lib is not installed (scripts/setup.sh tests)")
    sys.exit(77)

# The safe set, written out here apart from the filter's own tables.
SAFE = {"a", "abbr", "b", "bdi", "big", "br", "cite", "code", "del", "dfn", "em", "font", "hr",
        "i", "img", "ins", "kbd", "li", "mark", "ol", "q", "s", "samp", "small", "span",
        "strike", "strong", "sub", "sup", "table", "tbody", "td", "tfoot", "th", "thead", "tr",
        "tt", "u", "ul", "var"}
VOID = {"br", "hr", "img"}
ATTRIBUTES = {"title", "lang", "dir", "href", "src", "alt", "width", "height", "color", "size",
              "face", "style", "type", "start", "value", "border", "colspan", "rowspan"}
# Elements whose tags only lay text out; a card page holding them shows the
# same text as the safe markup, which leaves their tags out.
LAYOUT = {"address", "article", "aside", "blockquote", "caption", "center", "col", "colgroup",
          "dd", "div", "dl", "dt", "figcaption", "figure", "footer", "h1", "h2", "h3", "h4",
          "h5", "h6", "header", "hgroup", "main", "nav", "p", "pre", "section", "summary", "wbr"}
PAGE = {"html", "head", "body"}


def filtered(program, sides):
    """Each side through the filter: (card markup, safe markup, shows, link)."""
    data = b"".join(b"%d\n%s" % (len(side), side) for side in sides)
    out = subprocess.run([program], input=data, stdout=subprocess.PIPE, check=True).stdout
    results, at = [], 0

    def take():
        nonlocal at
        line_end = out.index(b"\n", at)
        length = int(out[at:line_end])
        at = line_end + 1 + length
        return out[line_end + 1:at]

    for _ in sides:
        card, safe = take(), take()
        line_end = out.index(b"\n", at)
        shows = out[at:line_end] == b"shows"
        at = line_end + 1
        line_end = out.index(b"\n", at)
        link = out[at:line_end] == b"link"
        at = line_end + 1
        results.append((card, safe, shows, link))
    return results


def body(markup):
    """The body of a page holding `markup` between two neighbours."""
    page = (b"<!DOCTYPE html><html><head><meta charset=utf-8></head><body>"
            b"<div id=before>before</div><div id=side>" + markup +
            b"</div><div id=after>after</div></body></html>")
    document = html5lib.parse(page, namespaceHTMLElements=False, transport_encoding="utf-8")
    return document.find("body")


def text(element):
    """What a reader sees of `element`'s text, white space run together."""
    def pieces(node):
        # A comment's text is no text; the text after it is.
        if isinstance(node.tag, str):
            yield node.text or ""
            for child in node:
                yield from pieces(child)
        if node is not element:
            yield node.tail or ""
    return re.sub(r"\s+", " ", "".join(pieces(element))).strip()


def bad_url(attribute, value):
    """True when a link or picture's URL is of a scheme that is not allowed."""
    if attribute not in ("href", "src"):
        return False
    url = re.sub(r"[\t\n\r]", "", value).lstrip("".join(chr(c) for c in range(33)))
    scheme = re.match(r"([^:/?#]*):", url)
    if not scheme:
        return attribute == "src" and url.startswith("//")
    if attribute == "src":
        return not url.lower().startswith("data:image/")
    return scheme.group(1).lower() not in ("http", "https", "mailto")


def check(typed, card, safe, problems):
    """Checks one side's safe markup; True when its text was compared."""
    parsed = body(safe)
    children = list(parsed)
    if [c.get("id") for c in children] != ["before", "side", "after"] or text(children[0]) != "before" \
            or text(children[2]) != "after":
        problems.append(("the neighbours are not whole and in place", typed, safe))
        return False
    for element in children[1].iter():
        if element is children[1]:
            continue
        if not isinstance(element.tag, str) or element.tag not in SAFE:
            problems.append(("an element outside the safe set: %s" % element.tag, typed, safe))
        for attribute, value in element.attrib.items():
            if attribute not in ATTRIBUTES or attribute.startswith("on"):
                problems.append(("an attribute outside the safe set: %s" % attribute, typed, safe))
            elif bad_url(attribute, value):
                problems.append(("a URL of another scheme: %s" % value, typed, safe))
    # Balanced: every end tag closes the innermost open element, and every
    # element is closed by the end.
    tokenizer = HTMLTokenizer(safe.decode("utf-8", "replace"))
    open_elements = []
    for token in tokenizer:
        kind = token["type"]
        if kind == tokenTypes["Comment"]:
            problems.append(("a comment", typed, safe))
        elif kind in (tokenTypes["StartTag"], tokenTypes["EmptyTag"]):
            if token["name"] not in VOID:
                open_elements.append(token["name"])
        elif kind == tokenTypes["EndTag"]:
            if not open_elements or open_elements.pop() != token["name"]:
                problems.append(("an end tag out of order: %s" % token["name"], typed, safe))
    if open_elements:
        problems.append(("elements left open: %s" % open_elements, typed, safe))
    # The same text as the card page, where every tag of the card page is of
    # the safe set or lays text out alone.
    names = {token["name"] for token in HTMLTokenizer(card.decode("utf-8", "replace"))
             if token["type"] in (tokenTypes["StartTag"], tokenTypes["EmptyTag"], tokenTypes["EndTag"])}
    page = list(body(card))
    if names <= SAFE | LAYOUT and [c.get("id") for c in page] == ["before", "side", "after"]:
        if text(children[1]) != text(page[1]):
            problems.append(("not the card page's text: %r" % text(page[1]), typed, safe))
        return True
    return False


# Pieces a teacher's text is made of, good and bad, for the generated corpus.
PIECES = ["x", " ", "<", ">", "&", "&lt;", "&amp;", "\"", "'", "=", "/", "<!--", "-->", "\u05e9",
          "caf\u00e9", "<b>", "</b>", "<i>", "</i>", "<br>", "<p>", "</p>", "<div>", "<ul>", "</ul>",
          "<ol>", "</ol>", "<li>", "</li>", "<table>", "</table>", "<tr>", "</tr>", "<td>",
          "</td>", "<th>", "<tbody>", "<a href=x>", "<a href='javascript:x'>", "</a>",
          "<img src=a.png alt=a>", "<img src=http://x/y.png>", "<font color=red>", "</font>",
          "<span style='color:red'>", "</span>", "<sup>", "</sup>", "<script>", "</script>",
          "<style>", "<textarea>", "<title>", "<iframe>", "<template>", "<noscript>",
          "<plaintext>", "<xmp>", "<select>", "<option>", "<object>", "<svg>", "<math>",
          "<base href=//x>", "<meta http-equiv=refresh content=0>", "<form>", "<input>",
          "<body onload=x>", "<html>", "</main>", "<m>", "<3", "a<b", "</", "<!", "<?"]


def generated(count):
    """`count` sides made of random pieces, the same on every run."""
    chance = random.Random(25)
    return ["".join(chance.choice(PIECES) for _ in range(chance.randint(1, 12))).encode("utf-8")
            for _ in range(count)]


def main():
    program, cases_path = sys.argv[1], sys.argv[2]
    with open(cases_path, encoding="utf-8") as cases_file:
        cases = json.load(cases_file)
    table = [typed.encode("utf-8") for typed, _, _ in cases]
    corpus = []
    for folder in sys.argv[3:]:
        for name in sorted(os.listdir(folder)):
            with open(os.path.join(folder, name), "rb") as seed:
                corpus.append(seed.read())
    corpus += generated(3000)
    problems = []
    compared = 0
    print("The table: as typed -> the safe markup")
    for typed, (card, safe, shows, _) in zip(table, filtered(program, table)):
        compared += check(typed, card, safe, problems)
        print("  %-50s -> %s" % (typed.decode("utf-8"),
                                 safe.decode("utf-8") if shows else "(this side is empty)"))
    for typed, (card, safe, _, _) in zip(corpus, filtered(program, corpus)):
        compared += check(typed, card, safe, problems)
    for problem, typed, safe in problems[:20]:
        print("BROKEN: %s\n  typed: %r\n  safe:  %r" % (problem, typed, safe))
    print("%d sides (%d of the table, %d of the corpus): %d problems; the text compared with "
          "the card page's on %d" % (len(table) + len(corpus), len(table), len(corpus),
                                     len(problems), compared))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
